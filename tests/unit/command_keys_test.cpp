// Command keys: the mapping of key words to codes and the menus they load.
#include <gtest/gtest.h>

#include <cstring>

#include "browser/command_keys.h"
#include "helpfiles/help_path.h"
#include "helpfiles/menu_file.h"
#include "platform/model/host_pc.h"

namespace {

struct key_case {
    uint16_t key_word;
    uint16_t mode;
    uint16_t code;
    const char* loads;  // the menu read, or nullptr
};

// Each navigation target names a different menu, so the one loaded shows
// which name the key used.
void set_up_library() {
    host_pc.reset();
    host_pc.drive_root = FIXTURE_DIR "/library";
    std::strcpy(help_files.help_path, "C:\\");
    help_files.file_slot = 3;
    std::strcpy(help_files.home_name, "sub.mnu");
    std::strcpy(help_files.previous_name, "deep.mnu");
    // Home must load even when its menu is already shown.
    std::strcpy(menu_tables.current_name, "sub.mnu");
}

}  // namespace

TEST(CommandKeys, MapsKeysAndLoadsTheirMenus) {
    const key_case cases[] = {
        {0x011B, menu_mode, 27, nullptr},   // Esc
        {0x011B, page_mode, 27, nullptr},
        {0x1A1B, menu_mode, 27, nullptr},   // Ctrl+[ delivers 1Bh too
        {0x3B00, menu_mode, 0x3B, nullptr},  // F1
        {0x3F00, menu_mode, 0x3F, nullptr},  // F5
        {0x3B00, page_mode, 0x3B, "sub.mnu"},
        {0x0231, menu_mode, 0x3B, nullptr},  // top-row 1
        {0x0433, menu_mode, 0x3D, nullptr},  // top-row 3
        {0x0433, page_mode, 0x3D, "sub.mnu"},
        {0x0635, menu_mode, 0x3F, nullptr},  // top-row 5
        {0x0736, menu_mode, 0, nullptr},     // top-row 6..9 and 0
        {0x0A39, page_mode, 0, nullptr},
        {0x0B30, menu_mode, 0, nullptr},
        {0x0B30, page_mode, 0, nullptr},
        {0x0423, menu_mode, 0, nullptr},     // Shift+3 delivers "#"
        {0x4737, menu_mode, 0, nullptr},     // keypad 7 with NumLock is not Home
        {0x5230, menu_mode, 0x3B, nullptr},  // keypad 0: scan 52h maps onto F1
        {0x4700, menu_mode, 0x47, "sub.mnu"},  // Home
        {0x4700, page_mode, 0x47, "sub.mnu"},
        {0x4B00, menu_mode, 0x4B, "mainhelp.mnu"},  // Left
        {0x4B00, page_mode, 0x4B, "mainhelp.mnu"},
        {0x4D00, menu_mode, 0x4D, "deep.mnu"},  // Right
        {0x4D00, page_mode, 0x4D, "deep.mnu"},
        {0x7700, menu_mode, 0x77, nullptr},  // Ctrl+Home
        {0x7700, page_mode, 0, nullptr},
        {0x4900, menu_mode, 0x49, nullptr},  // PgUp
        {0x5100, menu_mode, 0x51, nullptr},  // PgDn
        {0x4900, page_mode, 0x49, nullptr},
        {0x5100, page_mode, 0x51, nullptr},
        {0x4000, menu_mode, 0, nullptr},  // F6
        {0x4000, page_mode, 0, nullptr},
        {0x1C0D, menu_mode, 0, nullptr},  // Enter
    };
    for (const auto& c : cases) {
        set_up_library();
        host_pc.type_key(c.key_word);
        EXPECT_EQ(get_command_key(c.mode), c.code) << std::hex << c.key_word << " mode " << c.mode;
        EXPECT_EQ(host_pc.dos_calls[0x3D], c.loads ? 1u : 0u) << std::hex << c.key_word;
        if (c.loads) EXPECT_STREQ(menu_tables.current_name, c.loads) << std::hex << c.key_word;
        EXPECT_TRUE(host_pc.key_buffer.empty());
    }
}
