// A document's outline fitted to TOPICPOP's menus.
#include "tools/builder/outline.h"

#include <algorithm>
#include <map>

#include "browser/browser.h"
#include "helpfiles/help_path.h"
#include "helpfiles/menu_file.h"
#include "helpfiles/page_file.h"
#include "tools/builder/page_layout.h"
#include "tools/common/cp437.h"

namespace {

constexpr size_t menu_room = size_t(menu_item_count);
constexpr size_t page_files_room = menu_room * menu_room;
constexpr char introduction[] = "Introduction";

std::string in_quotes(const marked_text& label) { return "\"" + glyphs_utf8(label.bytes) + "\""; }

// A label's bytes with their places in the source; what the builder adds has none.
marked_text label_of(const section& s) { return {s.label, s.label_from}; }

marked_text with(marked_text label, const std::string& behind) {
    label.add(behind);
    return label;
}

std::string hashes(int level) { return std::string(size_t(level), '#'); }

// A label that fits beside its key, with room for what goes behind it.
marked_text fitted(marked_text label, const std::string& behind = "") {
    size_t room = description_width - behind.size();
    if (label.bytes.size() > room) label.bytes.resize(room), label.at.resize(room);
    return with(label, behind);
}

// The n-th page file of a topic that goes on: "Installing (2)".
marked_text continued(const marked_text& label, size_t n) {
    return n == 0 ? label : fitted(label, " (" + std::to_string(n + 1) + ")");
}

// A menu's label from what it holds: its first topic's, to its last's.
marked_text group_label(const marked_text& first, const marked_text& last) {
    if (first.bytes == last.bytes) return first;
    if (first.bytes.size() + 4 + last.bytes.size() > description_width) return fitted(first, " ...");
    marked_text both = with(first, " to ");
    both.add(last);
    return both;
}

// A page topic before it is paged: its text, laid out, and where in that
// text each section it holds begins.
struct leaf {
    marked_text label;
    source_position at;
    std::string given_name;
    source_position name_at;
    std::vector<laid_block> blocks;
    std::vector<std::pair<size_t, marked_text>> section_starts;
    bool introduction = false;
};

// A page file of a leaf: its lines, and the leaf's blocks it begins and ends at.
struct leaf_file {
    paged_file paged;
    size_t first_block, end_block;
};

// What a plan of the library tells, given only once it is the plan taken.
struct plan {
    std::vector<topic> topics;
    diagnostics told;
    bool fits = false;
};

class outline_fitter {
public:
    outline_fitter(const page_text& page, diagnostics& out, std::string& problem)
        : page(page), out(out), problem(problem) {}

    bool fit(const section& document, library_source& library) {
        top = &document;
        std::vector<block> lead;
        // One # heading over all the rest is the main menu's title.
        if (document.sections.size() == 1 && document.sections[0].level == 1) {
            const section& title = document.sections[0];
            library.title = title.label;
            library.title_from = title.label_from;
            library.title_at = title.at;
            if (!title.given_name.empty())
                out.error(title.name_at, "the main menu is always mainhelp.mnu: its title takes no {#name}");
            top = &title;
            lead = document.text;
        }
        lay_out_all(document);
        intro_text = lay_out_text(lead, out);
        // The title's own text is laid out with the sections, once.
        for (const auto& b : top == &document ? lay_out_text(top->text, out) : own[top]) intro_text.push_back(b);
        if (int(library.title.size()) > menu_title_room) {
            out.warning(library.title_at, "title is " + std::to_string(library.title.size()) +
                                              " characters: the main menu shows the first " +
                                              std::to_string(menu_title_room) + ", " +
                                              in_quotes({library.title.substr(0, size_t(menu_title_room)), {}}) +
                                              ", and its first page the whole title");
            intro_shows_title = true;
            library.title.resize(size_t(menu_title_room));
            library.title_from.resize(size_t(menu_title_room));
        }
        intro_label = library.title.empty() ? with({}, introduction) : fitted({library.title, library.title_from});
        intro_where = library.title.empty() ? "before the first heading" : "between the title and the first topic";

        main_level = 7;
        for (const auto& s : top->sections) main_level = std::min(main_level, s.level);
        int lowest = 7;
        for (const auto& s : top->sections)
            for (const auto& sub : s.sections) lowest = std::min(lowest, sub.level);
        // A level below the main one makes menus only where it stands for
        // ###: a #### under a ## is a line of its page, as in a library
        // written for TopicPop.
        sub_level = lowest <= std::max(3, main_level + 1) ? lowest : 0;

        plan p;
        if (!by_headings(p)) return false;
        if (!p.fits) {
            p = {};
            if (!grouped(p, library)) return false;
        }
        if (!p.fits) {
            p = {};
            if (!streamed(p, library)) return false;
        }
        out.found.insert(out.found.end(), p.told.found.begin(), p.told.found.end());
        if (!p.fits) return true;
        if (p.topics.empty()) out.error(library.title_at, "the document has no text: the main menu would offer no topics");
        arrange(p.topics, library);
        return true;
    }

private:
    const page_text& page;
    diagnostics& out;
    std::string& problem;
    const section* top = nullptr;
    int main_level = 7, sub_level = 0;  // 0: no level makes menus below the main one
    std::map<const section*, std::vector<laid_block>> own, heading;
    std::vector<laid_block> intro_text;
    marked_text intro_label;
    std::string intro_where;
    bool intro_shows_title = false;
    std::map<std::pair<const section*, int>, std::vector<leaf_file>> paged_leaves;
    enum { whole_section, own_text, document_intro, headed_intro };

    // Each section's text and heading laid out once, so that each fault is told once.
    void lay_out_all(const section& s) {
        if (s.level > 0) {
            own[&s] = lay_out_text(s.text, out);
            heading[&s] = lay_out_text({s.heading}, out);
        }
        for (const auto& sub : s.sections) lay_out_all(sub);
    }

    static bool has_text(const std::vector<laid_block>& blocks) {
        return std::any_of(blocks.begin(), blocks.end(), [](const laid_block& b) { return !b.lines.empty(); });
    }

    // A section's text and those of the sections below it, their headings
    // as lines of its page.
    void add_whole(leaf& l, const section& s, bool with_heading) {
        if (with_heading) {
            l.section_starts.push_back({l.blocks.size(), fitted(label_of(s))});
            l.blocks.insert(l.blocks.end(), heading[&s].begin(), heading[&s].end());
        }
        l.blocks.insert(l.blocks.end(), own[&s].begin(), own[&s].end());
        for (const auto& sub : s.sections) add_whole(l, sub, true);
    }

    // A section as a topic: a label too long for the menu is cut, and its
    // page then begins with the whole heading.
    leaf section_leaf(const section& s, diagnostics& told) {
        leaf l{fitted(label_of(s)), s.at, s.given_name, s.name_at, {}, {}, false};
        tell_label(s, told);
        if (s.label.size() > description_width) l.blocks = heading[&s];
        return l;
    }

    void tell_label(const section& s, diagnostics& told) {
        if (s.label.empty()) told.error(s.at, "heading has no text: TOPICPOP would show an empty topic");
        if (s.label.size() > description_width)
            told.warning(s.at, "topic text is " + std::to_string(s.label.size()) +
                                   " columns: the menu shows the first " + std::to_string(description_width) + ", " +
                                   in_quotes(fitted(label_of(s))) + ", and its page the whole heading");
    }

    // The text before the first topic. A title cut for the menu is shown
    // whole in front of it, which makes no text of the document's own.
    leaf intro_leaf() {
        leaf l{intro_label, {}, "", {}, intro_text, {{0, intro_label}}, true};
        if (intro_shows_title) l.blocks.insert(l.blocks.begin(), heading[top].begin(), heading[top].end());
        return l;
    }

    // Whether a leaf holds text, a cut heading shown whole aside.
    bool has_own_text(const leaf& l) const {
        size_t skipped = l.label.bytes == intro_label.bytes && intro_shows_title ? heading.at(top).size() : 0;
        return has_text({l.blocks.begin() + long(std::min(skipped, l.blocks.size())), l.blocks.end()});
    }

    // The page files a leaf takes, each at most five pages, in order.
    bool page_files(const leaf& l, std::vector<leaf_file>& files) {
        std::vector<laid_block> blocks = l.blocks;
        size_t first = 0;
        do {
            // Enough of it for five pages and what keeps with them; of a
            // block far longer than that, its head.
            size_t wanted = 100, n;
            paged_file whole;
            for (;;) {
                size_t lines = 0;
                n = first;
                while (n < blocks.size() && (lines < wanted || blocks[n - 1].keep_with_next))
                    lines += blocks[n++].lines.size() + 1;
                bool cut = n > first && blocks[n - 1].lines.size() > 2 * wanted;
                std::vector<laid_block> trial(blocks.begin() + long(first), blocks.begin() + long(n - cut));
                if (cut) trial.push_back(head_of(blocks[n - 1], 2 * wanted));
                whole = page(trial);
                if (!whole.write_error.empty()) return failed(whole);
                if (whole.past_last_page || (n == blocks.size() && !cut)) break;
                wanted *= 2;
            }
            if (!whole.past_last_page) {
                files.push_back({whole, first, n});
                break;
            }
            // The rest begins where page 6 would; in a block, its lines part.
            size_t rest = first + whole.rest_block;
            bool splits = whole.rest_line > 0;
            if (rest == first && !splits) ++rest;
            std::vector<laid_block> part(blocks.begin() + long(first), blocks.begin() + long(rest));
            if (splits) {
                laid_block head = head_of(blocks[rest], whole.rest_line);
                head.keep_with_next = head.stays_with_next = false;
                part.push_back(head);
                laid_block& tail = blocks[rest];
                tail.lines.erase(tail.lines.begin(), tail.lines.begin() + long(whole.rest_line));
                tail.spaced = tail.continues = false;
                tail.lead_blanks = 0;
            }
            paged_file file = page(part);
            if (!file.write_error.empty()) return failed(file);
            files.push_back({file, first, rest + splits});
            first = rest;
        } while (first < blocks.size());
        return true;
    }

    // A block's first lines alone, copied without the rest.
    static laid_block head_of(const laid_block& b, size_t lines) {
        laid_block head{{b.lines.begin(), b.lines.begin() + long(std::min(lines, b.lines.size()))},
                        b.at, b.spaced, b.keep_with_next, b.continues, b.stays_with_next, b.lead_blanks,
                        b.page_break};
        return head;
    }

    bool failed(const paged_file& p) {
        problem = p.write_error;
        return false;
    }

    // A leaf's page files as topics of its menu, "Installing", "Installing
    // (2)", paged once however often a plan asks for them.
    bool add_leaf(const leaf& l, const section* key, int kind, std::vector<topic>& to, diagnostics& told) {
        auto found = paged_leaves.find({key, kind});
        if (found == paged_leaves.end()) {
            std::vector<leaf_file> files;
            if (!page_files(l, files)) return false;
            found = paged_leaves.emplace(std::pair{key, kind}, files).first;
        }
        const std::vector<leaf_file>& files = found->second;
        for (size_t k = 0; k < files.size(); ++k) {
            topic t;
            marked_text label = continued(l.label, k);
            t.label = label.bytes;
            t.label_from = label.at;
            t.at = l.at;
            if (k == 0) t.given_name = l.given_name, t.name_at = l.name_at;
            t.paged = files[k].paged;
            to.push_back(t);
        }
        tell_leaf(l, files, told);
        return true;
    }

    // What every plan tells of a page topic: page breaks at either end of
    // it, no text at all, further page files.
    void tell_leaf(const leaf& l, const std::vector<leaf_file>& files, diagnostics& told) {
        warn_outer_breaks(l.blocks, told);
        if (!has_text(l.blocks)) told.error(l.at, "empty file: TOPICPOP shows an empty page");
        if (files.size() > 1) {
            std::string more = in_quotes(continued(l.label, 1));
            if (files.size() > 2) more += " to " + in_quotes(continued(l.label, files.size() - 1));
            told.warning(files[1].paged.lines.empty() ? l.at : files[1].paged.lines.front().at,
                         "topic " + in_quotes(l.label) + " is longer than five pages: it goes on in " + more +
                             ", after it in its menu");
        }
        if (l.introduction && has_own_text(l))
            told.warning(l.at, "text " + (l.label.bytes == intro_label.bytes ? intro_where : "between the heading " +
                                                                                  in_quotes(l.label) +
                                                                                  " and its first sub-heading") +
                                   ": a page of its own, " + in_quotes(l.label) + ", first in its menu");
    }

    // The document's shape: a main menu of its sections, a section with
    // sections below it a menu of them, its own text first.
    bool by_headings(plan& p) {
        leaf intro = intro_leaf();
        // Headings before the first of the main level are told apart.
        intro.introduction = has_text(intro_text);
        const section* first_deep = nullptr;
        for (const auto& s : top->sections)
            if (s.level > main_level) {
                if (!first_deep) first_deep = &s;
                add_whole(intro, s, true);
            }
        if (!intro.blocks.empty()) intro.at = intro.blocks.front().at;
        if (has_text(intro.blocks) && !add_leaf(intro, nullptr, headed_intro, p.topics, p.told)) return false;
        if (first_deep)
            p.told.warning(first_deep->at, hashes(first_deep->level) + " heading before the first " +
                                               hashes(main_level) + ": a part of the page " + in_quotes(intro.label));
        for (const auto& s : top->sections) {
            if (s.level > main_level) continue;
            bool is_menu = std::any_of(s.sections.begin(), s.sections.end(),
                                       [&](const section& sub) { return sub.level <= sub_level; });
            if (!is_menu) {
                leaf l = section_leaf(s, p.told);
                add_whole(l, s, false);
                if (!add_leaf(l, &s, whole_section, p.topics, p.told)) return false;
                continue;
            }
            topic menu;
            marked_text menu_label = fitted(label_of(s));
            menu.label = menu_label.bytes;
            menu.label_from = menu_label.at;
            menu.at = s.at;
            menu.given_name = s.given_name;
            menu.name_at = s.name_at;
            tell_label(s, p.told);
            leaf own_leaf{menu_label, s.at, "", {}, own[&s], {}, true};
            // A heading cut for the menu is shown whole on the menu's first page.
            bool whole_heading_due = s.label.size() > description_width;
            std::vector<topic> items;
            bool in_menu = false;
            for (const auto& sub : s.sections) {
                if (!in_menu && sub.level > sub_level) {
                    add_whole(own_leaf, sub, true);
                    continue;
                }
                if (!in_menu && has_text(own_leaf.blocks)) {
                    own_leaf.at = own_leaf.blocks.front().at;
                    if (whole_heading_due)
                        own_leaf.blocks.insert(own_leaf.blocks.begin(), heading[&s].begin(), heading[&s].end());
                    whole_heading_due = false;
                    if (!add_leaf(own_leaf, &s, own_text, items, p.told)) return false;
                }
                in_menu = true;
                leaf l = section_leaf(sub, p.told);
                if (whole_heading_due)
                    l.blocks.insert(l.blocks.begin(), heading[&s].begin(), heading[&s].end());
                whole_heading_due = false;
                add_whole(l, sub, false);
                if (!add_leaf(l, &sub, whole_section, items, p.told)) return false;
            }
            // A menu of more than five goes on in menus of its own beside it.
            for (size_t k = 0; k * menu_room < items.size(); ++k) {
                topic part = menu;
                marked_text part_label = continued(menu_label, k);
                part.label = part_label.bytes;
                part.label_from = part_label.at;
                if (k > 0) part.given_name.clear();
                part.topics.assign(items.begin() + long(k * menu_room),
                                   items.begin() + long(std::min(items.size(), (k + 1) * menu_room)));
                p.topics.push_back(part);
            }
            if (items.size() > menu_room)
                p.told.warning(items[menu_room].at, "menu " + in_quotes(menu_label) + " would hold " +
                                                        std::to_string(items.size()) +
                                                        " topics, more than five: it goes on in " +
                                                        in_quotes(continued(menu_label, 1)) + " beside it");
        }
        p.fits = p.topics.size() <= menu_room;
        tell_levels(true, p.told);
        return true;
    }

    // Where the document's levels are not #, ## and ###, how they were taken.
    void tell_levels(bool with_menus, diagnostics& told) {
        const section* first_main = nullptr;
        const section* first_sub = nullptr;
        for (const auto& s : top->sections) {
            if (!first_main && s.level == main_level) first_main = &s;
            for (const auto& sub : s.sections)
                if (!first_sub && sub.level == sub_level) first_sub = &sub;
        }
        if (first_main && main_level != 2)
            told.warning(first_main->at, hashes(main_level) + " headings are the main menu's topics here, as ## are "
                                                              "in a library written for TopicPop");
        if (with_menus && first_sub && sub_level != 3)
            told.warning(first_sub->at, hashes(sub_level) + " headings are the topics of their menus here, as ### "
                                                            "are in a library written for TopicPop");
    }

    // More topics than the main menu holds: each section of the main
    // level a page topic, the headings below it lines of its pages; the
    // topics are grouped into menus.
    bool grouped(plan& p, library_source& library) {
        leaf intro = intro_leaf();
        if (!intro.blocks.empty()) intro.at = intro.blocks.front().at;
        if (has_text(intro.blocks) && !add_leaf(intro, nullptr, document_intro, p.topics, p.told)) return false;
        for (const auto& s : top->sections) {
            leaf l = section_leaf(s, p.told);
            add_whole(l, s, false);
            if (!add_leaf(l, &s, whole_section, p.topics, p.told)) return false;
        }
        p.fits = p.topics.size() <= page_files_room;
        if (!p.fits) return true;
        for (auto& t : p.topics)
            if (!t.given_name.empty() && t.given_name.ends_with(menu_extension)) {
                p.told.warning(t.name_at, "{#" + glyphs_utf8(t.given_name) + "} left out: the topic is a page "
                                          "here, since the main menu's topics are grouped into menus");
                t.given_name.clear();
            }
        bool deeper = std::any_of(top->sections.begin(), top->sections.end(),
                                  [](const section& s) { return !s.sections.empty(); });
        p.told.warning(p.topics[menu_room].at,
                       "the main menu would hold " + std::to_string(p.topics.size()) +
                           " topics, more than five: they are grouped in order into menus of up to five" +
                           (deeper ? ", and the headings below them are lines of their pages" : ""));
        library.grouping = std::to_string(p.topics.size()) + " topics grouped into " + groups_for(p.topics.size());
        tell_levels(false, p.told);
        return true;
    }

    static std::string groups_for(size_t count) {
        return std::to_string((count + menu_room - 1) / menu_room) + " menus";
    }

    // Still more: the whole text in page files filled in order, each
    // named after the headings it holds.
    bool streamed(plan& p, library_source& library) {
        leaf all = intro_leaf();
        for (const auto& s : top->sections) add_whole(all, s, true);
        std::vector<leaf_file> files;
        if (!page_files(all, files)) return false;
        int pages = 0;
        for (const auto& f : files) pages += f.paged.pages;
        if (files.size() > page_files_room) {
            p.told.error(library.title_at,
                         "the document is too big for one library: it needs " + std::to_string(pages) +
                             " pages in " + std::to_string(files.size()) + " page files, and a library holds " +
                             std::to_string(page_files_room * size_t(last_page)) + " pages, " +
                             std::to_string(page_files_room) + " page files of five under five menus of five; "
                             "make a library of each part of it, split at its headings");
            return true;
        }
        p.fits = true;
        auto label_at = [&](size_t b) {
            marked_text label = intro_label;
            for (const auto& [start, name] : all.section_starts)
                if (start <= b) label = name;
            return label;
        };
        size_t part = 0;
        for (size_t k = 0; k < files.size(); ++k) {
            marked_text first = label_at(files[k].first_block), last = label_at(files[k].end_block - 1);
            part = k > 0 && label_at(files[k - 1].end_block - 1).bytes == first.bytes ? part + 1 : 0;
            topic t;
            marked_text label = group_label(continued(first, part), last);
            t.label = label.bytes;
            t.label_from = label.at;
            t.at = files[k].paged.lines.empty() ? library.title_at : files[k].paged.lines.front().at;
            t.paged = files[k].paged;
            p.topics.push_back(t);
        }
        warn_outer_breaks(all.blocks, p.told);
        p.told.warning(library.title_at, "the document has more topics than the menus hold: its text fills " +
                                             std::to_string(files.size()) + " page files in order, each named after "
                                             "the headings it holds, and its headings are lines of their pages");
        library.grouping = std::to_string(files.size()) + " page files filled in order";
        if (files.size() > menu_room) library.grouping += ", grouped into " + groups_for(files.size());
        return true;
    }

    // Page files as the main menu's topics, or in order in menus of five
    // where they are more.
    static void arrange(const std::vector<topic>& topics, library_source& library) {
        bool all_pages = std::none_of(topics.begin(), topics.end(), [](const topic& t) { return t.is_menu(); });
        if (topics.size() <= menu_room || !all_pages) {
            library.topics = topics;
            return;
        }
        // As few menus as hold them, as evenly filled: six topics in two
        // menus of three, not of five and one.
        size_t groups = (topics.size() + menu_room - 1) / menu_room;
        for (size_t k = 0; k < groups; ++k) {
            topic g;
            g.topics.assign(topics.begin() + long(k * topics.size() / groups),
                            topics.begin() + long((k + 1) * topics.size() / groups));
            marked_text label = group_label({g.topics.front().label, g.topics.front().label_from},
                                            {g.topics.back().label, g.topics.back().label_from});
            g.label = label.bytes;
            g.label_from = label.at;
            g.at = g.topics.front().at;
            library.topics.push_back(g);
        }
    }
};

}  // namespace

bool fit_outline(const section& document, const page_text& page, library_source& library, diagnostics& out,
                 std::string& problem) {
    return outline_fitter(page, out, problem).fit(document, library);
}
