#include "controls/boxes/box.h"

namespace controls {

Box::Box(runtime::Form& form, runtime::Control* container) : UserControl(form, container) {
    ScaleMode(runtime::vbTwips);
    UserControl::BackColor(0x80000009);
    for (runtime::PictureBox* p : {&Picture1, &Picture2, &Picture3, &Picture4}) {
        p->BorderStyle(0);
        p->BackColor(0xB99D7F);
        p->Move(0, 0, 15, 15);  // one pixel thick from the design
    }
}

void Box::BackColor(runtime::OleColor c) {
    UserControl::BackColor(c);
    PropertyChanged(L"BackColor");
}

void Box::AllLineColor(runtime::OleColor c) {
    for (runtime::PictureBox* p : {&Picture1, &Picture2, &Picture3, &Picture4}) p->BackColor(c);
    PropertyChanged(L"AllLineColor");
}

void Box::udlinecolor(runtime::OleColor c) {
    Picture2.BackColor(c);
    Picture4.BackColor(c);
    PropertyChanged(L"udlinecolor");
}

void Box::LRlinecolor(runtime::OleColor c) {
    Picture1.BackColor(c);
    Picture3.BackColor(c);
    PropertyChanged(L"LRlinecolor");
}

void Box::UserControl_InitProperties() { UserControl_Resize(); }

void Box::UserControl_ReadProperties(runtime::PropertyBag& bag) {
    UserControl::Enabled(bag.ReadProperty(L"Enabled", true));
    UserControl::BackColor(bag.ReadProperty(L"BackColor", runtime::OleColor{0xFFFFFF}));
    // One key written four times keeps the last value (the top line's): each line reads that one.
    const runtime::OleColor ambient = Ambient().BackColor;
    for (runtime::PictureBox* p : {&Picture1, &Picture2, &Picture3, &Picture4})
        p->BackColor(bag.ReadProperty(L"AllLineColor", ambient));
}

void Box::UserControl_WriteProperties(runtime::PropertyBag& bag) {
    bag.WriteProperty(L"Enabled", UserControl::Enabled(), true);
    bag.WriteProperty(L"BackColor", UserControl::BackColor());
    for (runtime::PictureBox* p : {&Picture1, &Picture2, &Picture3, &Picture4})
        bag.WriteProperty(L"AllLineColor", p->BackColor());
}

void Box::UserControl_Resize() {
    const float w = ScaleWidth(), h = ScaleHeight();
    // the far lines start on the last pixel: 10 twips, or one pixel when a form measures the box's
    // inside in pixels
    const float in = ScaleMode() == runtime::vbPixels ? 1.0f : 10.0f;
    Picture1.Move(0, 0, Picture1.Width(), h);
    Picture2.Move(0, Picture1.Height() - in, w, Picture2.Height());
    Picture3.Move(w - in, 0, Picture3.Width(), h);
    Picture4.Move(0, 0, w, Picture4.Height());
}

}  // namespace controls
