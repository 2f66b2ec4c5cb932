// The skin layout: values of the skin description that the main window needs at every resize. The
// main window reads it at its load (SubLoad::ReadSkinLayout), keeps its own copy and hands it to the
// layout rules. Numbers are 32-bit (pixels), texts are the description's words; alignments are
// lower case. Only the splitter changes an entry afterwards (PlayListWidth).
#pragma once
#include <string>

namespace SubLoad {

struct SkinLayout {
    // Cut lines of the window background picture (player_window.resize_rect).
    long ResizeLeft = 0;
    long ResizeTop = 0;
    long ResizeRight = 0;
    long ResizeBottom = 0;

    // Window buttons. MiniX and CloseX keep the field's text; the layout converts them.
    std::wstring MiniAlign;
    std::wstring MiniX;
    long MiniY = 0;
    std::wstring MaxAlign;
    long MaxX = 0;
    long MaxY = 0;
    std::wstring CloseAlign;
    std::wstring CloseX;
    long CloseY = 0;

    // Sliders.
    std::wstring VolumeAlign;
    std::wstring VolumeAlign2;
    long VolumeX = 0;
    long VolumeY = 0;
    std::wstring ProgressAlign;
    long ProgressRight = 0;
    long ProgressX = 0;
    long ProgressY = 0;

    // Playback buttons.
    std::wstring PrevAlign;
    std::wstring PrevAlign2;
    long PrevX = 0;
    long PrevY = 0;
    std::wstring PlayAlign;
    std::wstring PlayAlign2;
    long PlayX = 0;
    long PlayY = 0;
    std::wstring OpenAlign;
    std::wstring OpenAlign2;
    long OpenX = 0;
    long OpenY = 0;
    std::wstring StopAlign;
    std::wstring StopAlign2;
    long StopX = 0;
    long StopY = 0;
    std::wstring NextAlign;
    std::wstring NextAlign2;
    long NextX = 0;
    long NextY = 0;

    // Panes.
    std::wstring PlayListAlign;
    long PlayListWidth = 0;  // also written by the splitter
    std::wstring VideoAlign;
    long CenterTop = 0;
    long CenterBottom = 0;
    long CenterLeft = 0;
    long CenterRight = 0;

    // The part of the background picture stretched over the full-screen bar (its height is the bar's).
    long ToolsboxX = 0;
    long ToolsboxY = 0;
    long ToolsboxWidth = 0;
    long ToolsboxHeight = 0;

    // The list pane's close button.
    std::wstring ClosePLAlign;
    long ClosePLX = 0;
    long ClosePLY = 0;

    // Smallest size of the main window in pixels (the skin's player_window.minsize).
    long MinWidth = 0;
    long MinHeight = 0;

    // The home-page link's place (homepage.place: X the gap between its right edge and the window's,
    // Y; homepage.align2 as the buttons'). A skin without the element leaves the link no room: it
    // stays hidden.
    bool HomePlaced = false;
    std::wstring HomeAlign2;
    long HomeX = 0;
    long HomeY = 0;
};

}  // namespace SubLoad
