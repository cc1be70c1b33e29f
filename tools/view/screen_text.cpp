// The model's text screen as UTF-8 text.
#include "tools/view/screen_text.h"

#include "platform/model/host_pc.h"
#include "tools/common/cp437.h"

// Turns the model's character cells, without their attributes, into UTF-8 row by row and joins the
// trimmed rows.
std::string screen_row_text(int row) {
    std::string text;
    size_t kept = 0;
    for (int column = 0; column < screen_columns; ++column) {
        char32_t glyph = cp437_glyph(host_pc.char_at(row, column));
        text += utf8_of(glyph);
        // A length in bytes, not columns, since one glyph can take several.
        if (glyph != U' ') kept = text.size();
    }
    text.resize(kept);
    return text;
}

std::string screen_text() {
    std::string all;
    // A blank row still adds its newline, so line numbers match screen rows.
    for (int row = 0; row < screen_rows; ++row) all += screen_row_text(row) + "\n";
    return all;
}
