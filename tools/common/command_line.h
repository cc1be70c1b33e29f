// The tools' command lines: named options and one FOLDER, with what is wrong
// returned rather than printed.
#pragma once

#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct option_spec {
    std::string_view name;  // with its dashes: "--keys"
    bool takes_value = false;
};

struct command_line {
    std::vector<std::pair<std::string, std::string>> options;  // name and value, in the order given
    std::string folder;
    std::string error;  // what is wrong, as the message says it; empty when nothing is

    bool has(std::string_view name) const;
    // Every value given to the option, in order.
    std::vector<std::string> values(std::string_view name) const;
};

// Options may stand anywhere; "--" ends them, so a FOLDER may begin with a dash.
// Stops at the first fault: "unknown option --bogus", "only one FOLDER",
// "--keys needs a value". No FOLDER is no error here: --help needs none.
command_line parse_command_line(int argc, const char* const argv[], std::span<const option_spec> known);

// "tool: error", then the usage text; the status a usage error ends with.
int report_usage_error(std::ostream& out, std::string_view tool, std::string_view error, std::string_view usage);
constexpr int usage_status = 2;
