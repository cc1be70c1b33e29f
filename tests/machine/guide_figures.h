// The figures tables of docs/developing.md's "## Figures" section: each row
// found by the label that starts its line, held to the benchmark's figure or
// written with it.
#pragma once

#include <string>
#include <vector>

// A row of one of the guide's tables: the line that starts with the label
// must start with the figure too, or end with it.
struct figure_row {
    std::string label;  // "| resident code"
    std::string figure;
    bool at_end = false;  // "| 3,640 |" closes the row
};

struct figures_fault {
    int line;  // from 1; 0 when the section has no line for it
    std::string message;
};

// Each row whose figure differs, that is missing or stands twice, and each
// row of the section's tables that no figure names.
std::vector<figures_fault> figures_faults(const std::string& guide, const std::vector<figure_row>& rows);

// Writes each row's figure over the one there, the rest of each line and
// of the text as it was, and counts the rows changed. With any fault of
// figures_faults but a figure that differs, or a row whose words differ from
// the figure's, the faults, and the guide as it was.
std::vector<figures_fault> write_figures(std::string& guide, const std::vector<figure_row>& rows, int& changed);
