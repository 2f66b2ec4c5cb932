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

// A control's claim on its thread's access-key watch: the watch (a hook of every message the
// thread takes from its queue) is installed while any claim of the thread holds. Controls claim
// it while they have a role.
class AccessKeyWatch {
public:
    AccessKeyWatch() = default;
    ~AccessKeyWatch() { Need(false); }
    AccessKeyWatch(const AccessKeyWatch&) = delete;
    AccessKeyWatch& operator=(const AccessKeyWatch&) = delete;

    void Need(bool on);
    // Whether the thread's watch is installed now.
    static bool Watching();

private:
    bool on_ = false;
};

}  // namespace runtime
