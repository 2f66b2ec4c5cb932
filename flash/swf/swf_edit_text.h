// Text fields as DefineEditText stores them: the text, its box, font, size, colour and layout. A
// field drawn with the movie's glyph outlines is laid out here; one in a device font is handed to
// the host as a DeviceText (the host draws it with the system's fonts into a coverage picture).
// Portable.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "flash/swf/swf_file.h"
#include "flash/swf/swf_reader.h"

namespace flash::swf {

enum class TextAlign { kLeft = 0, kRight = 1, kCenter = 2, kJustify = 3 };

struct EditText {
    Rect bounds;       // twips, in the field's own space
    std::string text;  // UTF-8 in movies of version 6 on; older ones hold the system's code page
    bool utf8 = true;
    uint16_t font = 0;
    bool hasFont = false;
    double height = 240;  // twips
    Rgba color;
    TextAlign align = TextAlign::kLeft;
    double leftMargin = 0, rightMargin = 0, indent = 0, leading = 0;  // twips
    bool multiline = false, wordWrap = false, password = false, border = false, outlines = false;
};

// DefineEditText of a movie of `version`: false when it gives no field.
bool ReadEditText(const Tag& t, int version, uint16_t& id, EditText& out);

// The text an HTML field shows: tags dropped (<br> and the end of a paragraph break the line),
// character references decoded.
std::string HtmlToText(const std::string& html);

// The code points of UTF-8 text (a damaged byte stands for itself).
std::u32string Utf8Codes(const std::string& s);

// A field in a device font, in canvas pixels, for the host to draw.
struct DeviceText {
    std::string text;  // as the field holds it (see EditText::utf8); password fields hold asterisks
    bool utf8 = true;
    std::string font;  // the movie's font name ("_sans", "_serif", "_typewriter" or a family), may be empty
    bool bold = false, italic = false;
    double size = 12;  // em height, pixels
    double leading = 0;
    int width = 0, height = 0;  // the area inside the field's gutter
    TextAlign align = TextAlign::kLeft;
    bool multiline = false, wordWrap = false;
};

// Draws `text` as coverage (0..255, width x height, rows top-down); false: nothing drawn.
using DeviceTextRasterizer = std::function<bool(const DeviceText& text, std::vector<uint8_t>& coverage)>;

}  // namespace flash::swf
