// The skin description as the packer sees it: the attributes of player_window and of its child
// elements (the first of each name), read from the XML text, and the checks a skin must pass
// before it is packed. Host-side only; the program reads descriptions with its own XML store.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace skinpack {

struct Element {
    std::map<std::string, std::string> attributes;
};

struct Description {
    Element window;                          // player_window's own attributes
    std::map<std::string, Element> children;  // first child of each name
    // The attribute ("" when missing); element "" is player_window itself.
    std::string Attr(const std::string& element, const std::string& attribute) const;
};

// Parses the text; nullopt (with a reason) when it is not well formed enough to find player_window
// as the first such child of the root.
std::optional<Description> ParseDescription(const std::string& xml, std::string& error);

// The numeric fields of a list (separators "," tab CR LF and no-break space; runs count as one).
std::vector<long> Fields(const std::string& list);

struct Rect {
    std::string name;
    long x = 0, y = 0, w = 0, h = 0;
};

// Every rectangle of the sprite sheet the description names (the toolsbox translated into sheet
// coordinates through source).
std::vector<Rect> SheetRectangles(const Description& d);

// What must hold for a skin of this program: every element and attribute the skin painter and the
// layout read, strips of four frames, slider and scroll-bar fields that fit their strips, every
// rectangle inside the sheet. Problems are appended to `problems`.
void Lint(const Description& d, long sheetWidth, long sheetHeight, std::vector<std::string>& problems);

}  // namespace skinpack
