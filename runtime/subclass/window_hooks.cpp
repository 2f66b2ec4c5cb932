#include "runtime/subclass/window_hooks.h"

#include <cassert>
#include <unordered_map>

namespace runtime {

namespace {

struct Link {
    WindowHook* owner;  // null once detached
    WindowHook::Proc proc;
    void* context;
    Link* next;
};

// The hooks of one window, newest first. Links that come off while a message runs through the
// chain stay (dead) until no message does, so the chain being walked never loses its next link.
struct Chain {
    HWND hwnd;
    WNDPROC original;
    bool unicode;
    Link* first = nullptr;
    Link* running = nullptr;  // the link whose procedure runs now (innermost call)
    int depth = 0;            // messages in the chain now
    bool destroyed = false;
};

LRESULT CALLBACK Entry(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

// Windows belong to threads, and so do their chains: no locks.
std::unordered_map<HWND, Chain*>& Chains() {
    thread_local auto* chains = new std::unordered_map<HWND, Chain*>;  // outlives static destruction
    return *chains;
}

Chain* Find(HWND hwnd) {
    auto& chains = Chains();
    auto it = chains.find(hwnd);
    return it == chains.end() ? nullptr : it->second;
}

bool Live(const Link* l) { return l->owner != nullptr; }

LONG_PTR SetProc(HWND hwnd, bool unicode, LONG_PTR proc) {
    return unicode ? SetWindowLongPtrW(hwnd, GWLP_WNDPROC, proc) : SetWindowLongPtrA(hwnd, GWLP_WNDPROC, proc);
}

bool OursOutermost(const Chain* c) {
    const LONG_PTR now = c->unicode ? GetWindowLongPtrW(c->hwnd, GWLP_WNDPROC) : GetWindowLongPtrA(c->hwnd, GWLP_WNDPROC);
    return now == reinterpret_cast<LONG_PTR>(&Entry);
}

// Drops dead links and, when none is left, the chain itself (giving the window its procedure
// back if nothing subclassed it after us). Only between messages.
void Tidy(Chain* c) {
    if (c->depth > 0) return;
    for (Link** p = &c->first; *p;) {
        if (Live(*p)) {
            p = &(*p)->next;
        } else {
            Link* dead = *p;
            *p = dead->next;
            delete dead;
        }
    }
    if (c->first && !c->destroyed) return;
    if (!c->destroyed) {
        // a procedure put in front of ours still calls ours: we stay, passing messages on
        if (!OursOutermost(c)) return;
        SetProc(c->hwnd, c->unicode, reinterpret_cast<LONG_PTR>(c->original));
    }
    auto& chains = Chains();
    auto it = chains.find(c->hwnd);
    if (it != chains.end() && it->second == c) chains.erase(it);
    for (Link* l = c->first; l;) {
        Link* next = l->next;
        delete l;
        l = next;
    }
    delete c;
}

}  // namespace

struct WindowHookChain {
    // Calls the first live link after `from` (from the start for null), or the window's own
    // procedure at the end.
    static LRESULT Pass(Chain* c, Link* from, UINT msg, WPARAM wp, LPARAM lp) {
        Link* l = from ? from->next : c->first;
        while (l && !Live(l)) l = l->next;
        if (!l) {
            return c->unicode ? CallWindowProcW(c->original, c->hwnd, msg, wp, lp)
                              : CallWindowProcA(c->original, c->hwnd, msg, wp, lp);
        }
        if (msg == WM_NCDESTROY) Let(l);  // the procedure may destroy its hook now
        Link* saved = c->running;
        c->running = l;
        LRESULT r = l->proc(l->context, c->hwnd, msg, wp, lp);
        c->running = saved;
        return r;
    }

    static void Let(Link* l) {
        if (!l->owner) return;
        l->owner->hwnd_ = nullptr;
        l->owner->link_ = nullptr;
        l->owner = nullptr;
    }

    static bool Attach(WindowHook* owner, HWND hwnd, WindowHook::Proc proc, void* context) {
        Chain* c = Find(hwnd);
        if (!c) {
            c = new Chain{hwnd, nullptr, IsWindowUnicode(hwnd) != FALSE};
            c->original = reinterpret_cast<WNDPROC>(SetProc(hwnd, c->unicode, reinterpret_cast<LONG_PTR>(&Entry)));
            if (!c->original) {
                delete c;
                return false;
            }
            Chains()[hwnd] = c;
        }
        c->first = new Link{owner, proc, context, c->first};
        owner->hwnd_ = hwnd;
        owner->link_ = c->first;
        return true;
    }

    static void Detach(WindowHook* owner) {
        Chain* c = Find(owner->hwnd_);
        Let(static_cast<Link*>(owner->link_));
        if (c) Tidy(c);
    }

    static LRESULT Enter(Chain* c, UINT msg, WPARAM wp, LPARAM lp) {
        ++c->depth;
        Link* saved = c->running;
        c->running = nullptr;
        LRESULT r = Pass(c, nullptr, msg, wp, lp);
        c->running = saved;
        if (msg == WM_NCDESTROY) {
            // hooks whose procedures did not pass the last message on are let go as well; the
            // chain goes with the last message through it, before a new window can get the handle
            c->destroyed = true;
            for (Link* l = c->first; l; l = l->next) Let(l);
        }
        --c->depth;
        Tidy(c);
        return r;
    }

    static LRESULT Next(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
        Chain* c = Find(hwnd);
        if (!c) return DefWindowProcW(hwnd, msg, wp, lp);
        return Pass(c, c->running, msg, wp, lp);
    }
};

namespace {

LRESULT CALLBACK Entry(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    Chain* c = Find(hwnd);
    if (!c) return DefWindowProcW(hwnd, msg, wp, lp);
    return WindowHookChain::Enter(c, msg, wp, lp);
}

}  // namespace

bool WindowHook::Attach(HWND hwnd, Proc proc, void* context) {
    if (hwnd_ || !proc || !IsWindow(hwnd)) return false;
    if (GetWindowThreadProcessId(hwnd, nullptr) != GetCurrentThreadId()) return false;
    return WindowHookChain::Attach(this, hwnd, proc, context);
}

void WindowHook::Detach() {
    if (!hwnd_) return;
    WindowHookChain::Detach(this);
    hwnd_ = nullptr;
    link_ = nullptr;
}

LRESULT WindowHook::CallNext(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    return WindowHookChain::Next(hwnd, msg, wp, lp);
}

bool ThreadHook::Install(int type, HOOKPROC proc) {
    if (handle_ || !proc) return false;
    // no module: a hook of this thread only
    handle_ = SetWindowsHookExW(type, proc, nullptr, GetCurrentThreadId());
    thread_ = handle_ ? GetCurrentThreadId() : 0;
    return handle_ != nullptr;
}

void ThreadHook::Remove() {
    if (!handle_) return;
    assert(thread_ == GetCurrentThreadId());
    UnhookWindowsHookEx(handle_);
    handle_ = nullptr;
    thread_ = 0;
}

}  // namespace runtime
