// WebBrowser: the web browser control as the search window uses it, hidden and non-visual.
//
//   runtime::WebBrowser Web{*this};                    // a member of the form
//   Web.onDocumentComplete = [this](const std::wstring& url) { ... Web.Document()->all().item(i) ... };
//   Web.Navigate(L"http://host/search?kw=...");
//
// Pages come through the form's own Inet control (runtime/inet), are cut at 8 MiB, read with the
// page's charset (header, then <meta>, then GBK) and parsed as browsers parse damaged HTML. Nothing
// runs scripts. Navigate returns at once; the page is fetched from the message loop and the
// document-complete event is raised from there. A document never changes once loaded: a walk
// keeps its snapshot (the shared pointer) while a later navigation replaces the browser's
// document, and Generation() tells the walker that it did. A failed fetch (a server silent for the
// idle limit, a redirect loop) gives an empty document; a window that closes meanwhile gets none.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "runtime/browser/html_document.h"
#include "runtime/forms/timer.h"
#include "runtime/inet/inet.h"

namespace runtime {

class Form;
class WebBrowser;

namespace browser {
struct LoadedPage {
    HtmlDocument html;
    std::wstring base;  // the address links are resolved against
};
}  // namespace browser

class HTMLElement {
public:
    std::wstring tagName() const;    // upper case
    std::wstring innerText() const;
    std::wstring href() const;       // absolute; "" when the element has none
    std::wstring title() const;      // the title attribute, "" when absent
    // Follows the link as a user's click would: only http and https addresses are navigated to.
    void click() const;

private:
    friend class HTMLDocument;
    friend class HTMLElementCollection;
    HTMLElement(std::shared_ptr<const browser::LoadedPage> page, int node, std::weak_ptr<WebBrowser*> owner)
        : page_(std::move(page)), node_(node), owner_(std::move(owner)) {}
    std::shared_ptr<const browser::LoadedPage> page_;
    int node_;
    std::weak_ptr<WebBrowser*> owner_;
};

class HTMLElementCollection {
public:
    long length() const;
    // Error 9 past the end.
    HTMLElement item(long index) const;

private:
    friend class HTMLDocument;
    HTMLElementCollection(std::shared_ptr<const browser::LoadedPage> page, std::weak_ptr<WebBrowser*> owner)
        : page_(std::move(page)), owner_(std::move(owner)) {}
    std::shared_ptr<const browser::LoadedPage> page_;
    std::weak_ptr<WebBrowser*> owner_;
};

class HTMLDocument {
public:
    HTMLElement body() const;
    HTMLElementCollection all() const;

private:
    friend class WebBrowser;
    HTMLDocument(std::shared_ptr<const browser::LoadedPage> page, std::weak_ptr<WebBrowser*> owner)
        : page_(std::move(page)), owner_(std::move(owner)) {}
    std::shared_ptr<const browser::LoadedPage> page_;
    std::weak_ptr<WebBrowser*> owner_;
};

class WebBrowser {
public:
    static constexpr long READYSTATE_UNINITIALIZED = 0;
    static constexpr long READYSTATE_LOADING = 1;
    static constexpr long READYSTATE_COMPLETE = 4;

    explicit WebBrowser(Form& form);
    WebBrowser();  // without a form
    ~WebBrowser();
    WebBrowser(const WebBrowser&) = delete;
    WebBrowser& operator=(const WebBrowser&) = delete;

    // Raised from the message loop once a navigation's document is in, with its address.
    std::function<void(const std::wstring& url)> onDocumentComplete;

    // Starts loading `url` ("about:blank" gives an empty page) and returns; a navigation still
    // loading is abandoned.
    void Navigate(const std::wstring& url);
    bool Silent() const { return silent_; }
    void Silent(bool on) { silent_ = on; }  // nothing here ever shows a dialog
    // Seconds a server may stay silent before a page fails (the Inet control's idle limit).
    long IdleLimit() const { return inet_.IdleLimit(); }
    void IdleLimit(long seconds) { inet_.IdleLimit(seconds); }
    const std::wstring& LocationURL() const { return location_; }
    long ReadyState() const { return readyState_; }
    // Absent until a first document is loaded.
    std::shared_ptr<HTMLDocument> Document() const;
    // Raised by one each time the document is replaced.
    unsigned long Generation() const { return generation_; }

private:
    void Load();

    Inet inet_;
    Timer timer_;
    std::wstring pending_;
    std::wstring location_;
    long readyState_ = READYSTATE_UNINITIALIZED;
    bool silent_ = false;
    unsigned long navigation_ = 0;
    unsigned long generation_ = 0;
    std::shared_ptr<const browser::LoadedPage> page_;
    std::shared_ptr<WebBrowser*> self_ = std::make_shared<WebBrowser*>(this);
};

}  // namespace runtime
