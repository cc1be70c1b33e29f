// Placeholder until page files are built.
#include "helpfiles/page_file.h"

int16_t page_number = 0;
int32_t page_starts[page_start_count];

void start_page_file(const char*) {}
void next_page(const char*) {}
void previous_page(const char*) {}
bool has_next_page() { return false; }
bool has_previous_page() { return false; }
