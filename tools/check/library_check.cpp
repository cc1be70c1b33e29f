// The checker's walk over the library, through TOPICPOP's own readers.
#include "tools/check/library_check.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <vector>

#include "browser/open_failure.h"
#include "helpfiles/line_reader.h"
#include "helpfiles/menu_file.h"
#include "helpfiles/page_file.h"
#include "platform/model/host_pc.h"
#include "platform/model/open_failure_trap.h"
#include "helpfiles/help_path.h"
#include "tools/check/file_scan.h"
#include "tools/common/cp437.h"

namespace fs = std::filesystem;

namespace {

constexpr int title_columns = 55;         // between the title's column and the menu frame
constexpr int description_columns = 50;   // load_menu's width for a topic's text
constexpr int label_prefix = 6;           // "F1  - " in front of a topic's text
constexpr uint16_t unlimited_width = 2000;
constexpr char cant_open[] = "shows \"Can't open file\"";

std::string in_quotes(const std::string& cp437_text) { return "\"" + glyphs_utf8(cp437_text) + "\""; }

// Up to the first NUL: all that TOPICPOP's strings hold of a line.
std::string visible(const std::string& text) { return text.substr(0, text.find('\0')); }

std::string expanded(const std::string& text, uint16_t width) {
    std::vector<char> out(width + 1u);
    std::string line = text + "\n";
    expand_tabs(out.data(), line.c_str(), width);
    std::string result = out.data();
    if (!result.empty() && result.back() == '\n') result.pop_back();
    return result;
}

std::string shortened(const std::string& text, size_t longest = 30) {
    return text.size() <= longest ? text : text.substr(0, longest) + "...";
}

// A byte-order mark of either order.
bool looks_like_utf16(const std::string& bytes) { return bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF"); }

std::string key_of(int item) { return "F" + std::to_string(item + 1); }

std::string plural(int n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Runs a reading operation of TOPICPOP's; false when it ended in the
// open-failure report instead, whose key wait takes the key typed here.
template <class Operation>
bool without_open_failure(Operation operation) {
    host_pc.type_key(0x1C0D);
    if (ends_in_open_failure(operation)) return false;
    host_pc.key_buffer.clear();
    return true;
}

// Why TOPICPOP refuses a name that fits its field, for the wording only:
// a device name when the rule takes the name once no part can spell one
// (no DOS device begins with an x), else its form.
bool names_a_device(std::string name) {
    for (size_t i = 0; i < name.size(); ++i)
        if ((i == 0 || name[i - 1] == '\\') && std::isalpha(static_cast<unsigned char>(name[i]))) name[i] = 'x';
    return is_openable_name(name.c_str());
}

struct page_read {
    int32_t start = 0;
    std::vector<std::string> entries;  // display_lines as next_page left them
};

class walker {
public:
    walker(const std::string& shown_folder, findings& out) : shown_folder(shown_folder), out(out) {}

    check_totals run() {
        bool folder = false;
        fs::path main = resolve(main_menu_file, folder);
        std::string shown = shown_folder + "/" + main_menu_file;
        if (main.empty() || folder) {
            out.add(shown, 1, severity::error,
                    "the main menu mainhelp.mnu is missing: every pop-up " + std::string(cant_open) + " and closes");
            return totals;
        }
        check_menu(main_menu_file, main);
        report_unreached();
        return totals;
    }

private:
    std::string shown_folder;
    findings& out;
    check_totals totals;
    std::set<fs::path> checked;

    // Where name lands in the folder as DOS would open it, through the
    // model's own path rules (names match whatever their case).
    fs::path resolve(const std::string& name, bool& is_folder) {
        bool directory_missing = false;
        fs::path found = host_pc.resolve(std::string(help_path, file_slot) + name, directory_missing);
        is_folder = !found.empty() && fs::is_directory(found);
        return found;
    }

    std::string shown_name(const fs::path& host) { return shown_folder + "/" + host.filename().string(); }

    static std::string bytes_of(const fs::path& host) {
        std::ifstream in(host, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // The file of a topic: an error when TOPICPOP cannot open it, else its
    // host path.
    fs::path target(const std::string& name, const std::string& shown, int line, const std::string& key) {
        auto fail = [&](const std::string& why) {
            out.add(shown, line, severity::error, why + ": " + key + " " + cant_open);
            return fs::path();
        };
        file_name kept;
        if (!is_openable_name(store_file_name(kept, name.c_str()))) {
            if (name.size() >= file_name_size)
                return fail(in_quotes(name) + " is longer than " + std::to_string(file_name_size - 1) + " characters");
            if (names_a_device(name))
                return fail("TOPICPOP will not open " + in_quotes(name) + ", a name DOS keeps for a device");
            return fail(in_quotes(name) + " is not an 8.3 DOS name");
        }
        bool folder = false;
        fs::path host = resolve(name, folder);
        if (host.empty()) return fail(in_quotes(name) + " is not in the folder");
        if (folder) return fail(in_quotes(name) + " is a folder, not a file");
        return host;
    }

    // A file's first look, once however many menus name it: counted, named
    // in the findings, scanned with its reader's line limit, its bytes
    // reported.
    bool start_check(const std::string& name, const fs::path& host, uint16_t line_limit, std::string& shown,
                     file_scan& scan) {
        if (!checked.insert(host).second) return false;
        ++totals.files;
        shown = shown_name(host);
        out.start_file(shown);
        scan = scan_help_file(name.c_str(), line_limit, bytes_of(host));
        report_bytes(scan, shown, out);
        return true;
    }

    void check_menu(const std::string& name, const fs::path& host) {
        std::string shown;
        file_scan scan;
        if (!start_check(name, host, menu_line_limit, shown, scan)) return;
        if (!without_open_failure([&] { load_menu(name.c_str()); })) return;
        const auto& lines = scan.lines;
        int title_lines = menu_title[0] ? 1 : 0;

        if (title_lines) {
            std::string title = menu_title;
            if (!title.empty() && title.back() == '\n') title.pop_back();
            if (int(title.size()) > title_columns)
                out.add(shown, lines[0].number, severity::warning,
                        "title is " + std::to_string(title.size()) + " characters: TOPICPOP shows the first " +
                            std::to_string(title_columns) + ", " + in_quotes(title.substr(0, title_columns)));
        }
        for (size_t k = 0; k < lines.size(); ++k)
            if (lines[k].cut && !lines[k].continued) report_long_menu_line(scan, k, title_lines, shown);

        std::vector<fs::path> menus, pages;
        for (int item = 0; item < menu_item_count; ++item) {
            size_t k = size_t(title_lines + item);
            if (k >= lines.size()) break;
            const reader_line& line = lines[k];
            std::string text = visible(line.text);
            size_t colon = text.find(':');
            std::string key = key_of(item);
            if (colon == std::string::npos) {
                if (!line.continued)
                    out.add(shown, line.number, severity::warning,
                            std::string(text.empty() ? "empty line" : "no colon") + ": TOPICPOP shows " + key +
                                " as an empty topic that does nothing");
                continue;
            }
            std::string file = text.substr(0, colon);
            std::string description = expanded(text.substr(colon + 1), unlimited_width);
            if (int(description.size()) > description_columns)
                out.add(shown, line.number, severity::warning,
                        "topic text is " + std::to_string(description.size()) + " columns: TOPICPOP shows the first " +
                            std::to_string(description_columns) + ", " + in_quotes(display_lines[item] + label_prefix));
            if (file.empty()) {
                out.add(shown, line.number, severity::warning,
                        "no file name in front of the colon: " + key + " shows its text but does nothing");
                continue;
            }
            if (is_menu_file_name(file.c_str()) && !is_main_menu(name.c_str())) {
                out.add(shown, line.number, severity::warning,
                        in_quotes(file) + " is a menu file chosen from a menu other than " + main_menu_file +
                            ": choosing it (" + key + ") does nothing; only page files open from here");
                bool folder = false;
                fs::path refused = resolve(file, folder);
                if (!refused.empty()) referenced.insert(refused);
                continue;
            }
            fs::path host_target = target(file, shown, line.number, key);
            if (host_target.empty()) continue;
            (is_menu_file_name(file.c_str()) ? menus : pages).push_back(host_target);
            names[host_target] = file;
        }
        for (size_t k = size_t(title_lines + menu_item_count); k < lines.size(); ++k)
            if (!lines[k].continued && !visible(lines[k].text).empty())
                out.add(shown, lines[k].number, severity::warning,
                        "topic past the fifth: TOPICPOP shows five (F1 to F5) and ignores this line");
        report_menu_nul(scan, shown);

        // load_menu rewrites the tables the items came from: read them all first.
        for (const auto& page : pages) check_page(names[page], page);
        for (const auto& menu : menus) check_menu(names[menu], menu);
    }

    void report_long_menu_line(const file_scan& scan, size_t k, int title_lines, const std::string& shown) {
        const auto& lines = scan.lines;
        std::vector<std::string> keys;
        bool all_empty = true;
        std::string rest;
        size_t j = k + 1;
        for (; j < lines.size() && lines[j].continued; ++j) {
            rest += lines[j].text;
            int item = int(j) - title_lines;
            if (item < menu_item_count) {
                keys.push_back(key_of(item));
                all_empty = all_empty && visible(lines[j].text).find(':') == std::string::npos;
            }
        }
        std::string becomes;
        if (keys.empty()) {
            becomes = "is ignored, past the fifth topic";
        } else {
            becomes = "becomes " + std::string(keys.size() == 1 ? "topic " : "topics ") + keys[0];
            for (size_t i = 1; i < keys.size(); ++i) becomes += (i + 1 == keys.size() ? " and " : ", ") + keys[i];
            if (all_empty) becomes += keys.size() == 1 ? ", an empty topic that does nothing" : ", empty topics that do nothing";
            bool topics_follow = j < lines.size() && int(j) - title_lines < menu_item_count;
            if (topics_follow)
                becomes += ", and the topics below it move down " + plural(int(j - k - 1), "key", "keys");
        }
        out.add(shown, lines[k].number, severity::warning,
                "line is " + std::to_string(scan.line_bytes(lines[k].start)) + " bytes with its line end, more than the " +
                    std::to_string(menu_line_limit) + " TOPICPOP reads at once: its rest, " +
                    in_quotes(shortened(visible(rest))) + ", " + becomes);
    }

    void report_menu_nul(const file_scan& scan, const std::string& shown) {
        for (const auto& line : scan.lines)
            if (line.text.find('\0') != std::string::npos) {
                out.add(shown, line.number, severity::warning,
                        "NUL byte: TOPICPOP's text ends at NUL, so it reads this line only up to it");
                return;
            }
    }

    void check_page(const std::string& name, const fs::path& host) {
        std::string shown;
        file_scan scan;
        if (!start_check(name, host, page_line_limit, shown, scan)) return;
        for (size_t k = 0; k < scan.lines.size(); ++k)
            if (scan.lines[k].cut && !scan.lines[k].continued) report_long_page_line(scan, k, shown);

        std::vector<page_read> pages;
        auto take_page = [&](int32_t start) {
            page_read page{start, {}};
            for (const auto& entry : display_lines) page.entries.emplace_back(entry);
            pages.push_back(page);
        };
        if (!without_open_failure([&] { start_page_file(name.c_str()); })) return;
        take_page(0);
        while (has_next_page()) {
            int32_t start = page_starts[page_number];
            if (!without_open_failure([&] { next_page(name.c_str()); })) return;
            take_page(start);
        }
        totals.pages += int(pages.size());

        int nul_pages = 0;
        const reader_line* first_nul_start = nullptr;
        int first_nul_page = 0;
        bool mid_line_nul_reported = false;
        for (size_t p = 0; p < pages.size(); ++p) {
            int number = int(p + 1);
            int32_t bound = page_starts[p + 1] > 0 ? page_starts[p + 1] : int32_t(scan.bytes.size());
            std::vector<const reader_line*> content = page_lines(scan, pages[p], bound);
            if (content.empty()) {
                report_empty_page(scan, pages[p].start, number, shown);
                continue;
            }
            bool page_cut_short = false;
            for (const reader_line* line : content) {
                std::string full = expanded(line->text, unlimited_width);
                if (int(full.size()) > page_line_width)
                    out.add(shown, line->number, severity::warning,
                            "line is " + std::to_string(full.size()) +
                                " columns wide after tab expansion: TOPICPOP shows the first " +
                                std::to_string(page_line_width) + ", " + in_quotes(full.substr(0, page_line_width)));
                size_t nul = line->text.find('\0');
                if (nul == 0 && !page_cut_short) {
                    page_cut_short = true;
                    ++nul_pages;
                    if (!first_nul_start) first_nul_start = line, first_nul_page = number;
                } else if (nul != std::string::npos && nul > 0 && !mid_line_nul_reported) {
                    mid_line_nul_reported = true;
                    out.add(shown, line->number, severity::warning,
                            "NUL byte: TOPICPOP's text ends at NUL, so it shows this line only up to it");
                }
            }
        }
        if (first_nul_start)
            out.add(shown, first_nul_start->number, severity::warning,
                    "line begins with a NUL byte: TOPICPOP's text ends at NUL, so page " +
                        std::to_string(first_nul_page) + " ends here on the screen" +
                        (nul_pages > 1 ? " (" + std::to_string(nul_pages) + " pages like this)" : "") +
                        (looks_like_utf16(scan.bytes) ? "; the file looks like UTF-16, whose every line but the first "
                                                        "begins with one" : ""));
        if (page_number == last_page && page_starts[last_page] > 0 && page_starts[last_page + 2] != page_end_marker)
            out.add(shown, scan.line_at(page_starts[last_page]), severity::warning,
                    "text from here on lies past page " + std::to_string(last_page) +
                        ": TOPICPOP shows five pages and never this");
    }

    // The lines of the file that became the page's entries, in order: the
    // page's own lines, which lie between its start and the next page's.
    static std::vector<const reader_line*> page_lines(const file_scan& scan, const page_read& page, int32_t bound) {
        std::vector<const reader_line*> content;
        size_t j = 0;
        while (j < scan.lines.size() && scan.lines[j].start < page.start) ++j;
        for (const std::string& entry : page.entries) {
            size_t k = j;
            while (k < scan.lines.size() && scan.lines[k].start < bound &&
                   expanded(scan.lines[k].text, page_line_width) != visible_entry(entry))
                ++k;
            if (k >= scan.lines.size() || scan.lines[k].start >= bound) break;
            content.push_back(&scan.lines[k]);
            j = k + 1;
        }
        return content;
    }

    static std::string visible_entry(std::string entry) {
        if (!entry.empty() && entry.back() == '\n') entry.pop_back();
        return entry;
    }

    void report_empty_page(const file_scan& scan, int32_t start, int number, const std::string& shown) {
        if (scan.bytes.empty()) {
            out.add(shown, 1, severity::warning, "empty file: TOPICPOP shows an empty page");
            return;
        }
        std::string where = number > 1 ? "-PgDn- on page " + std::to_string(number - 1) + " leads to it" : "it is the first";
        out.add(shown, scan.line_at(start), severity::warning,
                "page break leaves page " + std::to_string(number) + " empty: " + where);
    }

    void report_long_page_line(const file_scan& scan, size_t k, const std::string& shown) {
        std::string rest;
        int pieces = 0;
        for (size_t j = k + 1; j < scan.lines.size() && scan.lines[j].continued; ++j, ++pieces) rest += scan.lines[j].text;
        out.add(shown, scan.lines[k].number, severity::warning,
                "line is " + std::to_string(scan.line_bytes(scan.lines[k].start)) + " bytes with its line end, more than the " +
                    std::to_string(page_line_limit) + " TOPICPOP reads at once: its rest, " +
                    in_quotes(shortened(visible(rest))) + ", shows as " +
                    (pieces == 1 ? "a line of its own" : std::to_string(pieces) + " lines of their own"));
    }

    void report_unreached() {
        std::vector<fs::path> files;
        std::error_code ec;
        bool is_folder = false;
        fs::path folder = resolve(".", is_folder);
        for (const auto& entry : fs::directory_iterator(folder, ec))
            if (entry.is_regular_file()) files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        for (const auto& file : files)
            if (!checked.count(file) && !referenced.count(file))
                out.add(shown_name(file), 1, severity::warning, "no menu reaches this file");
    }

    std::set<fs::path> referenced;      // menu files whose choice does nothing
    std::map<fs::path, std::string> names;  // each target under the name its menu gave
};

}  // namespace

check_totals check_library(const std::string& shown_folder, findings& out) {
    return walker(shown_folder, out).run();
}
