// What the builder takes off the author's text, or shows otherwise: every
// kind in one table, which the authors' guide quotes row for row.
//
// The reading records each character it leaves off or shows otherwise, at
// its place and with its kind, where it decides to (diagnostics::changed).
// The audit (text_audit.h) then holds every other character of the source
// to reaching a page or a menu as typed. A new kind is one row here and the
// line of the reading that records it; nothing else needs to know of it.
#pragma once

#include <cstdint>
#include <iterator>
#include <string_view>

enum class text_change : uint8_t {
    heading_mark,
    file_name,
    fence,
    page_break,
    table_pipe,
    table_rule,
    cell_left_out,
    escape,
    code_span,
    link,
    address_brackets,
    typographic,
    plain_form,
    underline,
    quote_mark,
    html,
    entity,
    link_definition,
    strikethrough,
};

struct text_change_rule {
    text_change kind;
    std::string_view typed;  // an example as typed
    std::string_view shown;  // what a page or menu shows of it; empty for nothing
    std::string_view what;   // what goes or changes, and where
};

// Only what no DOS text could mean: everything else reaches the page as typed.
inline constexpr text_change_rule text_change_rules[] = {
    {text_change::heading_mark, "## Paper ##", "Paper", "a heading's # marks, and a closing run of them behind a blank"},
    {text_change::file_name, "## Paper {#paper.txt}", "Paper", "a file name given behind a heading, which names its file"},
    {text_change::fence, "```", "", "the lines that open and close fenced code, with what follows the opening fence"},
    {text_change::page_break, "---", "", "a line of three or more -, * or _ alone, with blanks or none between: a page break"},
    {text_change::table_pipe, "| A | B |", "A  B", "a table's pipes, which part its cells"},
    {text_change::table_rule, "|---|--:|", "", "a table's row of dashes, which the page shows as a rule of the columns' widths"},
    {text_change::cell_left_out, "| A | B | C |", "A  B", "a row's cells beyond its head's, with a warning"},
    {text_change::escape, "\\> Not a quote", "> Not a quote",
     "a backslash that keeps the character behind it from beginning a block at the start of a line, or from "
     "being a mark (a backtick, a bracket, !, < or &, and a pipe in a table), where it begins a word that no "
     "DOS path could be"},
    {text_change::code_span, "`DIR /W`", "DIR /W",
     "the backticks around code, when the first stands behind a blank, a [, < or \" or nothing, and the last "
     "has no character of a word behind it"},
    {text_change::link, "[the keys](keys.txt)", "the keys",
     "a link's brackets, label and address, but an address out of the document, http:// or mailto:, which "
     "shows behind the text in angle brackets; an image's ! and address, its description kept"},
    {text_change::address_brackets, "<http://x.org>", "http://x.org", "the angle brackets around an address"},
    {text_change::typographic, "\xE2\x80\x98" "a\xE2\x80\x99 \xE2\x80\x94 \xE2\x80\xA6", "'a' -- ...",
     "typographic quotes, dashes and the ellipsis, which become their ASCII forms"},
    {text_change::plain_form, "\xC2\xA9 \xE2\x84\xA2 \xE2\x8C\x98", "(c) TM Cmd",
     "a character the PC set lacks, which becomes its plain form, with a warning once a character"},
    {text_change::underline, "-----", "", "a line of = or - right under text, which makes the text a heading"},
    {text_change::quote_mark, "> Note", "Note", "a block quote's > marks; its lines are indented instead"},
    {text_change::html, "<kbd>Esc</kbd><!-- x -->", "Esc",
     "HTML: a comment, and the tags of HTML's own elements, their text kept (an image's tag gives its "
     "description), with a warning once a tag"},
    {text_change::entity, "AT&amp;T", "AT&T", "an entity, which becomes the character it names"},
    {text_change::link_definition, "[home]: http://x.org", "",
     "a link's definition, which readers show nowhere; the links that name it keep their text"},
    {text_change::strikethrough, "~~old~~ new", "old new", "the pairs of tildes around struck-out words"},
};

constexpr const text_change_rule& rule_of(text_change kind) { return text_change_rules[size_t(kind)]; }

static_assert([] {
    for (size_t k = 0; k < std::size(text_change_rules); ++k)
        if (size_t(text_change_rules[k].kind) != k) return false;
    return true;
}(), "text_change_rules lists the kinds in their order");
