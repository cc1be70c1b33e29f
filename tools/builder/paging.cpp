// Where a page file's pages break, found by TOPICPOP's own page reader.
#include "tools/builder/paging.h"

#include <algorithm>
#include <set>

#include "helpfiles/menu_file.h"
#include "helpfiles/page_file.h"
#include "tools/builder/library_folder.h"
#include "tools/builder/page_reading.h"

namespace {

enum class line_role { text, space, page_break };

struct assembled {
    std::vector<page_line> lines;
    std::vector<line_role> roles;
    std::vector<size_t> owners;   // the block each line belongs to
    std::vector<int32_t> offsets; // where each line starts in the file
    std::string bytes;
};

struct block_choice {
    bool break_before = false;
    bool space_dropped = false;
    std::set<size_t> breaks_inside;  // of a block longer than a page: before these of its lines
};

assembled assemble(const std::vector<laid_block>& blocks, const std::vector<block_choice>& choices) {
    assembled a;
    auto add = [&](const page_line& line, line_role role, size_t owner) {
        a.offsets.push_back(int32_t(a.bytes.size()));
        a.lines.push_back(line);
        a.roles.push_back(role);
        a.owners.push_back(owner);
        a.bytes += line.text + "\r\n";
    };
    bool pending_break = false, started = false;
    for (size_t b = 0; b < blocks.size(); ++b) {
        const laid_block& block = blocks[b];
        if (block.page_break) {
            pending_break = started;
            continue;
        }
        if (block.lines.empty()) continue;
        bool breaks = started && (pending_break || choices[b].break_before);
        if (breaks)
            add({page_break, block.at, {}}, line_role::page_break, b);
        else if (started && block.spaced && !choices[b].space_dropped)
            add({"", block.at, {}}, line_role::space, b);
        if (started && !breaks && !choices[b].space_dropped)
            for (int k = 0; k < block.lead_blanks; ++k) add({"", block.at, {}}, line_role::space, b);
        for (size_t k = 0; k < block.lines.size(); ++k) {
            if (choices[b].breaks_inside.count(k)) add({page_break, block.lines[k].at, {}}, line_role::page_break, b);
            add(block.lines[k], line_role::text, b);
        }
        started = true;
        pending_break = false;
    }
    return a;
}

// The lines that must share a page: a body, which is a block or a list of
// blocks, with the headings and lead-ins in front of it; all of them when
// they fit on one page, else the headings and the first two lines behind
// them. A body longer than a page leaves neither its first line alone at
// the foot of a page nor its last alone on the next.
struct unit {
    size_t first_block;
    size_t first_line, kept_lines;
    bool runs_on;            // longer than a page
    size_t body_first_line;  // the first line behind its headings
    size_t last_line;
};

// Each block's first and last text line in the file; past the end for none.
struct block_lines {
    std::vector<size_t> first, last;
};

block_lines lines_of(const std::vector<laid_block>& blocks, const assembled& a) {
    block_lines l{std::vector<size_t>(blocks.size(), a.lines.size()), std::vector<size_t>(blocks.size(), 0)};
    for (size_t k = 0; k < a.lines.size(); ++k)
        if (a.roles[k] == line_role::text) {
            l.first[a.owners[k]] = std::min(l.first[a.owners[k]], k);
            l.last[a.owners[k]] = k;
        }
    return l;
}

std::vector<unit> units_of(const std::vector<laid_block>& blocks, const assembled& a, const block_lines& l) {
    auto has_lines = [&](size_t b) { return l.first[b] < a.lines.size(); };
    std::vector<unit> units;
    for (size_t b = 0; b < blocks.size(); ++b) {
        if (!has_lines(b)) continue;
        size_t e = b, body = b;
        for (;;) {
            while (e + 1 < blocks.size() && blocks[e + 1].continues && has_lines(e + 1)) ++e;
            if (!blocks[e].keep_with_next || e + 1 >= blocks.size() || !has_lines(e + 1)) break;
            body = ++e;
        }
        size_t whole = l.last[e] - l.first[b] + 1;
        size_t kept = whole <= size_t(page_line_count) ? whole : std::min(whole, l.first[body] - l.first[b] + 2);
        units.push_back({b, l.first[b], kept, whole > size_t(page_line_count), l.first[body], l.last[e]});
        b = e;
    }
    return units;
}


// The file with a page break in front of each of the lines given.
assembled with_breaks(const assembled& a, const std::vector<size_t>& before) {
    assembled marked;
    for (size_t k = 0; k < a.lines.size(); ++k) {
        bool is_marked = std::find(before.begin(), before.end(), k) != before.end();
        for (int copy = is_marked ? 0 : 1; copy < 2; ++copy) {
            bool is_break = copy == 0;
            marked.offsets.push_back(int32_t(marked.bytes.size()));
            marked.lines.push_back(is_break ? page_line{page_break, a.lines[k].at, {}} : a.lines[k]);
            marked.roles.push_back(is_break ? line_role::page_break : a.roles[k]);
            marked.owners.push_back(a.owners[k]);
            marked.bytes += marked.lines.back().text + "\r\n";
        }
    }
    return marked;
}

size_t line_at_offset(const assembled& a, int32_t offset) {
    size_t k = 0;
    while (k + 1 < a.offsets.size() && a.offsets[k + 1] <= offset) ++k;
    return k;
}

}  // namespace

paged_file place_pages(const std::string& dos_name, const std::filesystem::path& host_path,
                       const std::vector<laid_block>& blocks) {
    std::vector<block_choice> choices(blocks.size());
    for (;;) {
        assembled a = assemble(blocks, choices);
        if (std::string failure = write_whole_file(host_path, a.bytes, file_use::scratch); !failure.empty()) {
            paged_file unwritten;
            unwritten.write_error = "cannot write " + host_path.string() + ": " + failure;
            return unwritten;
        }
        page_reading reading = read_pages(dos_name);
        block_lines owned = lines_of(blocks, a);
        std::vector<unit> units = units_of(blocks, a, owned);
        // The first page start that needs a change gets it. Each change is
        // made once, so this ends even where the reader pages otherwise than
        // the lines count, as with a line too long for one read.
        bool changed = false;
        auto make = [&](bool& choice) { return changed = !choice && (choice = true); };
        // A page that begins at text line t instead: a break in front of it.
        auto break_at = [&](size_t t) {
            size_t b = a.owners[t];
            if (t == owned.first[b]) return make(choices[b].break_before);
            size_t k = 0;
            for (size_t j = owned.first[b]; j < t; ++j) k += a.roles[j] == line_role::text;
            return changed = choices[b].breaks_inside.insert(k).second;
        };
        auto text_before = [&](size_t at) {
            size_t t = at;
            while (t > 0 && a.roles[t - 1] != line_role::text) --t;
            return t > 0 ? t - 1 : a.lines.size();
        };
        for (int32_t start : reading.next_starts) {
            size_t at = line_at_offset(a, start);
            if (a.roles[at] == line_role::space && make(choices[a.owners[at]].space_dropped)) break;
            // A parent item stays on the page of its first child, and so do
            // the parents it is the first child of, where they fit a page.
            size_t owner = a.owners[at];
            if (a.roles[at] != line_role::page_break && owner > 0 && blocks[owner - 1].stays_with_next &&
                (a.roles[at] == line_role::space || at == owned.first[owner])) {
                size_t parent = owner - 1;
                while (parent > 0 && blocks[parent - 1].stays_with_next) --parent;
                if (at - owned.first[parent] < size_t(page_line_count) && make(choices[parent].break_before)) break;
            }
            // No page begins with a blank line of code: the line in front goes over.
            if (a.roles[at] == line_role::text && a.lines[at].text.empty()) {
                size_t t = text_before(at);
                if (t < a.lines.size() && a.owners[t] == owner && break_at(t)) break;
            }
            for (const auto& u : units) {
                if (u.first_line < at && at < u.first_line + u.kept_lines && make(choices[u.first_block].break_before))
                    break;
                if (!u.runs_on) continue;
                // The line in front of a lone last line goes over with it.
                size_t t = text_before(at);
                if (at == u.last_line && t < a.lines.size() && t > u.body_first_line && break_at(t)) break;
            }
            if (changed) break;
        }
        if (changed) continue;

        // A page that fills up says so with a page break too, as the
        // checker asks of a file paged by breaks: TOPICPOP passes over a
        // break that begins a page, so the pages stay as they are.
        std::vector<size_t> filled;
        for (int32_t start : reading.next_starts) {
            size_t at = line_at_offset(a, start);
            bool ended_by_break = at > 0 && a.roles[at - 1] == line_role::page_break;
            if (a.offsets[at] == start && a.roles[at] != line_role::page_break && !ended_by_break)
                filled.push_back(at);
        }
        if (!filled.empty()) {
            a = with_breaks(a, filled);
            if (std::string failure = write_whole_file(host_path, a.bytes, file_use::scratch); !failure.empty()) {
                paged_file unwritten;
                unwritten.write_error = "cannot write " + host_path.string() + ": " + failure;
                return unwritten;
            }
            reading = read_pages(dos_name);
        }

        paged_file paged;
        paged.lines = a.lines;
        paged.bytes = a.bytes;
        paged.pages = int(reading.pages.size());
        if (reading.next_starts.size() == size_t(last_page)) {
            size_t at = line_at_offset(a, reading.next_starts.back());
            // Page breaks where it begins are not its text.
            while (at + 1 < a.lines.size() && a.roles[at] == line_role::page_break) ++at;
            paged.past_last_page = true;
            paged.sixth_page_at = a.lines[at].at;
            paged.rest_block = a.owners[at];
            for (size_t k = 0; k < at; ++k)
                paged.rest_line += a.owners[k] == a.owners[at] && a.roles[k] == line_role::text;
        }
        // What the reader shows must be the laid-out lines, page by page.
        size_t k = 0;
        for (size_t p = 0; p < reading.pages.size() && paged.fault.empty(); ++p)
            for (const std::string& shown : reading.pages[p]) {
                while (k < a.lines.size() && a.roles[k] == line_role::page_break) ++k;
                if (k >= a.lines.size() || shown != a.lines[k].text) {
                    paged.fault = "page " + std::to_string(p + 1) + " shows \"" + shown + "\" where \"" +
                                  (k < a.lines.size() ? a.lines[k].text : std::string()) + "\" was laid out";
                    break;
                }
                ++k;
            }
        return paged;
    }
}
