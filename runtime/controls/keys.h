// Access keys that a form hands to its controls: Enter to the default control, Esc to the cancel
// control, Alt with a letter to the control whose access keys hold it. The keys are taken from the
// message stream before the focused window sees them.
#pragma once
#include <string>

namespace runtime {

class AccessKeyTarget {
public:
    virtual ~AccessKeyTarget() = default;
    virtual bool IsDefault() const = 0;   // takes Enter
    virtual bool IsCancel() const = 0;    // takes Esc
    virtual std::wstring AccessKeyLetters() const { return {}; }
    // The key (13 Enter, 27 Esc, or the letter's upper-case character) arrived.
    virtual void DeliverAccessKey(int keyAscii) = 0;
};

// Installs the thread's access-key watch (once); controls with a role call it when they get one.
void WatchAccessKeys();

}  // namespace runtime
