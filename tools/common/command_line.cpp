// The tools' command lines: named options and one FOLDER.
#include "tools/common/command_line.h"

// Options without a value are stored with an empty one, so presence is judged by the name alone.
bool command_line::has(std::string_view name) const {
    for (const auto& [option, value] : options)
        if (option == name) return true;
    return false;
}

std::vector<std::string> command_line::values(std::string_view name) const {
    std::vector<std::string> found;
    for (const auto& [option, value] : options)
        if (option == name) found.push_back(value);
    return found;
}

// The loop starts at 1 to pass over the program's name and ends once error is set, so the first
// fault is the one reported.
command_line parse_command_line(int argc, const char* const argv[], std::span<const option_spec> known) {
    command_line line;
    bool options_ended = false;
    for (int i = 1; i < argc && line.error.empty(); ++i) {
        std::string_view arg = argv[i];
        if (!options_ended && arg == "--") {
            options_ended = true;
        } else if (!options_ended && arg.starts_with('-')) {
            // The whole argument must equal a listed name, so "--keys=F1" is an unknown option,
            // and so is a lone "-". The next argument is taken as a value whatever it looks like:
            // in "--keys --dump", "--dump" is the value.
            const option_spec* option = nullptr;
            for (const option_spec& s : known)
                if (s.name == arg) option = &s;
            if (!option)
                line.error = "unknown option " + std::string(arg);
            else if (!option->takes_value)
                line.options.emplace_back(arg, "");
            else if (i + 1 < argc)
                line.options.emplace_back(arg, argv[++i]);
            else
                line.error = std::string(arg) + " needs a value";
        } else if (!line.folder.empty()) {
            line.error = "only one FOLDER";
        } else {
            line.folder = arg;
        }
    }
    return line;
}

// Returns the status so that a caller can print and leave in one statement.
int report_usage_error(std::ostream& out, std::string_view tool, std::string_view error, std::string_view usage) {
    out << tool << ": " << error << '\n' << usage;
    return usage_status;
}
