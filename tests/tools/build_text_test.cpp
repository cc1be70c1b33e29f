// topicpop-build over small sources, each showing how the author's text
// reaches the page: what is typed stays, what the builder does not read is
// an error at its place, blocks keep together on pages, and messages name
// what is wrong once.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "builder_reading.h"
#include "tool_run.h"

namespace fs = std::filesystem;

namespace {

// What one run of the builder left behind. The output lines, the exit status and the written files
// are kept apart so that a test can compare each on its own.
struct build_result {
    std::vector<std::string> printed;  // every line, the summary last
    // Stays -1 until the command has run, a value that neither expected status, 0 or 1, can match.
    int status = -1;
    // Keyed by file name without its folder, holding each file's bytes. Reading a missing name
    // with [] gives an empty string, so a page that was not written shows up as a failed
    // comparison and does not stop the test.
    std::map<std::string, std::string> files;
};

// Runs the real tool on one source in a scratch folder and gathers all it did. The command goes
// into the scratch parent first and names the source without a path, which is why each message
// begins with plain "source.md:".
build_result build(const std::string& source) {
    scratch_library library({});
    // Binary mode passes line ends and NUL bytes through untouched, which the CR and UTF-16 cases
    // rely on. The stream is a temporary, so it is closed at the end of this statement, before the
    // command reads the file.
    std::ofstream(library.parent / "source.md", std::ios::binary) << source;
    // With the folder gone, whatever is found there after the run was put there by the tool.
    // fs::remove takes away a folder only while it is empty.
    fs::remove(library.folder());
    // A layout or a line that never ends fails here rather than stalling the tests.
    command_result r = run_command("cd " + library.parent.string() + " && timeout 60 " BUILD_TOOL " source.md -o lib");
    build_result built;
    built.status = r.status;
    // Splits the output at line feeds. "a\nb\n" gives "a" and "b" with no empty string behind
    // them, while a blank line in the middle is kept as an empty string, so stray blank output
    // fails a test.
    for (size_t start = 0; start < r.output.size();) {
        size_t end = r.output.find('\n', start);
        // With no line feed left, end is npos, the count is far too large and substr cuts it to
        // what remains, so an unended last line is kept too.
        built.printed.push_back(r.output.substr(start, end - start));
        start = end == std::string::npos ? r.output.size() : end + 1;
    }
    // A build that ends in errors writes nothing, so the folder may not exist, and
    // directory_iterator would throw on it. The map then stays empty.
    if (fs::is_directory(library.folder()))
        for (const auto& entry : fs::directory_iterator(library.folder()))
            built.files[entry.path().filename().string()] = file_text(entry.path());
    return built;
}

std::string page_source(const std::string& text) { return "# Help\n\n## Page\n\n" + text; }

// The two files are page.txt and the main menu, mainhelp.mnu. It fits a case only if the topic
// stays on one page and nothing is warned about.
const std::string built_one_page = "source.md: 2 files, 1 page written to lib: 0 errors, 0 warnings";

// The summary of a failed build, with the singular for exactly 1: not_written(1, 2) gives
// "source.md: 1 error, 2 warnings: nothing written", and 0 takes the plural.
std::string not_written(int errors, int warnings = 0) {
    return "source.md: " + std::to_string(errors) + (errors == 1 ? " error, " : " errors, ") +
           std::to_string(warnings) + (warnings == 1 ? " warning" : " warnings") + ": nothing written";
}

// "w00 w01 ...": seventeen words fill a page line.
std::string words(int count) {
    std::string text;
    // The zero in front keeps each word three characters wide up to w99. Seventeen words with
    // their blanks are then 17 * 3 + 16 = 67 columns, and an eighteenth would make 71, past the 70
    // of a page line. From a count of 101 on, words grow to four characters and the sum no longer
    // holds.
    for (int i = 0; i < count; ++i) text += (i ? " w" : "w") + std::string(i < 10 ? "0" : "") + std::to_string(i);
    return text;
}

// The page lines that words(count) must come out as, numbered the same way so that the two can be
// compared. wrapped(30) is two lines, w00 to w16 and w17 to w29; a count of 0 gives no lines.
std::vector<std::string> wrapped(int count) {
    std::vector<std::string> lines;
    for (int first = 0; first < count; first += 17) {
        std::string line;
        for (int i = first; i < std::min(count, first + 17); ++i)
            line += (i > first ? " w" : "w") + std::string(i < 10 ? "0" : "") + std::to_string(i);
        lines.push_back(line);
    }
    return lines;
}

// Both ends are included, so items(1, 9) is nine lines. The same lines serve as source and as
// expected page, since a plain list is shown as typed.
std::vector<std::string> items(int first, int last, const std::string& indent = "") {
    std::vector<std::string> lines;
    for (int i = first; i <= last; ++i) lines.push_back(indent + "- item " + std::to_string(i));
    return lines;
}

// Ends each line, the last one too, with a line feed, so more source can be added straight behind
// it.
std::string source_lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += line + "\n";
    return text;
}

// A source that builds, with the page and the messages it must give. The fields are filled in
// order by the braces in the tests, so their order here matters.
struct page_case {
    const char* name;
    std::string text;                  // under one ## heading
    std::vector<std::string> page;     // the page file's lines
    std::vector<std::string> printed;  // every line printed
};

void expect_pages(const page_case& c) {
    SCOPED_TRACE(c.name);
    build_result r = build(page_source(c.text));
    EXPECT_EQ(r.printed, c.printed);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.files["page.txt"], dos_lines(c.page));
}

// A whole source judged by its messages alone. Status comes last and defaults to 1, so a case that
// fails the build leaves it out and one that only warns ends in 0.
struct message_case {
    const char* name;
    std::string source;
    std::vector<std::string> printed;
    int status = 1;
};

// Compares the whole list in order, so a message told twice, left out or out of place fails as
// surely as a wrong word. Messages are expected in the order of their places, errors and warnings
// mixed.
void expect_messages(const message_case& c) {
    SCOPED_TRACE(c.name);
    build_result r = build(c.source);
    EXPECT_EQ(r.printed, c.printed);
    EXPECT_EQ(r.status, c.status);
}

}  // namespace

// DOS paths and wildcards are text: a backslash goes only where the
// character behind it would be a mark and no word stands in front of it;
// * and _ are never marks.
TEST(BuilderText, WhatIsTypedReachesThePage) {
    // C++ halves the backslashes, so four here are two in the source. Lines that follow each other
    // join with one blank on the page, which shows that a backslash at a line's end neither breaks
    // the line nor swallows the blank. In the case of marks between blanks, \# and \* could be DOS
    // paths and pass unwarned; \> could not, since no path holds a >, and is warned about at
    // column 13.
    const page_case cases[] = {
        {"paths and wildcards", "COPY C:\\*.* A:\\\nC:\\_TEMP C:\\~BAK C:\\#OLD C:\\LT\\DL\\\nnext\n",
         {"COPY C:\\*.* A:\\ C:\\_TEMP C:\\~BAK C:\\#OLD C:\\LT\\DL\\ next"}, {built_one_page}},
        {"a path ends a line that goes on", "Go to C:\\\nand then DOS\\UTIL\\\nnow.\n",
         {"Go to C:\\ and then DOS\\UTIL\\ now."}, {built_one_page}},
        {"a backslash at the end of a line is text and breaks nothing", "type CD \\\nthen one\\\ntwo\n",
         {"type CD \\ then one\\ two"}, {built_one_page}},
        {"* and _ are never marks", "2*3*4 x_y_z *.* ** __ *stressed* **strong** _under_ (*in*) *Note:* ***\n",
         {"2*3*4 x_y_z *.* ** __ *stressed* **strong** _under_ (*in*) *Note:* ***"}, {built_one_page}},
        {"a backslash in front of a mark keeps the mark", "\\[not](link) \\<b> \\&amp;\n",
         {"[not](link) <b> &amp;"}, {built_one_page}},
        {"and so in front of what begins a block", "\\> not a quote\n\n\\+ not a list\n\n\\=\n",
         {"> not a quote", "", "+ not a list", "", "="}, {built_one_page}},
        {"where the word it begins could be a DOS path it stays, with a warning",
         "\\# not a heading\n\n\\- not a list\n\n\\***\n\nthe \\`tick`\n",
         {"\\# not a heading", "", "\\- not a list", "", "\\***", "", "the \\`tick`"},
         [] {
             std::vector<std::string> printed;
             for (auto [at, mark] : {std::pair{"5:1", "#"}, {"7:1", "-"}, {"9:1", "*"}, {"11:5", "`"}})
                 printed.push_back(std::string("source.md:") + at + ": warning: \\" + mark +
                                   " is kept as typed, backslash and all, as a DOS path from the root, and keeps the " +
                                   mark + " from being a mark; to show the " + mark + " alone and as no mark, write it "
                                   "as code, " + (mark == std::string("`") ? "`` ` ``" : "`" + std::string(mark) + "`"));
             // The 4 must match the number of pairs above.
             printed.push_back("source.md: 2 files, 1 page written to lib: 0 errors, 4 warnings");
             return printed;
         }()},
        {"where nothing is a mark the backslash stays",
         "1\\.5 \\[e] \\\\SERVER\\SHARE DEL \\*.BAK \\*stars\\* \\_x\\_\n\\__OLD__ \\-X-\n",
         {"1\\.5 \\[e] \\\\SERVER\\SHARE DEL \\*.BAK \\*stars\\* \\_x\\_ \\__OLD__ \\-X-"}, {built_one_page}},
        {"so does one in a word, with a warning where it would keep a mark",
         "1\\. not a list, nor C:\\[x](y)\n",
         {"1\\. not a list, nor C:\\[x](y)"},
         {"source.md:5:2: warning: 1\\. is kept as typed: behind a digit a backslash is DOS text; to begin the "
          "line with 1. and no list, write it as code, `1.`",
          "source.md:5:23: warning: \\[ is kept as typed, backslash and all: behind a character of a word a "
          "backslash is DOS text, as in C:\\[, and keeps the [ from being a mark; were it only to do that, put a "
          "blank in front of it",
          "source.md: 2 files, 1 page written to lib: 0 errors, 2 warnings"}},
        {"and a mark alone between blanks that no path holds is warned about", "a \\# b \\* c \\> d\n",
         {"a \\# b \\* c \\> d"},
         {"source.md:5:13: warning: \\> shows as typed, backslash and all: nothing here would read the > as a "
          "mark, so it needs no backslash",
          "source.md: 2 files, 1 page written to lib: 0 errors, 1 warning"}},
        // Read past the end of the item's empty text once.
        {"a mark alone on its line, ended by two blanks", "-   \n  next\n", {"- ", "  next"}, {built_one_page}},
        {"key names in angle brackets are text", "Press <Enter>, <Esc> or <F1> for <filename>.\n",
         {"Press <Enter>, <Esc> or <F1> for <filename>."}, {built_one_page}},
        {"close calls are kept and warned about", "C:\\\\DOS and <Del>\n",
         {"C:\\\\DOS and <Del>"},
         {"source.md:5:3: warning: \\\\ is kept as two backslashes: a backslash shows as typed unless a mark "
          "follows it, so one is enough",
          "source.md:5:13: warning: <Del> is kept as typed, as a key's name; were it HTML, write it in lower "
          "case, as HTML is, to leave it out",
          "source.md: 2 files, 1 page written to lib: 0 errors, 2 warnings"}},
    };
    for (const auto& c : cases) expect_pages(c);
}

// Markdown's blocks as readers read them: a block quote line for line,
// deeper as it nests, an HTML block's text without its tags, a comment
// left out, <pre> line for line, a line of = or - right under text a
// heading, a --- after a blank line still a page break.
TEST(BuilderText, BlocksAsReadersReadThem) {
    const std::string quote = "warning: a block quote: its > marks are left out and its lines indented; were the > "
                              "DOS's redirection, write \\> to keep it";
    // Each level of quote adds two columns, and "> back" returns to the outer level's two. In the
    // <pre> case the blanks in front of <b> stay while the tag goes, so the text keeps its column.
    const page_case cases[] = {
        {"block quotes, nested and in a list", "Text.\n\n> quoted\n> more\n>> deeper\n> back\n\n- > in a list\n",
         {"Text.", "", "  quoted", "  more", "    deeper", "  back", "", "- in a list"},
         {"source.md:7:1: " + quote, "source.md:12:3: " + quote,
          "source.md: 2 files, 1 page written to lib: 0 errors, 2 warnings"}},
        {"a comment is left out, and so are an HTML block's tags",
         "<!-- a note\nfor the authors -->\n<details>\n<summary>More</summary>\n\nInside.\n\n</details>\n",
         {"More", "", "Inside."},
         {"source.md:7:1: warning: HTML <details> left out, its text kept: TOPICPOP shows no HTML (told once for "
          "each tag)",
          "source.md:8:1: warning: HTML <summary> left out, its text kept: TOPICPOP shows no HTML (told once for "
          "each tag)",
          "source.md: 2 files, 1 page written to lib: 0 errors, 2 warnings"}},
        {"<pre> is kept line for line", "<pre>\n  one  two\n    <b>three</b>\n</pre>\n",
         {"  one  two", "    three"},
         {"source.md:5:1: warning: HTML <pre> left out, its text kept: TOPICPOP shows no HTML (told once for each tag)",
          "source.md:7:5: warning: HTML <b> left out, its text kept: TOPICPOP shows no HTML (told once for each tag)",
          "source.md: 2 files, 1 page written to lib: 0 errors, 2 warnings"}},
    };
    for (const auto& c : cases) expect_pages(c);

    // Under text, = makes a # heading and - a ## heading: here a topic of
    // the main menu beside Page.
    build_result r = build(page_source("Before.\n\n---\n\nAfter.\n\nUnder\n-----\n\nText.\n"));
    // The files are the main menu, page.txt and under.txt. The pages are the two of page.txt,
    // parted by the --- between blank lines, and the one of under.txt.
    EXPECT_EQ(r.printed, std::vector<std::string>{"source.md: 3 files, 3 pages written to lib: 0 errors, 0 warnings"});
    EXPECT_EQ(r.files["mainhelp.mnu"], dos_lines({".title:Help", "page.txt:Page", "under.txt:Under"}));
    EXPECT_EQ(r.files["page.txt"], dos_lines({"Before.", ".pg", "After."}));
    EXPECT_EQ(r.files["under.txt"], dos_lines({"Text."}));
    // The # heading has text of its own here, so it becomes a topic, title.txt, in front of A.
    // Help above had none and gave only the menu's title.
    r = build("Title\n=====\n\nText.\n\nA\n---\n\nA's.\n");
    EXPECT_EQ(r.files["mainhelp.mnu"], dos_lines({".title:Title", "title.txt:Title", "a.txt:A"}));
}

// The DOS text the authors' guide says needs nothing: in paragraphs and
// in a table's cells, each example reaches the page as typed, unwarned.
TEST(BuilderText, TheGuidesDosTextNeedsNothing) {
    // The examples are read from the guide itself, so one added there is tested without a change
    // here.
    std::string guide = file_text(SOURCE_DIR "/docs/authoring.md");
    // Must match the guide's wording and the blank line after it to the letter, as the examples
    // are taken to begin right behind it.
    const std::string front = "So DOS text needs nothing:\n\n";
    size_t start = guide.find(front);
    // Has to stop the test: with npos the sum below would wrap round and the loop would read from
    // the wrong place.
    ASSERT_NE(start, std::string::npos);
    std::vector<std::string> examples;
    // Takes the lines indented by four blanks and ends at the first that is not, a blank line
    // included.
    for (size_t at = start + front.size(); guide.compare(at, 4, "    ") == 0;) {
        size_t end = guide.find('\n', at);
        std::string line = guide.substr(at + 4, end - at - 4);
        // Examples side by side on a line are parted by two blanks or more, while a single blank
        // belongs to the example: "DIR *.*  C:\DOS" gives "DIR *.*" and "C:\DOS". Blanks at the
        // end of the line make from npos, which ends the loop without adding an empty example.
        for (size_t from = 0; from < line.size();) {
            size_t gap = line.find("  ", from);
            if (gap == std::string::npos) gap = line.size();
            examples.push_back(line.substr(from, gap - from));
            from = line.find_first_not_of(' ', gap);
        }
        at = end + 1;
    }
    // Without this, a guide whose examples were no longer found would leave the loops below
    // nothing to check, and the test would pass.
    ASSERT_GT(examples.size(), 10u);
    std::string paragraphs, table = "# Help\n\n## Page\n\n| Example |\n|---|\n";
    for (const auto& example : examples) {
        // The blank line makes each example a paragraph of its own; otherwise they would join into
        // one text and none would match whole.
        paragraphs += example + "\n\n";
        table += "| " + in_cell(example) + " |\n";
    }
    for (const auto& source : {"# Help\n\n## Page\n\n" + paragraphs, table}) {
        builder_reading r = read_in_process(source);
        audit_text(r.lines, r.shown, r.found);
        // The message behind << is evaluated only when the check fails, so front() is not called
        // on an empty list.
        EXPECT_TRUE(r.found.found.empty()) << r.found.found.front().message;
        std::set<std::string> shown;
        // Works on a copy, so r.shown keeps its blanks. Blanks at the end are cut because the
        // examples have none there, and the set is then searched for whole texts: an example
        // inside a longer text does not count.
        for (auto text : r.shown) {
            while (!text.bytes.empty() && text.bytes.back() == ' ') text.bytes.pop_back();
            shown.insert(text.bytes);
        }
        for (const auto& example : examples) EXPECT_TRUE(shown.count(example)) << example << " in\n" << source;
    }
}

// Entities, HTML's tags and struck-out text as readers read them: an
// entity becomes its character, a tag goes and its text stays (<br> a
// line break), told once a tag; a key's name in capitals and one tilde
// are DOS text; a link's address out of the document is shown behind its
// text, and the summary counts the others left out.
TEST(BuilderText, InlineMarkdownAsReadersReadIt) {
    // Builds the warning for one tag at one place. A case lists it once for each tag name, so the
    // second <b> in the HTML case has no entry.
    auto html = [](const std::string& at, const std::string& tag) {
        return "source.md:" + at + ": warning: HTML <" + tag + "> left out, its text kept: TOPICPOP shows no HTML (told "
                                                              "once for each tag)";
    };
    // In the links case the summary counts what the page does not show: the addresses of the Keys
    // link and of the link around the ci image, and those of the two images. The link whose text
    // is its own address counts as shown. In the entities case three spellings give one character,
    // so only the first, at column 12, is warned about, and the unknown &foo; stays as typed.
    const page_case cases[] = {
        {"entities", "AT&T &amp; &copy; &#169; &#xA9; & more &foo; and &lt;Esc&gt;\n",
         {"AT&T & (c) (c) (c) & more &foo; and <Esc>"},
         {"source.md:5:12: warning: U+00A9 \xC2\xA9 has no character in the IBM PC set: written as \"(c)\" (told once "
          "for each character)",
          "source.md: 2 files, 1 page written to lib: 0 errors, 1 warning"}},
        {"HTML, each tag told once", "<b>bold</b> <br/> <a href=\"x\">y</a> <!-- note --> <b>again</b>\n\n| <i>c</i> |\n|---|\n",
         {"bold", "y again", "", "c", "-"},
         {html("5:1", "b"), html("5:13", "br"), html("5:19", "a"), html("7:3", "i"),
          "source.md: 2 files, 1 page written to lib: 0 errors, 4 warnings"}},
        {"struck-out text keeps its words, one tilde is DOS text", "~~old~~ new, PROGRA~1, ~one~ and C:\\~BAK~~\n",
         {"old new, PROGRA~1, ~one~ and C:\\~BAK~~"}, {built_one_page}},
        {"links, images, definitions and footnotes",
         "[Keys](keys.txt), [the site](https://x.org/a), [https://x.org](https://x.org), "
         "![Logo](logo.png), [![ci](b.svg)](https://ci.x.org) and [the FAQ][faq][^1].\n\n[faq]: http://x.org/faq\n\n"
         "- [ ] open\n- [x] done\n\n[^1]: A note.\n",
         {"Keys, the site <https://x.org/a>, https://x.org, Logo, ci and the FAQ", "<http://x.org/faq>[^1].", "",
          "- [ ] open", "- [x] done", "", "[^1]: A note."},
         {"source.md: 2 files, 1 page written to lib: 0 errors, 0 warnings; the addresses of 2 links and 2 images left "
          "out"}},
    };
    for (const auto& c : cases) expect_pages(c);
    // Entities are read in headings too, so the menu's title must show the character and not its
    // spelling.
    build_result r = build("# Help &amp; more\n\n## Page\n\nText.\n");
    EXPECT_EQ(r.files["mainhelp.mnu"], dos_lines({".title:Help & more", "page.txt:Page"}));
}

// A list is one block for the paging rules, a parent item stays with its
// first child, a lead-in ending in a colon with what it leads to, and code
// never begins a page with its blank lines.
TEST(BuilderText, BlocksKeepTogetherOnPages) {
    // The sums rest on a page of ten lines. words(30) is two lines; with a blank and nine items
    // that makes twelve, so the list moves whole. words(80) is five; a blank and three items make
    // nine, the parent would be the tenth and its child on the next page, so the parent moves too.
    // words(50) is three; blank, lead-in, blank and a table of five lines make eleven. words(90)
    // is six; a blank and four lines of code make eleven, and the code's blank lines go at the
    // break.
    const page_case cases[] = {
        {"a list that fits a page starts the next rather than leave an item behind",
         words(30) + "\n\n" + source_lines(items(1, 9)), joined({wrapped(30), {".pg"}, items(1, 9)}),
         {"source.md: 2 files, 2 pages written to lib: 0 errors, 0 warnings"}},
        {"a longer list leaves not its last item alone on a page", source_lines(items(1, 11)),
         joined({items(1, 9), {".pg"}, items(10, 11)}),
         {"source.md: 2 files, 2 pages written to lib: 0 errors, 0 warnings"}},
        {"a parent item stays with its first child",
         words(80) + "\n\n" + source_lines(joined({items(1, 3), {"- parent", "  - child a", "  - child b"}, items(5, 11)})),
         joined({wrapped(80), {""}, items(1, 3), {".pg", "- parent", "  - child a", "  - child b"}, items(5, 11)}),
         {"source.md: 2 files, 2 pages written to lib: 0 errors, 0 warnings"}},
        {"and so do the parents it is the first child of",
         words(80) + "\n\n" + source_lines(joined({items(1, 2), {"- a", "  - b", "    - c"}, items(5, 11)})),
         joined({wrapped(80), {""}, items(1, 2), {".pg", "- a", "  - b", "    - c"}, items(5, 11)}),
         {"source.md: 2 files, 2 pages written to lib: 0 errors, 0 warnings"}},
        {"a lead-in stays with its table", words(50) + "\n\nEach entry has these fields:\n\n| A | B |\n|---|---|\n" +
                                               "| 1 | x |\n| 2 | y |\n| 3 | z |\n",
         joined({wrapped(50), {".pg", "Each entry has these fields:", "", "A  B", "-  -", "1  x", "2  y", "3  z"}}),
         {"source.md: 2 files, 2 pages written to lib: 0 errors, 0 warnings"}},
        {"and with its list", words(80) + "\n\nThe keys:\n\n" + source_lines(items(1, 5)),
         joined({wrapped(80), {".pg", "The keys:", ""}, items(1, 5)}),
         {"source.md: 2 files, 2 pages written to lib: 0 errors, 0 warnings"}},
        {"code's blank lines in front are spacing where a page does not begin",
         words(17) + "\n\n```\n\n\ncode 1\n```\n", joined({wrapped(17), {"", "", "", "code 1"}}), {built_one_page}},
        {"and left out where one does", words(90) + "\n\n```\n\n\ncode 1\ncode 2\n```\n",
         joined({wrapped(90), {".pg", "code 1", "code 2"}}),
         {"source.md: 2 files, 2 pages written to lib: 0 errors, 0 warnings"}},
        {"or at the top of the topic", "```\n\ncode 1\n```\n", {"code 1"}, {built_one_page}},
        {"nor with a blank line inside it", "```\n" + source_lines(numbered_lines(1, 10)) + "\n" +
                                                source_lines(numbered_lines(12, 14)) + "```\n",
         joined({numbered_lines(1, 9), {".pg", "line 10", ""}, numbered_lines(12, 14)}),
         {"source.md: 2 files, 2 pages written to lib: 0 errors, 0 warnings"}},
    };
    for (const auto& c : cases) expect_pages(c);
}

// Each error once, at its place, whatever else is wrong.
TEST(BuilderText, MessagesNameWhatIsWrongOnce) {
    // 9000 is a multiple of eight, so the tab behind it fills eight columns to 9008 and the b
    // makes the 9009 of the warning. Places count a tab as one character instead: 9000 letters,
    // the tab and the b put the error at 9003.
    const std::string long_line(9000, 'a');
    const message_case cases[] = {
        {"a tab far into a long line", page_source("```\n" + long_line + "\tb\xF0\x9F\x98\x80\n```\n"),
         {"source.md:6:1: warning: topic \"Page\" is longer than five pages: it goes on in \"Page (2)\" to "
          "\"Page (3)\", after it in its menu",
          "source.md:6:71: warning: code line is 9009 columns wide, more than the 70 of a page line: wrapped, its "
          "rest behind \xC2\xBB (told once a block)",
          "source.md:6:9003: error: U+1F600 \xF0\x9F\x98\x80 has no character in the IBM PC set (code page 437)",
          not_written(1, 2)}},
        {"a tab past 65,535 columns", page_source("```\n" + std::string(70000, 'a') + "\tb\n```\n"),
         {"source.md:3:4: warning: the main menu would hold 21 topics, more than five: they are grouped in order "
          "into menus of up to five",
          "source.md:6:1: warning: topic \"Page\" is longer than five pages: it goes on in \"Page (2)\" to "
          "\"Page (21)\", after it in its menu",
          "source.md:6:71: warning: code line is 70009 columns wide, more than the 70 of a page line: wrapped, its "
          "rest behind \xC2\xBB (told once a block)",
          "source.md: 27 files, 103 pages written to lib: 0 errors, 3 warnings; 21 topics grouped into 5 menus"},
         0},
        {"UTF-16 by its byte-order mark", std::string("\xFF\xFE#\0 \0H\0\n\0", 10),
         {"source.md:1:1: error: the source is UTF-16, by its byte-order mark: save it as UTF-8", not_written(1)}},
        {"UTF-16 without one", std::string("#\0 \0H\0\n\0\n\0#\0#\0 \0P\0\n\0", 20),
         {"source.md:1:1: error: the source is UTF-16, by the NUL bytes between its characters: save it as UTF-8",
          not_written(1)}},
        {"lines ending in CR alone", "# Help\r\r## Page\r\rText.\r",
         {"source.md:1:1: error: the source's lines end in CR alone: save it with LF or CR LF line ends",
          not_written(1)}},
        {"most of them", "# Help\r\r## Page\r\rText.\nMore.\r",
         {"source.md:1:1: error: the source's lines end in CR alone: save it with LF or CR LF line ends",
          not_written(1)}},
        {"a given name in UTF-8", "## A {#caf\xC3\xA9.txt}\n\nA.\n\n## B {#caf\xC3\xA9.txt}\n\nB.\n",
         {"source.md:5:6: error: \"caf\xC3\xA9.txt\" is already the name of \"A\" at line 1", not_written(1)}},
        {"a list nested too deep",
         page_source([] {
             std::string list;
             for (int depth = 0; depth < 40; ++depth) list += std::string(size_t(depth) * 2, ' ') + "- item\n";
             return list;
         }()),
         {"source.md:38:69: error: list is nested too deep for the page: this item's text begins at column 69 of "
          "the 70, which leaves 2 columns for a word of 4",
          not_written(1)}},
        {"a title too long, with a table below",
         "# " + std::string(61, 'x') + "\n\n## Page\n\n| a | b |\n|---|---|\n| c | d |\n",
         {"source.md:1:3: warning: title is 61 characters: the main menu shows the first 55, \"" +
              std::string(55, 'x') + "\", and its first page the whole title",
          "source.md: 3 files, 2 pages written to lib: 0 errors, 1 warning"},
         0},
        {"limits, structure and empty pages in one run",
         "# " + std::string(56, 'x') + "\n\n## One\n\n## " + std::string(51, 'y') +
             "\n\nB.\n\n## Three\nC.\n## Four\nD.\n## Five\nE.\n## Six\nF.\n",
         {"source.md:1:3: warning: title is 56 characters: the main menu shows the first 55, \"" +
              std::string(55, 'x') + "\", and its first page the whole title",
          "source.md:3:4: error: empty file: TOPICPOP shows an empty page",
          "source.md:5:4: warning: topic text is 51 columns: the menu shows the first 50, \"" + std::string(50, 'y') +
              "\", and its page the whole heading",
          "source.md:13:4: warning: the main menu would hold 7 topics, more than five: they are grouped in order "
          "into menus of up to five",
          not_written(1, 3)}},
    };
    for (const auto& c : cases) expect_messages(c);
}

// A made name is the heading's first word that says what it is about, in
// plain letters, of three letters or more where one is.
TEST(BuilderText, MadeNamesSayTheTopic) {
    // The literals are split after \x9C because a hex escape takes in every hex digit behind it,
    // and the b and e of "berblick" are hex digits.
    build_result r = build("## The dialing queue\n\nA.\n\n## The command line\n\nB.\n\n## \xC3\x9C" "berblick\n\nC.\n\n"
                           "## A la carte: \xC3\xA9t\xC3\xA9\n\nD.\n\n## Batch\n\n### The\n\nE.\n\n"
                           "### FOR %%V IN (set) DO command\n\nF.\n\n### /W of DIR\n\nG.\n\n### %1 or %2\n\nH.\n");
    EXPECT_EQ(r.status, 0);
    // Names are cut to eight letters, so the third ends in "uberblic", its accent dropped, while
    // the menu text keeps the accent as a code page 437 byte. No # heading stands in the source,
    // so the menu has no .title line.
    EXPECT_EQ(r.files["mainhelp.mnu"], dos_lines({"dialing.txt:The dialing queue", "command.txt:The command line",
                                                  "uberblic.txt:\x9A" "berblick", "carte.txt:A la carte: \x82t\x82",
                                                  "batch.mnu:Batch"}));
    // Batch has headings below it and so becomes a menu of its own. "The" alone keeps its only
    // word as a name, and "%1 or %2" has no word of three letters that names a topic, so it falls
    // back to 1.
    EXPECT_EQ(r.files["batch.mnu"], dos_lines({".title:Batch", "the.txt:The", "set.txt:FOR %%V IN (set) DO command",
                                               "dir.txt:/W of DIR", "1.txt:%1 or %2"}));
}
