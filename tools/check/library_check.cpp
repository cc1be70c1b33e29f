// The checker's walk over the library, through TOPICPOP's own readers.
#include "tools/check/library_check.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <vector>

#include "browser/browser.h"
#include "helpfiles/help_path.h"
#include "helpfiles/line_reader.h"
#include "helpfiles/menu_file.h"
#include "helpfiles/page_file.h"
#include "platform/model/host_pc.h"
#include "tools/check/file_scan.h"
#include "tools/check/folder_files.h"
#include "tools/check/name_rule.h"
#include "tools/check/topicpop_reading.h"
#include "tools/common/cp437.h"
#include "tools/common/library_switch.h"
#include "tools/common/printable.h"

namespace fs = std::filesystem;

namespace {

// The width given to expanded() to measure a whole line, so that its length can be compared with
// the narrower width TOPICPOP shows.
constexpr uint16_t unlimited_width = 2000;
// Of a file, what the checker reads and keeps: far more than TOPICPOP's
// five pages of ten lines or menu of six ever take, and never the whole
// of a stray file of gigabytes.
constexpr size_t checked_bytes = size_t(1) << 20;
// Begins with the verb, because it is joined behind a key or behind "every pop-up" to make a
// sentence.
constexpr char cant_open[] = "shows \"Can't open file\"";

// Turns the text into UTF-8 for the report. Lengths in the findings are counted before this, on
// the CP437 text, where a character is one byte.
std::string in_quotes(const std::string& cp437_text) { return "\"" + glyphs_utf8(cp437_text) + "\""; }

// Up to the first NUL: all that TOPICPOP's strings hold of a line.
std::string visible(const std::string& text) { return text.substr(0, text.find('\0')); }

// The text behind the first dot, as the file-type rule reads a name.
std::string extension_of(const std::string& name) {
    // With "a.b.c" this gives "b.c", and a name without a dot gives the empty string.
    size_t dot = name.find('.');
    return dot == std::string::npos ? "" : name.substr(dot + 1);
}

// Text as TOPICPOP's own expand_tabs lays it out, cut at width. The newline is put on as a line
// read from a file would have it, and taken off again so that it does not count. Both buffers are
// C strings, so what lies behind a NUL is not measured.
std::string expanded(const std::string& text, uint16_t width) {
    std::vector<char> out(width + 1u);
    std::string line = text + "\n";
    expand_tabs(out.data(), line.c_str(), width);
    std::string result = out.data();
    if (!result.empty() && result.back() == '\n') result.pop_back();
    return result;
}

// A text of 31 characters becomes its first 30 and three dots; one of 30 stays whole.
std::string shortened(const std::string& text, size_t longest = 30) {
    return text.size() <= longest ? text : text.substr(0, longest) + "...";
}

// Items count from 0 and keys from 1, so item 0 is F1.
std::string key_of(int item) { return "F" + std::to_string(item + 1); }

std::string plural(int n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// A line TOPICPOP's paging takes as a break, forward.
bool is_break_line(const reader_line& line) {
    return begins_with(line.text.c_str(), page_break) || begins_with(line.text.c_str(), end_line);
}

// An empty string is blank too, since nothing in it is found that is not a blank.
bool is_blank(const std::string& text) { return text.find_first_not_of(" \t\r") == std::string::npos; }

// A copy of one page as the reader left it, with the file offset it began at. The copy is needed
// because the next page read overwrites the shared table.
struct page_read {
    int32_t start = 0;
    std::vector<std::string> entries;  // label_or_page_lines as next_page left them

    // Lines on the screen: up to the first empty entry.
    int shown_lines() const {
        // An entry that began with a NUL was copied as an empty string, so it ends the count even
        // when later entries hold text.
        int n = 0;
        while (n < int(entries.size()) && !entries[size_t(n)].empty()) ++n;
        return n;
    }
};

// Walks the library from the main menu: check_menu reads a menu and goes on to its pages and
// menus, then check_unreached takes the files left over. Lines scanned from the bytes are set
// against what TOPICPOP's readers leave in menu_tables and paging. Those tables are shared and
// each read overwrites them, so a method must finish with them, or copy them, before another file
// is read. A walker is meant for one run, as entries, checked and accounted build up through it.
class walker {
public:
    walker(const std::string& shown_folder, findings& out) : shown_folder(shown_folder), out(out) {}

    check_totals run() {
        bool is_folder = false;
        // The folder is found by the same path rules as its files, so that shown_name can later
        // take root off the front of their paths.
        fs::path folder = resolve(".", is_folder);
        root = folder;
        std::string shown = shown_folder + "/" + main_menu_file;
        std::string every_pop_up = std::string(": every pop-up ") + cant_open + " and closes";
        // Nothing inside can be judged when the folder itself cannot be read, so this one finding
        // ends the run.
        if (std::string why = unreadable(folder); !why.empty()) {
            out.add(shown, 1, severity::error, "the folder " + shown_folder + " cannot be read (" + why + ")" +
                    every_pop_up, "make it readable (chmod a+rx " + shown_folder + ")");
            return totals;
        }
        add_entries(folder, "");
        // Sorting makes the report independent of the order the host lists files in. From here on
        // entries must not change: near_name, kept and the twins hold pointers into it.
        std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.name < b.name; });

        fs::path main = resolve(main_menu_file, is_folder);
        // An empty path means that nothing has the name. It is tested by itself, since a link
        // whose target is gone does have a path and is reported by its kind.
        host_file_kind kind = main.empty() ? host_file_kind::missing : host_file_kind_of(main);
        if (main.empty())
            out.add(shown, 1, severity::error, "the main menu mainhelp.mnu is missing" + every_pop_up,
                    "write a mainhelp.mnu");
        else if (kind != host_file_kind::regular)
            accounted.insert(main), out.add(shown_name(main), 1, severity::error,
                    "the main menu mainhelp.mnu is " + std::string(kind_text(kind)) + every_pop_up, kind_hint(kind));
        else
            check_menu(main_menu_file, main, true);
        // The walk must come first, because which twin is kept depends on the files it read. The
        // twins go into accounted before check_unreached, so that none is called unreached as well
        // as a twin. All this also runs when the main menu is missing, and the other files then
        // get checked as unreached ones.
        std::vector<const folder_entry*> twins = case_twins();
        for (const folder_entry* twin : twins) accounted.insert(twin->host);
        check_unreached();
        report_case_twins(twins);
        return totals;
    }

private:
    std::string shown_folder;
    findings& out;
    check_totals totals;
    fs::path root;                      // the library's folder on the host
    std::vector<folder_entry> entries;  // the folder's own, by name
    std::map<std::string, const folder_entry*> kept;  // by lower-case name, the one of its case twins DOS keeps
    // Host paths whose check has begun, so that a file named by two menus, or under two spellings,
    // is counted and reported once.
    std::set<fs::path> checked;
    std::set<fs::path> accounted;        // unreached, but a finding at a topic names it already
    std::map<fs::path, std::string> names;  // each target under the name its menu gave

    // Where name lands in the folder as DOS would open it, through the
    // model's own path rules (names match whatever their case).
    fs::path resolve(const std::string& name, bool& is_folder) {
        // host_pc.resolve asks for this flag, but the callers here need no more than the path: an
        // empty one means the name was not found.
        bool directory_missing = false;
        // The first file_slot characters of help_path are the folder part; the name takes the
        // place of whatever stands behind them.
        fs::path found = host_pc.resolve(std::string(help_files.help_path, help_files.file_slot) + name, directory_missing);
        is_folder = !found.empty() && host_file_kind_of(found) == host_file_kind::folder;
        return found;
    }

    // The entries of a folder of the library, and of each sub-folder that
    // TOPICPOP could open files in, by the names a menu gives them
    // ("sub\\page.txt"); not the builder's record, nor its stages, nor
    // what a link to a folder leads to.
    void add_entries(const fs::path& folder, const std::string& prefix) {
        // Errors go into ec instead of being thrown, and one from the listing itself ends the loop
        // with the entries found so far.
        std::error_code ec;
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            std::string name = it->path().filename().string();
            // The prefix is empty only in the library's top folder, so a file of this name in a
            // sub-folder is listed like any other.
            if (prefix.empty() && name == build_record_name) continue;
            // Folders are entered in the list too, ahead of the tests below; near_name and
            // check_unreached pass over them by their kind.
            entries.push_back({it->path(), prefix + name});
            // is_directory follows links, so the link test beside it is what keeps the walk from
            // leaving the library or running in a circle. A folder whose own name is refused is
            // not entered either.
            if (!it->is_directory(ec) || it->is_symlink(ec) || is_stage_name(name) ||
                !is_reachable_name(prefix + name))
                continue;
            // An unreadable sub-folder costs one warning and the listing goes on. Otherwise the
            // prefix grows with each level, so a file two folders down is listed as
            // "a\\b\\page.txt", the way a menu would write it.
            if (std::string why = unreadable(it->path()); !why.empty())
                out.add(shown_name(it->path()), 1, severity::warning,
                        "the folder cannot be read (" + why + "): TOPICPOP opens none of its files",
                        "make it readable (chmod a+rx)");
            else
                add_entries(it->path(), prefix + name + "\\");
        }
    }

    // Why a folder cannot be read, or "" when it can.
    static std::string unreadable(const fs::path& folder) {
        // Two permissions are needed: opendir tests that the folder can be listed, and X_OK that
        // files in it can be reached. A folder with the first alone would list its names and open
        // none of them.
        DIR* listing = opendir(folder.c_str());
        if (!listing) return std::strerror(errno);
        closedir(listing);
        return access(folder.c_str(), X_OK) == 0 ? "" : std::strerror(errno);
    }

    // The file under its path in the library, sub-folders included, as
    // the host spells it.
    std::string shown_name(const fs::path& host) {
        // Compares the paths as text, without asking the host. With root /lib, the file
        // /lib/sub/page.txt becomes sub/page.txt; a path that lies outside root is shown by its
        // file name alone.
        fs::path inside = host.lexically_relative(root);
        if (inside.empty() || *inside.begin() == "..") inside = host.filename();
        return shown_folder + "/" + inside.generic_string();
    }

    // The file of a topic: an error when TOPICPOP cannot open it, else its
    // host path.
    fs::path target(const std::string& name, const std::string& shown, int line, const std::string& key) {
        // The tests run from the name to the file: first whether TOPICPOP takes the name at all,
        // then whether something is there, then what it is. The first that fails gives the only
        // finding. The path is resolved ahead of them so that a file with a refused name can still
        // be marked as accounted for.
        bool folder = false;
        fs::path host = resolve(name, folder);
        // Reports the error and gives back the empty path, so that a test can return its result
        // directly; check_menu takes an empty path as "reported, go on to the next topic".
        auto fail = [&](const std::string& why, const std::string& hint) {
            // The file the topic means, reported here rather than as unreached.
            if (!host.empty()) accounted.insert(host);
            out.add(shown, line, severity::error, why + ": " + key + " " + cant_open, hint);
            return fs::path();
        };
        constexpr char rename[] = "rename the file and the topic to at most 8 characters, a dot and at most 3";
        // With no default, each refusal has its own message, and only name_refusal::none goes on
        // below.
        switch (refusal_of(name)) {
        case name_refusal::none: break;
        case name_refusal::too_long:
            return fail(in_quotes(name) + " is longer than " + std::to_string(file_name_size - 1) + " characters",
                        rename);
        case name_refusal::device:
            return fail("TOPICPOP will not open " + in_quotes(name) + ", a name DOS keeps for a device",
                        "rename the file and the topic");
        case name_refusal::not_8_3: return fail(in_quotes(name) + " is not an 8.3 DOS name", rename);
        }
        if (host.empty()) {
            // A folder on its way that cannot be read, which hides the file.
            for (size_t slash = name.find('\\'); slash != std::string::npos; slash = name.find('\\', slash + 1)) {
                // For "a\\b\\page.txt" this tries "a" and then "a\\b". It stops at the first part
                // that is no folder, since nothing below that can be there, and the name is then
                // simply missing.
                bool is_folder_there = false;
                fs::path above = resolve(name.substr(0, slash), is_folder_there);
                if (!is_folder_there) break;
                if (std::string why = unreadable(above); !why.empty())
                    return fail(in_quotes(name) + " is in the folder " + shown_name(above) + ", which cannot be read (" +
                                    why + ")",
                                "make it readable (chmod a+rx " + shown_name(above) + ")");
            }
            // The comparison takes in the sub-folder, as entries carry their prefix. A file
            // offered as the likely one is marked as accounted for, so that one misspelt topic
            // does not give a second finding about an unreached file.
            const folder_entry* near = near_name(entries, name);
            if (near) accounted.insert(near->host);
            return fail(in_quotes(name) + " is not in the folder",
                        near ? "did you mean " + printable(near->name) + "?" : "write the file, or mend the name");
        }
        host_file_kind kind = host_file_kind_of(host);
        if (kind != host_file_kind::regular)
            return fail(in_quotes(name) + " is " + kind_text(kind), kind_hint(kind));
        return host;
    }

    // A file's first look, once however many menus name it: counted, named
    // in the findings, scanned with its reader's line limit, its bytes
    // reported. False when it is done with, or cannot be read after all.
    bool start_check(const std::string& name, const fs::path& host, uint16_t line_limit, std::string& shown,
                     file_scan& scan) {
        // The path goes in before anything can fail, so a file that cannot be read is reported at
        // its first topic's turn and not tried again.
        if (!checked.insert(host).second) return false;
        ++totals.files;
        shown = shown_name(host);
        // Claims the file's place in the report now, so that the order of files follows the walk
        // even where findings come later or not at all.
        out.start_file(shown);
        std::string bytes;
        host_file_kind kind;
        std::error_code ec;
        uintmax_t size = 0;
        if (std::FILE* in = open_host_file(host, kind)) {
            // Each read asks for no more than is left of checked_bytes. That limit is 16 times
            // this buffer, so after 16 full reads the next asks for 0 bytes, gets 0 and ends the
            // loop, however large the file is.
            char buffer[65536];
            while (size_t n = std::fread(buffer, 1, std::min(sizeof buffer, checked_bytes - bytes.size()), in))
                bytes.append(buffer, n);
            std::fclose(in);
            // The size on the host, which may be more than was read; comparing the two below tells
            // whether the limit cut the file.
            size = fs::file_size(host, ec);
        } else {
            out.add(shown, 1, severity::error, "TOPICPOP cannot read the file: it is " + std::string(kind_text(kind)),
                    kind_hint(kind));
            return false;
        }
        // The bytes are moved into the scan, so the code below must use scan.bytes and no longer
        // bytes.
        if (!scan_help_file(name.c_str(), line_limit, std::move(bytes), scan)) {
            out.add(shown, 1, severity::error, "TOPICPOP cannot open the file", "check that it can be read");
            return false;
        }
        // When the size could not be asked for, the file counts as whole, so that no warning is
        // given with a size that is not known.
        scan.whole = ec || size <= scan.bytes.size();
        report_bytes(scan, shown, out);
        if (!scan.whole)
            out.add(shown, 1, severity::warning,
                    "the file is " + std::to_string(size) + " bytes, and the checker reads its first " +
                        std::to_string(scan.bytes.size()) + ", more than TOPICPOP ever shows of a file",
                    "cut it to what TOPICPOP shows, or remove it");
        return true;
    }

    // Whether TOPICPOP could open name, were a menu to name it.
    static bool is_reachable_name(const std::string& name) { return refusal_of(name) == name_refusal::none; }

    // Checks one menu by setting its scanned lines beside the items load_menu made of them.
    // is_reached is false for a menu that check_unreached brings: its topics are still checked for
    // files that cannot be opened, but their targets are not followed, since check_unreached goes
    // through all entries itself.
    void check_menu(const std::string& name, const fs::path& host, bool is_reached) {
        std::string shown;
        file_scan scan;
        if (!start_check(name, host, menu_line_limit, shown, scan)) return;
        if (!without_open_failure([&] { load_menu(name.c_str()); })) return;
        const auto& lines = scan.lines;
        // Where the first topic stands among the lines: with a title, item 0 is lines[1], without
        // one lines[0]. The code below turns items into lines and back by this shift.
        int title_lines = menu_tables.menu_title[0] ? 1 : 0;
        bool is_main = is_main_menu(name.c_str());

        if (title_lines) {
            std::string title = menu_tables.menu_title;
            // The line end kept in the table is no part of the title's length.
            if (!title.empty() && title.back() == '\n') title.pop_back();
            if (int(title.size()) > menu_title_room)
                out.add(shown, lines[0].number, severity::warning,
                        "title is " + std::to_string(title.size()) + " characters: TOPICPOP shows the first " +
                            std::to_string(menu_title_room) + ", " + in_quotes(title.substr(0, menu_title_room)),
                        "shorten it to " + std::to_string(menu_title_room));
        }
        // A line cut in pieces is reported once, from its first piece; the pieces marked continued
        // are covered by that finding.
        for (size_t k = 0; k < lines.size(); ++k)
            if (lines[k].cut && !lines[k].continued) report_long_menu_line(scan, k, title_lines, shown);
        // True of an empty file (0 lines, no title) as well as of one that holds a title and
        // nothing else.
        if (lines.size() == size_t(title_lines))
            out.add(shown, 1, severity::warning,
                    std::string("no topics: TOPICPOP shows an empty menu") + (is_main ? " at every pop-up" : "") +
                        ", and its keys do nothing",
                    "write a line FILE:TEXT for each topic");

        std::vector<fs::path> menus, pages;
        for (int item = 0; item < menu_item_count; ++item) {
            size_t k = size_t(title_lines + item);
            if (k >= lines.size()) break;
            const reader_line& line = lines[k];
            std::string text = visible(line.text);
            size_t colon = text.find(':');
            std::string key = key_of(item);
            if (colon == std::string::npos) {
                // A continued piece without a colon gives an empty topic too, but
                // report_long_menu_line has already said so.
                if (!line.continued)
                    out.add(shown, line.number, severity::warning,
                            std::string(text.empty() ? "empty line" : "no colon") + ": TOPICPOP shows " + key +
                                " as an empty topic that does nothing",
                            "remove the line, or write it as FILE:TEXT");
                continue;
            }
            std::string file = text.substr(0, colon);
            if (k == 0 && !line.continued && lower(text).starts_with(title_tag)) {
                out.add(shown, line.number, severity::error,
                        in_quotes(text.substr(0, colon + 1)) + " does not begin a title, which takes \"" +
                            title_tag + "\" in lower case: TOPICPOP reads the line as topic " + key + ", which " +
                            cant_open,
                        "write \"" + std::string(title_tag) + "\"");
                continue;
            }
            // Measured after tabs are expanded, since a tab may take several columns. The text
            // quoted below comes from menu_tables, so it is what load_menu really kept; no other
            // menu or page may be read before this loop ends.
            std::string description = expanded(text.substr(colon + 1), unlimited_width);
            if (int(description.size()) > description_width)
                out.add(shown, line.number, severity::warning,
                        "topic text is " + std::to_string(description.size()) + " columns: TOPICPOP shows the first " +
                            std::to_string(description_width) + ", " +
                            in_quotes(menu_tables.label_or_page_lines[item] + label_prefix_length),
                        "shorten it to " + std::to_string(description_width));
            if (file.empty()) {
                out.add(shown, line.number, severity::warning,
                        "no file name in front of the colon: " + key + " shows its text but does nothing",
                        "write the file's name in front of the colon");
                continue;
            }
            // A menu that names itself is dealt with first, because it can happen in the main menu
            // and in others, with a different effect in each. Comparing host paths finds it
            // whatever the spelling.
            if (is_menu_file_name(file.c_str())) {
                bool folder = false;
                fs::path menu = resolve(file, folder);
                if (!menu.empty() && menu == host) {
                    out.add(shown, line.number, severity::warning,
                            in_quotes(file) + " is this menu itself: choosing it (" + key + ") " +
                                (is_main ? "reads it again and shows it as it is" : "does nothing"),
                            "remove the line, or name another file");
                    continue;
                }
                // Such a menu is not followed from here. Marking it as accounted for drops the
                // finding that no menu reaches it, but check_unreached still checks what is in it,
                // unless the main menu led to it first.
                if (!is_main) {
                    out.add(shown, line.number, severity::warning,
                            in_quotes(file) + " is a menu file chosen from a menu other than " + main_menu_file +
                                ": choosing it (" + key + ") does nothing; only page files open from here",
                            std::string("list it in ") + main_menu_file + " instead");
                    if (!menu.empty()) accounted.insert(menu);
                    continue;
                }
            }
            fs::path host_target = target(file, shown, line.number, key);
            if (host_target.empty()) continue;
            // An extension that equals menu_extension only once lowered. The topic does open, so
            // this is a warning, and the file goes on to be checked as a page, just as TOPICPOP
            // would read it.
            if (!is_menu_file_name(file.c_str()) && lower(extension_of(file)) == menu_extension)
                out.add(shown, line.number, severity::warning,
                        in_quotes(file) + " names a page file, since only \"" + menu_extension +
                            "\" in lower case makes a menu: " + key + " shows the menu's own text as a page",
                        "write the extension as \"" + std::string(menu_extension) + "\" to make it a menu" +
                            (is_main ? "" : std::string(", and list it in ") + main_menu_file));
            if (!is_reached) continue;
            (is_menu_file_name(file.c_str()) ? menus : pages).push_back(host_target);
            // The readers open a file by its name in the menu and not by its host path, so the
            // name is kept for the checks below. If two topics lead to one file the later name
            // stands; both open the same file.
            names[host_target] = file;
        }
        // Begins at the first line that got no key: with a title and five topics that is lines[6].
        // Empty lines are passed over because nothing is lost with them.
        for (size_t k = size_t(title_lines + menu_item_count); k < lines.size(); ++k)
            if (!lines[k].continued && !visible(lines[k].text).empty())
                out.add(shown, lines[k].number, severity::warning,
                        "topic past the fifth: TOPICPOP shows five (F1 to F5) and ignores this line",
                        "move it to a menu of its own");
        // In UTF-16 a plain Latin letter has a zero byte of its own, so a NUL there is no sign of
        // damage.
        if (scan.encoding != text_encoding::utf16) report_menu_nul(scan, shown);

        // load_menu rewrites the tables the items came from: read them all first.
        for (const auto& page : pages) check_page(names[page], page);
        // This goes one level deep: menus is filled by the main menu alone, as the loop above
        // skips menu files named in any other.
        for (const auto& menu : menus) check_menu(names[menu], menu, true);
    }

    // Tells what becomes of the pieces behind a line that was too long. Each piece is a line of
    // its own to the menu reader and takes a key. If F1's line is cut in two, the second piece
    // becomes F2, and the topic meant for F2 moves down one key to F3. A title that is cut gives
    // its second piece to F1.
    void report_long_menu_line(const file_scan& scan, size_t k, int title_lines, const std::string& shown) {
        const auto& lines = scan.lines;
        std::vector<std::string> keys;
        bool all_empty = true;
        std::string rest;
        size_t j = k + 1;
        for (; j < lines.size() && lines[j].continued; ++j) {
            // The finding quotes only the start of the rest, so gathering stops once 100
            // characters are there. The loop itself must run on to count the pieces.
            if (rest.size() < 100) rest += lines[j].text;
            int item = int(j) - title_lines;
            if (item < menu_item_count) {
                keys.push_back(key_of(item));
                // Stays true while none of the pieces that got a key has a colon, the mark without
                // which a topic does nothing.
                all_empty = all_empty && visible(lines[j].text).find(':') == std::string::npos;
            }
        }
        std::string becomes;
        // No piece got a key, as all of them lie behind the last item.
        if (keys.empty()) {
            becomes = "is ignored, past the fifth topic";
        } else {
            becomes = "becomes " + std::string(keys.size() == 1 ? "topic " : "topics ") + keys[0];
            // Joins the keys as a sentence would: "F2, F3 and F4".
            for (size_t i = 1; i < keys.size(); ++i) becomes += (i + 1 == keys.size() ? " and " : ", ") + keys[i];
            if (all_empty) becomes += keys.size() == 1 ? ", an empty topic that does nothing" : ", empty topics that do nothing";
            // j now stands at the first line behind the pieces. Topics move down only if there is
            // such a line and it still gets a key; j - k - 1 is the number of pieces, and so of
            // keys, they move by.
            bool topics_follow = j < lines.size() && int(j) - title_lines < menu_item_count;
            if (topics_follow)
                becomes += ", and the topics below it move down " + plural(int(j - k - 1), "key", "keys");
        }
        out.add(shown, lines[k].number, severity::warning,
                "line is " + std::to_string(scan.line_bytes(lines[k].start)) + " bytes with its line end, more than the " +
                    std::to_string(menu_line_limit) + " TOPICPOP reads at once: its rest, " +
                    in_quotes(shortened(visible(rest))) + ", " + becomes,
                "shorten the line to " + std::to_string(menu_line_limit - 2) + " characters");
    }

    // One finding for the whole file, at the first line that holds a NUL.
    void report_menu_nul(const file_scan& scan, const std::string& shown) {
        for (const auto& line : scan.lines)
            if (line.text.find('\0') != std::string::npos) {
                out.add(shown, line.number, severity::warning,
                        "NUL byte: TOPICPOP's text ends at NUL, so it reads this line only up to it",
                        "remove the NUL bytes");
                return;
            }
    }

    // Reads the file twice over: as scanned lines, and page by page through TOPICPOP's reader
    // going forward. The page entries are then matched to lines, so that a finding can give a line
    // number. The reports at the end rely on paging as the forward read left it.
    void check_page(const std::string& name, const fs::path& host) {
        std::string shown;
        file_scan scan;
        if (!start_check(name, host, page_line_limit, shown, scan)) return;
        for (size_t k = 0; k < scan.lines.size(); ++k)
            if (scan.lines[k].cut && !scan.lines[k].continued) report_long_page_line(scan, k, shown);

        std::vector<page_read> pages;
        // Copies the lines out of the shared table, which the next call of next_page fills anew.
        auto take_page = [&](int32_t start) {
            page_read page{start, {}};
            for (const auto& entry : menu_tables.label_or_page_lines) page.entries.emplace_back(entry);
            pages.push_back(page);
        };
        if (!without_open_failure([&] { start_page_file(name.c_str()); })) return;
        take_page(0);
        while (has_next_page()) {
            // Pages count from 1 and page_starts from 0, so the current page's number is the index
            // of the next page's start. It must be taken before next_page moves page_number on.
            int32_t start = paging.page_starts[paging.page_number];
            if (!without_open_failure([&] { next_page(name.c_str()); })) return;
            take_page(start);
        }
        // Counted once all pages are read; a file that fails on the way adds none.
        totals.pages += int(pages.size());

        bool with_nul = scan.encoding != text_encoding::utf16;
        int nul_pages = 0;
        const reader_line* first_nul_start = nullptr;
        int first_nul_page = 0;
        bool mid_line_nul_reported = false;
        for (size_t p = 0; p < pages.size(); ++p) {
            int number = int(p + 1);
            // Where the page's lines end: at the start of the next page if one is recorded, else
            // at the end of the bytes read.
            int32_t bound = paging.page_starts[p + 1] > 0 ? paging.page_starts[p + 1] : int32_t(scan.bytes.size());
            // Past what the checker read, nothing is known of a page.
            if (!scan.whole && pages[p].start >= int32_t(scan.bytes.size())) break;
            std::vector<const reader_line*> content = page_lines(scan, pages[p], bound);
            // No entry matched a line, so the page shows nothing and there are no widths or NULs
            // to look at.
            if (content.empty()) {
                report_empty_page(scan, pages[p].start, number, shown);
                continue;
            }
            bool page_cut_short = false;
            for (const reader_line* line : content) {
                // The whole line after tab expansion, not the cut one in the page entry, so that
                // the finding can say how wide it really is.
                std::string full = expanded(line->text, unlimited_width);
                if (int(full.size()) > page_line_width)
                    out.add(shown, line->number, severity::warning,
                            "line is " + std::to_string(full.size()) +
                                " columns wide after tab expansion: TOPICPOP shows the first " +
                                std::to_string(page_line_width) + ", " + in_quotes(full.substr(0, page_line_width)),
                            "break it at " + std::to_string(page_line_width) + " columns");
                if (!with_nul) continue;
                size_t nul = line->text.find('\0');
                // A NUL in front leaves an empty entry, which ends the page on the screen. It
                // counts once for each page, and only the first such line is kept, as one finding
                // stands for all these pages.
                if (nul == 0 && !page_cut_short) {
                    page_cut_short = true;
                    ++nul_pages;
                    if (!first_nul_start) first_nul_start = line, first_nul_page = number;
                } else if (nul != std::string::npos && nul > 0 && !mid_line_nul_reported) {
                    mid_line_nul_reported = true;
                    out.add(shown, line->number, severity::warning,
                            "NUL byte: TOPICPOP's text ends at NUL, so it shows this line only up to it",
                            "remove the NUL bytes");
                }
            }
        }
        // Waits until the loop is over, because the text needs the number of pages concerned.
        if (first_nul_start)
            out.add(shown, first_nul_start->number, severity::warning,
                    "line begins with a NUL byte: TOPICPOP's text ends at NUL, so page " +
                        std::to_string(first_nul_page) + " ends here on the screen" +
                        (nul_pages > 1 ? " (" + std::to_string(nul_pages) + " pages like this)" : ""),
                    "remove the NUL bytes");
        // The order of these calls matters. report_past_last_page needs paging.page_number as the
        // forward read left it, and report_backward_pages moves it back page by page, so that one
        // comes last.
        report_spills(scan, pages, shown);
        report_past_last_page(scan, shown);
        report_near_breaks(scan, shown);
        report_backward_pages(name, scan, pages, shown);
    }

    // Lines that look like page breaks and are not, or are and lose text:
    // TOPICPOP takes a break only where a line begins with the tag itself,
    // in lower case, and shows nothing of the rest of that line. A tag in
    // other case or indented counts as meant for a break only on a line of
    // its own; with text behind it, it is text about the tag.
    void report_near_breaks(const file_scan& scan, const std::string& shown) {
        for (const reader_line& line : scan.lines) {
            if (line.continued) continue;
            std::string text = visible(line.text);
            // Nothing but blanks on the line, so no tag can stand there.
            size_t indent = text.find_first_not_of(" \t");
            if (indent == std::string::npos) continue;
            std::string head = lower(text.substr(indent));
            for (const char* tag : {page_break, end_line}) {
                if (!head.starts_with(tag)) continue;
                // The tag in the case it was written in, while head is lowered: head finds what
                // resembles a tag, and this tells whether it is one.
                std::string written = text.substr(indent, std::strlen(tag));
                bool breaks = indent == 0 && written == tag;
                bool alone = is_blank(text.substr(indent + std::strlen(tag)));
                // ".pg" alone in its place is right and gets no finding below. ".pg Next" is a
                // break that loses "Next". " .pg" and ".PG" are shown as text and are reported,
                // but ".PG starts a page" is taken as a sentence about the tag and left alone.
                if (!breaks && !alone) break;
                if (breaks && !alone)
                    out.add(shown, line.number, severity::warning,
                            in_quotes(shortened(text)) + " is a page break: TOPICPOP ends the page there and shows "
                                "nothing of the line",
                            "put the text on a line of its own");
                else if (!breaks && indent > 0)
                    out.add(shown, line.number, severity::warning,
                            in_quotes(shortened(text.substr(indent))) + " is indented: TOPICPOP shows it as text, "
                                "since a page break begins its line",
                            "remove the blanks in front of " + std::string(tag));
                else if (!breaks)
                    out.add(shown, line.number, severity::warning,
                            in_quotes(written) + " is not a page break, which takes \"" + tag +
                                "\" in lower case: TOPICPOP shows the line as text",
                            "write \"" + std::string(tag) + "\"");
                // The line has matched one tag, so the other is not tried and the line gets at
                // most one finding.
                break;
            }
        }
    }

    // Going back, TOPICPOP reads a page as text up to ten lines or a .pg,
    // .end lines included: a page that .end ended going forward runs on
    // into the pages behind it once PgUp brings it back.
    void report_backward_pages(const std::string& name, const file_scan& scan, const std::vector<page_read>& pages,
                               const std::string& shown) {
        // back[p] is page p + 1 as PgUp brings it back. The last page is where going back begins,
        // so its place stays empty and the comparison below leaves it out.
        std::vector<page_read> back(pages.size());
        while (has_previous_page()) {
            int shown_before = paging.page_number;
            if (!without_open_failure([&] { previous_page(name.c_str()); })) return;
            // Each step must lead back exactly one page. Stopping otherwise keeps the loop from
            // running on without end and the index below within back.
            if (paging.page_number != shown_before - 1) return;
            page_read& page = back[size_t(paging.page_number - 1)];
            for (const auto& entry : menu_tables.label_or_page_lines) page.entries.emplace_back(entry);
        }
        for (size_t p = 0; p + 1 < pages.size(); ++p) {
            // Compares only what the screen shows, up to the first empty entry; leftovers behind
            // it make no difference.
            auto shown_of = [](const page_read& page) {
                return std::vector<std::string>(page.entries.begin(), page.entries.begin() + page.shown_lines());
            };
            // Nothing to say of a page that going back did not reach, that showed nothing going
            // forward, or that looks the same both ways.
            if (back[p].entries.empty() || pages[p].shown_lines() == 0 || shown_of(back[p]) == shown_of(pages[p]))
                continue;
            // Ends up as the last .end line between this page's start and the next one's.
            const reader_line* end = nullptr;
            for (const reader_line& line : scan.lines)
                if (line.start >= pages[p].start && line.start < paging.page_starts[p + 1] &&
                    begins_with(line.text.c_str(), end_line))
                    end = &line;
            // The pages differ for some other reason than .end, which this finding does not speak
            // of.
            if (!end) continue;
            int number = int(p + 1);
            out.add(shown, end->number, severity::warning,
                    ".end ends page " + std::to_string(number) + " going forward only: back from page " +
                        std::to_string(number + 1) +
                        " (PgUp), TOPICPOP shows this line as text and reads on behind it, up to ten lines or a " +
                        page_break,
                    "end the page with " + std::string(page_break) + ", which ends it both ways");
        }
    }

    // Where page breaks make the pages, a page that fills up before its
    // break pushes the rest of its section onto a page of its own. Breaks
    // make the pages once one stands between text; one behind all the text
    // makes nothing.
    void report_spills(const file_scan& scan, const std::vector<page_read>& pages, const std::string& shown) {
        auto is_text = [](const reader_line& line) { return !is_break_line(line) && !is_blank(visible(line.text)); };
        auto first_text = std::find_if(scan.lines.begin(), scan.lines.end(), is_text);
        // base() of the reverse search is the place just behind the last line of text. Without any
        // text first_text is the end and last_text the beginning, so the test below returns. It
        // also returns when no break stands between the two.
        auto last_text = std::find_if(scan.lines.rbegin(), scan.lines.rend(), is_text).base();
        if (first_text >= last_text || std::none_of(first_text, last_text, is_break_line)) return;
        bool spilling = false;
        for (size_t p = 0; p + 1 < pages.size(); ++p) {
            const reader_line* next = scan.read_at(paging.page_starts[p + 1]);
            // A full page whose next line is no break ended because it had no room left, not
            // because a break ended it.
            bool spills = pages[p].shown_lines() == page_line_count && next && !is_break_line(*next);
            // Only the first page of a run is reported. If 23 lines of text stand before a break,
            // they make pages of 10, 10 and 3; pages 1 and 2 both spill, and the one finding is at
            // the line that begins page 2.
            if (spills && !spilling)
                out.add(shown, next->number, severity::warning,
                        "page " + std::to_string(p + 1) + " is full before its page break: from this line on, " +
                            "the rest of the section shows on a page of its own",
                        "end the page with a " + std::string(page_break) + " line where it should end, " +
                            std::to_string(page_line_count) + " lines a page at most");
            spilling = spills;
        }
    }

    // Page 5 read, and text behind it that TOPICPOP would show were there a
    // sixth: the first such line. Page breaks and blank lines lose nothing.
    void report_past_last_page(const file_scan& scan, const std::string& shown) {
        // Relies on paging still standing at the last page read going forward.
        if (paging.page_number != last_page || !line_follows_page()) return;
        // page_starts counts from 0, so the entry at last_page is where a page behind the last one
        // would begin.
        for (const reader_line& line : scan.lines)
            if (line.start >= paging.page_starts[last_page] && !is_break_line(line) && !is_blank(visible(line.text))) {
                out.add(shown, line.number, severity::warning,
                        "text from here on lies past page " + std::to_string(last_page) +
                            ": TOPICPOP shows five pages and never this",
                        "move it to a page file of its own");
                return;
            }
    }

    // The lines of the file that became the page's entries, in order: the
    // page's own lines, which lie between its start and the next page's.
    static std::vector<const reader_line*> page_lines(const file_scan& scan, const page_read& page, int32_t bound) {
        // Matches entries to lines by their text, as the reader does not say which line an entry
        // came from. Lines that gave no entry, such as breaks, are stepped over.
        std::vector<const reader_line*> content;
        // The binary search needs scan.lines in the order of their start.
        auto first = std::lower_bound(scan.lines.begin(), scan.lines.end(), page.start,
                                      [](const reader_line& line, int32_t at) { return line.start < at; });
        size_t j = size_t(first - scan.lines.begin());
        for (const std::string& entry : page.entries) {
            size_t k = j;
            // The line is expanded and cut at page_line_width, as the entry was, or a line too
            // wide would not be found.
            while (k < scan.lines.size() && scan.lines[k].start < bound &&
                   expanded(scan.lines[k].text, page_line_width) != visible_entry(entry))
                ++k;
            // An entry that no line before bound matches ends the list; the lines found so far are
            // kept.
            if (k >= scan.lines.size() || scan.lines[k].start >= bound) break;
            content.push_back(&scan.lines[k]);
            // Going on behind the match gives two equal lines of a page an entry each, instead of
            // the first line twice.
            j = k + 1;
        }
        return content;
    }

    // Takes off the line end as expanded() does, so that the two can be compared.
    static std::string visible_entry(std::string entry) {
        if (!entry.empty() && entry.back() == '\n') entry.pop_back();
        return entry;
    }

    // Tells a file without a byte from a page that breaks leave empty. For an empty page 3 the
    // text says that -PgDn- on page 2 leads to it.
    void report_empty_page(const file_scan& scan, int32_t start, int number, const std::string& shown) {
        if (scan.bytes.empty()) {
            out.add(shown, 1, severity::warning, "empty file: TOPICPOP shows an empty page", "write its text");
            return;
        }
        std::string where = number > 1 ? "-PgDn- on page " + std::to_string(number - 1) + " leads to it" : "it is the first";
        out.add(shown, scan.line_at(start), severity::warning,
                "page break leaves page " + std::to_string(number) + " empty: " + where,
                "remove the page break");
    }

    // The counterpart of report_long_menu_line for pages, where a piece takes up a line on the
    // screen instead of a key. All pieces are counted, though the quoted rest stops growing at 100
    // characters.
    void report_long_page_line(const file_scan& scan, size_t k, const std::string& shown) {
        std::string rest;
        int pieces = 0;
        for (size_t j = k + 1; j < scan.lines.size() && scan.lines[j].continued; ++j, ++pieces)
            if (rest.size() < 100) rest += scan.lines[j].text;
        out.add(shown, scan.lines[k].number, severity::warning,
                "line is " + std::to_string(scan.line_bytes(scan.lines[k].start)) + " bytes with its line end, more than the " +
                    std::to_string(page_line_limit) + " TOPICPOP reads at once: its rest, " +
                    in_quotes(shortened(visible(rest))) + ", shows as " +
                    (pieces == 1 ? "a line of its own" : std::to_string(pieces) + " lines of their own"),
                "break it at " + std::to_string(page_line_width) + " columns");
    }

    // Every file of the folder that the walk did not come to, checked as
    // TOPICPOP would read it once a menu names it.
    void check_unreached() {
        for (const auto& entry : entries) {
            // Asked afresh for each entry, as the checks made in this loop add to checked.
            if (checked.count(entry.host)) continue;
            host_file_kind kind = host_file_kind_of(entry.host);
            if (kind == host_file_kind::folder) continue;
            // A finding elsewhere already speaks of the file, so it is not called unreached, but
            // its contents are checked all the same.
            bool named = accounted.count(entry.host) > 0;
            if (kind != host_file_kind::regular) {
                if (!named)
                    out.add(shown_name(entry.host), 1, severity::warning,
                            "no menu reaches this file, " + std::string(kind_text(kind)), "remove it");
                continue;
            }
            if (!named)
                out.add(shown_name(entry.host), 1, severity::warning, "no menu reaches this file",
                        "list it in a menu, or remove it");
            // TOPICPOP would refuse this name in a menu, so there is no reading of the file to
            // check.
            if (!is_reachable_name(entry.name)) continue;
            if (is_menu_file_name(entry.name.c_str()))
                check_menu(entry.name, entry.host, false);
            else
                check_page(entry.name, entry.host);
        }
    }

    // DOS keeps one file of a name whatever its case: of two names that
    // differ only in case, the one the walk read, or else the first,
    // stands for the name; the others are its twins.
    std::vector<const folder_entry*> case_twins() {
        // Must run before check_unreached, which reads twins as well and would blur which of them
        // the walk came to. If a menu led to page.txt, it displaces PAGE.TXT although that sorts
        // first; if neither was read, PAGE.TXT stays.
        for (const auto& entry : entries) {
            // The map gives a null pointer for a name it has not seen, which the next line takes
            // as a free place.
            const folder_entry*& first = kept[lower(entry.name)];
            if (!first || (checked.count(entry.host) && !checked.count(first->host))) first = &entry;
        }
        // Needs a second pass, because the kept file of a name may still change until all entries
        // have been seen.
        std::vector<const folder_entry*> twins;
        for (const auto& entry : entries)
            if (kept[lower(entry.name)] != &entry) twins.push_back(&entry);
        return twins;
    }

    void report_case_twins(const std::vector<const folder_entry*>& twins) {
        for (const folder_entry* twin : twins) {
            // The local name hides the member, hence this->. The lookup finds an entry, since
            // case_twins has filled the map for all names.
            const folder_entry* kept = this->kept[lower(twin->name)];
            out.add(shown_name(twin->host), 1, severity::warning,
                    in_quotes(twin->name) + " and " + in_quotes(kept->name) +
                        " differ only in case: DOS sees one file, and keeps only one of them",
                    "rename or remove one of them");
        }
    }
};

}  // namespace

// help_files must already lead to the library: the walker finds the folder through it, and
// shown_folder serves only for the texts of the report. Findings are added to out, and the totals
// are returned.
check_totals check_library(const std::string& shown_folder, findings& out) {
    return walker(shown_folder, out).run();
}
