// Placeholder until the window is built.
#include "screen/window.h"

uint16_t window_open = 0;
uint16_t window_top = 0, window_left = 0, window_bottom = 0, window_right = 0;
uint16_t window_cursor = 0;
uint8_t window_save[window_save_bytes];

void open_window(int, int, int, int) {}
void close_window() {}
void draw_hline(int, int, int) {}
void draw_vline(int, int, int) {}
void draw_box(int, int, int, int) {}
void save_region(uint8_t*, int, int, int, int) {}
void hide_cursor() {}
void restore_cursor() {}
