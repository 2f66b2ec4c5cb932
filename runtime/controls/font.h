// Font: a shared font object with name, size, styles and character set, and the HFONT it makes.
//
// A Font value is a reference, like an object variable: copies share one font object, so a change
// through one copy is seen by every holder, and holders are told of every change (controls redraw).
// Clone() makes an independent object with the same attributes; CopyFrom() copies attributes into
// this object (one change notification).
// A new font is the system's Chinese user-interface default: "宋体", 9 points, GB2312 (134).
#pragma once
#include <windows.h>

#include <functional>
#include <memory>
#include <string>

namespace runtime {

constexpr int GB2312_CHARSET_ID = 134;

class Font {
public:
    Font();
    Font(std::wstring name, double size, bool bold = false, bool italic = false, int charset = GB2312_CHARSET_ID);
    Font Clone() const;
    void CopyFrom(const Font& other);

    const std::wstring& Name() const;
    void Name(std::wstring name);
    double Size() const;  // points
    void Size(double points);
    bool Bold() const { return Weight() >= FW_SEMIBOLD; }
    void Bold(bool on) { Weight(on ? FW_BOLD : FW_NORMAL); }
    bool Italic() const;
    void Italic(bool on);
    bool Underline() const;
    void Underline(bool on);
    bool Strikethrough() const;
    void Strikethrough(bool on);
    int Weight() const;
    void Weight(int weight);
    int Charset() const;
    void Charset(int charset);

    // The font as a handle, made on first use and again after a change; owned by the font object.
    HFONT Handle() const;
    // LOGFONT of the font (height in pixels: -points * 96 / 72, rounded).
    LOGFONTW LogFont() const;

    // Called after every change with the name of the attribute ("Name", "Size", "Bold", ...).
    using Listener = std::function<void(const std::wstring& attribute)>;
    int AddListener(Listener listener);
    void RemoveListener(int id);

    bool SameAs(const Font& other) const { return data_ == other.data_; }
    // Same name (ignoring case), size, weight, styles and character set.
    bool EqualAttributes(const Font& other) const;
    long UseCount() const { return data_.use_count(); }

private:
    struct Data;
    void Changed(const wchar_t* attribute);
    std::shared_ptr<Data> data_;
};

// A holder's subscription to a font's changes, dropped when the holder ends or takes another font.
class FontWatch {
public:
    FontWatch() = default;
    ~FontWatch() { Reset(); }
    FontWatch(const FontWatch&) = delete;
    FontWatch& operator=(const FontWatch&) = delete;
    void Watch(const Font& font, Font::Listener listener);
    void Reset();

private:
    Font font_;
    int id_ = 0;
};

}  // namespace runtime
