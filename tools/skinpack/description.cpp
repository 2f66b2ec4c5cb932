#include "description.h"

#include <cctype>
#include <cstdlib>
#include <set>

#include "runtime/core/encoding.h"

namespace skinpack {

namespace {

std::string DecodeEntities(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '&') {
            out += s[i];
            continue;
        }
        size_t semi = s.find(';', i);
        if (semi == std::string::npos) {
            out += s[i];
            continue;
        }
        std::string name = s.substr(i + 1, semi - i - 1);
        if (name == "amp") out += '&';
        else if (name == "lt") out += '<';
        else if (name == "gt") out += '>';
        else if (name == "quot") out += '"';
        else if (name == "apos") out += '\'';
        else if (!name.empty() && name[0] == '#') {
            long code = name.size() > 1 && (name[1] == 'x' || name[1] == 'X') ? std::strtol(name.c_str() + 2, nullptr, 16)
                                                                                : std::strtol(name.c_str() + 1, nullptr, 10);
            // beyond Unicode (or negative) is the replacement character, as the loader reads it
            if (code < 0 || code > 0x10FFFF) code = 0xFFFD;
            out += runtime::ToUtf8(std::wstring(1, static_cast<wchar_t>(code)));
        } else {
            out += s.substr(i, semi - i + 1);
        }
        i = semi;
    }
    return out;
}

struct Tag {
    std::string name;
    std::map<std::string, std::string> attributes;
    bool closing = false;     // </name>
    bool selfClosing = false;  // <name/>
};

// Reads the tag that starts at xml[pos] == '<'; pos moves past it. Comments, declarations and
// processing instructions give a tag with an empty name.
bool ReadTag(const std::string& xml, size_t& pos, Tag& tag, std::string& error) {
    tag = Tag{};
    auto skip = [&](const char* end) {
        size_t e = xml.find(end, pos);
        if (e == std::string::npos) return false;
        pos = e + std::char_traits<char>::length(end);
        return true;
    };
    if (xml.compare(pos, 4, "<!--") == 0) return skip("-->") || (error = "unterminated comment", false);
    if (xml.compare(pos, 2, "<?") == 0) return skip("?>") || (error = "unterminated declaration", false);
    if (xml.compare(pos, 2, "<!") == 0) return skip(">") || (error = "unterminated declaration", false);
    ++pos;
    if (pos < xml.size() && xml[pos] == '/') {
        tag.closing = true;
        ++pos;
    }
    auto isName = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == ':' || c == '.'; };
    size_t start = pos;
    while (pos < xml.size() && isName(xml[pos])) ++pos;
    tag.name = xml.substr(start, pos - start);
    if (tag.name.empty()) return error = "tag without a name", false;
    for (;;) {
        while (pos < xml.size() && std::isspace(static_cast<unsigned char>(xml[pos]))) ++pos;
        if (pos >= xml.size()) return error = "unterminated tag <" + tag.name, false;
        if (xml[pos] == '>') {
            ++pos;
            return true;
        }
        if (xml.compare(pos, 2, "/>") == 0) {
            tag.selfClosing = true;
            pos += 2;
            return true;
        }
        start = pos;
        while (pos < xml.size() && isName(xml[pos])) ++pos;
        std::string attr = xml.substr(start, pos - start);
        while (pos < xml.size() && std::isspace(static_cast<unsigned char>(xml[pos]))) ++pos;
        if (attr.empty() || pos >= xml.size() || xml[pos] != '=') return error = "bad attribute in <" + tag.name, false;
        ++pos;
        while (pos < xml.size() && std::isspace(static_cast<unsigned char>(xml[pos]))) ++pos;
        if (pos >= xml.size() || (xml[pos] != '"' && xml[pos] != '\'')) return error = "unquoted attribute " + attr, false;
        char quote = xml[pos++];
        size_t end = xml.find(quote, pos);
        if (end == std::string::npos) return error = "unterminated attribute " + attr, false;
        if (!tag.attributes.count(attr)) tag.attributes[attr] = DecodeEntities(xml.substr(pos, end - pos));
        pos = end + 1;
    }
}

}  // namespace

std::string Description::Attr(const std::string& element, const std::string& attribute) const {
    const Element* e = &window;
    if (!element.empty()) {
        auto it = children.find(element);
        if (it == children.end()) return {};
        e = &it->second;
    }
    auto a = e->attributes.find(attribute);
    return a == e->attributes.end() ? std::string() : a->second;
}

std::optional<Description> ParseDescription(const std::string& xml, std::string& error) {
    Description d;
    int depth = 0;  // 1 inside the root, 2 inside player_window
    bool found = false, inWindow = false;
    size_t pos = 0;
    while ((pos = xml.find('<', pos)) != std::string::npos) {
        Tag tag;
        if (!ReadTag(xml, pos, tag, error)) return std::nullopt;
        if (tag.name.empty()) continue;
        if (tag.closing) {
            if (inWindow && depth == 2) inWindow = false;
            --depth;
            continue;
        }
        if (depth == 1 && tag.name == "player_window" && !found) {
            found = true;
            d.window.attributes = tag.attributes;
            inWindow = !tag.selfClosing;
        } else if (depth == 2 && inWindow && !d.children.count(tag.name)) {
            d.children[tag.name].attributes = tag.attributes;
        }
        if (!tag.selfClosing) ++depth;
    }
    if (!found) {
        error = "no player_window under the root";
        return std::nullopt;
    }
    return d;
}

std::vector<long> Fields(const std::string& list) {
    std::vector<long> out;
    std::string field;
    auto flush = [&] {
        if (!field.empty()) out.push_back(std::strtol(field.c_str(), nullptr, 10));
        field.clear();
    };
    for (size_t i = 0; i < list.size(); ++i) {
        unsigned char c = list[i];
        if (c == ',' || c == '\t' || c == '\r' || c == '\n') flush();
        else if (c == 0xC2 && i + 1 < list.size() && static_cast<unsigned char>(list[i + 1]) == 0xA0) {
            flush();
            ++i;
        } else field += static_cast<char>(c);
    }
    flush();
    return out;
}

namespace {

const char* const kButtons[] = {"mini", "max", "close", "prev", "play", "pause", "open", "search", "stop", "next",
                                "mfile", "mcontrol", "mview", "mhelp", "mtools", "closepl", "plbtn", "blocal",
                                "bnet", "bsearch", "pladd", "plremove"};

}  // namespace

std::vector<Rect> SheetRectangles(const Description& d) {
    std::vector<Rect> out;
    auto add = [&](const std::string& name, const std::string& list) {
        auto f = Fields(list);
        if (f.size() >= 4) out.push_back({name, f[0], f[1], f[2], f[3]});
    };
    add("source", d.Attr("", "source"));
    for (const char* b : kButtons) add(b, d.Attr(b, "pos"));
    add("split", d.Attr("other", "split"));
    add("scrollbar", d.Attr("scrollbar", "pos"));
    add("volume", d.Attr("volume", "pos"));
    add("progress", d.Attr("progress", "pos"));
    auto source = Fields(d.Attr("", "source"));
    auto tools = Fields(d.Attr("toolsbox", "pos"));
    if (source.size() >= 4 && tools.size() >= 4)
        out.push_back({"toolsbox", source[0] + tools[0], source[1] + tools[1], tools[2], tools[3]});
    return out;
}

void Lint(const Description& d, long sheetWidth, long sheetHeight, std::vector<std::string>& problems) {
    auto need = [&](const std::string& element, const std::string& attribute, size_t fields) {
        std::string v = d.Attr(element, attribute);
        std::string where = (element.empty() ? "player_window" : element) + "." + attribute;
        if (v.empty()) problems.push_back("missing " + where);
        else if (fields && Fields(v).size() < fields) problems.push_back(where + " needs " + std::to_string(fields) + " fields");
    };
    need("", "transparent_color", 3);
    need("", "source", 4);
    need("", "resize_rect", 4);
    need("", "minsize", 2);
    for (const char* b : kButtons) {
        need(b, "pos", std::string(b) == "pause" ? 4 : 6);
        auto f = Fields(d.Attr(b, "pos"));
        if (f.size() >= 4 && (f[2] <= 0 || f[2] % 4 != 0)) problems.push_back(std::string(b) + " strip width not a multiple of 4");
    }
    for (const char* b : {"mini", "max", "close", "prev", "play", "open", "stop", "next", "closepl"}) need(b, "align", 0);
    for (const char* b : {"prev", "play", "open", "stop", "next"}) need(b, "align2", 0);
    need("other", "split", 4);
    need("other", "pltitlebg", 3);
    need("other", "pltitleheight", 1);
    need("other", "infobg", 3);
    need("time", "color", 3);
    need("scrollbar", "pos", 7);
    for (const char* c : {"color_bg", "color_timebg", "color_time", "color_ctime", "color_ctimebg", "color_ctextbg",
                          "color_ctext", "color_text", "color_cborder", "color_ptext", "color_ptime"})
        need("playlistconfig", c, 3);
    need("volume", "pos", 14);
    need("volume", "align", 0);
    need("volume", "align2", 0);
    need("progress", "pos", 15);
    need("progress", "align", 0);
    need("playlist", "align", 0);
    need("playlist", "width", 1);
    need("video", "align", 0);
    need("center", "pos", 4);
    need("toolsbox", "pos", 4);

    for (const Rect& r : SheetRectangles(d)) {
        if (r.w <= 0 || r.h <= 0 || r.x < 0 || r.y < 0 || r.x + r.w > sheetWidth || r.y + r.h > sheetHeight)
            problems.push_back(r.name + " lies outside the sheet");
    }
    auto source = Fields(d.Attr("", "source"));
    auto resize = Fields(d.Attr("", "resize_rect"));
    if (source.size() >= 4 && resize.size() >= 4 &&
        !(0 < resize[0] && resize[0] < resize[2] && resize[2] < source[2] && 0 < resize[1] && resize[1] < resize[3] &&
          resize[3] < source[3]))
        problems.push_back("resize_rect does not cut the source picture into nine parts");
    auto tools = Fields(d.Attr("toolsbox", "pos"));
    if (source.size() >= 4 && tools.size() >= 4 &&
        (tools[0] < 0 || tools[1] < 0 || tools[0] + tools[2] > source[2] || tools[1] + tools[3] > source[3]))
        problems.push_back("toolsbox lies outside the source picture");

    auto slider = [&](const char* name, bool buffer) {
        auto f = Fields(d.Attr(name, "pos"));
        if (f.size() < (buffer ? 15u : 14u)) return;
        long pieces = f[9] + f[10] + f[11] + f[12] + 4 * f[13];
        if (pieces > f[2]) problems.push_back(std::string(name) + " pieces are wider than its strip");
        if (f[6] != f[3]) problems.push_back(std::string(name) + " height differs from its strip's");
        if (buffer && (f[14] < pieces || f[14] >= f[2])) problems.push_back("progress buffer column outside its strip's free part");
    };
    slider("volume", false);
    slider("progress", true);
    auto sb = Fields(d.Attr("scrollbar", "pos"));
    if (sb.size() >= 7 && (5 * sb[4] > sb[2] || 2 * sb[6] > sb[3] || sb[5] > sb[3]))
        problems.push_back("scrollbar columns do not fit its picture");
}

}  // namespace skinpack
