// The PC model's drive C: with an author's folder as C:\HELP.
#include "tools/common/help_drive.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/model/host_pc.h"
#include "screen/screen.h"
#include "startup/start_up.h"

namespace {

// Kept as plain text so that a signal handler can remove them.
char drive_folder[4096];
char link_path[4096];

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
    std::string drive = (fs::temp_directory_path() / "topicpop-drive-XXXXXX").string();
    if (drive.size() + 6 >= sizeof drive_folder || !mkdtemp(drive.data())) {
        error = "cannot make a temporary folder for drive C:";
        return false;
    }
    std::strcpy(drive_folder, drive.c_str());
    std::string link = drive + "/HELP";
    std::strcpy(link_path, link.c_str());
    // A link rather than a copy: the model then reads the author's own files.
    fs::create_directory_symlink(fs::absolute(folder), link, ec);
    if (ec) {
        error = "cannot link " + folder.string() + " into drive C: (" + ec.message() + ")";
        unmount_help_folder();
        return false;
    }
    host_pc.reset();
    host_pc.drive_root = drive;
    return true;
}

void unmount_help_folder() {
    if (link_path[0]) unlink(link_path);
    if (drive_folder[0]) rmdir(drive_folder);
    link_path[0] = drive_folder[0] = '\0';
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
