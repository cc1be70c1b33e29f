// The one table of what the builder takes off the author's text, as the
// authors' guide quotes it.
#include <gtest/gtest.h>

#include <string>

#include "tool_run.h"
#include "tools/builder/text_changes.h"

namespace {

// Text as code in a cell of a Markdown table.
std::string code_cell(std::string_view text) {
    std::string escaped = in_cell(std::string(text));
    return text.find('`') != std::string_view::npos ? "`` " + escaped + " ``" : "`" + escaped + "`";
}

}  // namespace

TEST(TextChanges, TheGuideQuotesTheTable) {
    std::string table = "| Typed | On the page | What goes or changes |\n|---|---|---|\n";
    for (const auto& rule : text_change_rules)
        table += "| " + code_cell(rule.typed) + " | " + (rule.shown.empty() ? "nothing" : code_cell(rule.shown)) +
                 " | " + std::string(rule.what) + " |\n";
    std::string guide = file_text(SOURCE_DIR "/docs/authoring.md");
    EXPECT_NE(guide.find("\n\n" + table + "\n"), std::string::npos)
        << "docs/authoring.md should quote tools/builder/text_changes.h as:\n\n" << table;
}
