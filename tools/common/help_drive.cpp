// The PC model's drive C: with an author's folder as C:\HELP.
#include "tools/common/help_drive.h"

#include <cstring>

#include "platform/model/host_pc.h"
#include "screen/screen.h"
#include "startup/start_up.h"

namespace {

void type_text(const char* text) {
    while (*text) tty_char(*text++);
}

}  // namespace

bool mount_help_folder(const std::filesystem::path& folder, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        error = folder.string() + " is not a folder";
        return false;
    }
    host_pc.reset();
    // Drive C: holds nothing but its one folder.
    host_pc.drive_root.clear();
    host_pc.mounted_folders = {{std::string(help_directory + 2), fs::absolute(folder, ec)}};
    return true;
}

void start_topicpop() {
    static char program[] = "TOPICPOP";
    static char argument[sizeof help_directory];
    std::strcpy(argument, help_directory);
    char* arguments[] = {program, argument, nullptr};
    type_text("C:\\>TOPICPOP ");
    type_text(help_directory);
    start_up(2, arguments);
    type_text("C:\\>");
}
