// Placeholder until the command keys are built.
#include "browser/command_keys.h"

file_name main_menu_name;

uint16_t get_command_key(uint16_t) { return key_escape; }
