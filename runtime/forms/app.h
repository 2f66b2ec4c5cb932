// App and Screen: what the program knows about itself and the display.
#pragma once
#include <windows.h>

#include <optional>
#include <string>

namespace runtime {

// The program is DPI-unaware (its manifest says so): a pixel is always 15 twips.
constexpr int TwipsPerPixel = 15;

class AppObject {
public:
    // The program's folder with exactly one trailing backslash ("C:\Program Files\ZavFlv\").
    std::wstring Path() const;
    // The executable's base name without folder and extension ("ZavFlv").
    std::wstring EXEName() const;
    // The raw command line after the program's own name, leading blanks removed (Command$).
    std::wstring Command() const;
    // Stands in for the arguments the process was started with, as a start with them has them
    // (tests); nullopt gives the process's own back.
    void CommandForTests(std::optional<std::wstring> arguments);
    // The program's title ("ZavFlv" unless set).
    std::wstring Title() const;
    void Title(std::wstring title);
    // Version 1.6.0.
    int Major() const;
    int Minor() const;
    int Revision() const;
    HINSTANCE hInstance() const;

    // Computes Command() from a full command line; public for tests.
    static std::wstring ArgumentsOf(const wchar_t* commandLine);
};

class Form;

class ScreenObject {
public:
    // The form that was activated last among the program's forms (null when none is loaded).
    Form* ActiveForm() const;
    // Size of the primary screen in twips.
    float Width() const;
    float Height() const;
    float TwipsPerPixelX() const { return TwipsPerPixel; }
    float TwipsPerPixelY() const { return TwipsPerPixel; }
};

extern AppObject App;
extern ScreenObject Screen;

}  // namespace runtime
