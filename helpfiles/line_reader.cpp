// Placeholder until the line reader is built.
#include "helpfiles/line_reader.h"

uint16_t unread_count = 0;

uint16_t open_help_file(const char*) { return 0; }
uint16_t dos_open_read(const char*) { return 0; }
char* read_line(char*, uint16_t, uint16_t) { return nullptr; }
uint16_t dos_seek(uint16_t, int32_t, uint8_t) { return 0; }
int32_t logical_tell(uint16_t) { return 0; }
uint16_t dos_close(uint16_t) { return 0; }
void expand_tabs(char* destination, const char*, uint16_t) { *destination = 0; }
