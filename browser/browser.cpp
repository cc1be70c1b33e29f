// Placeholder until the browser is built.
#include "browser/browser.h"

char page_title[page_title_size];
uint16_t viewing_page = 0;
uint16_t at_main_menu = 0;
uint16_t first_activation = 1;

void browse_help() {}
void open_topic(const char*) {}
void draw_menu() {}
void draw_page() {}
