#include "runtime/browser/web_browser.h"

#include "runtime/browser/page_text.h"
#include "runtime/inet/inet_rules.h"
#include "runtime/core/encoding.h"
#include "runtime/core/error.h"
#include "runtime/core/text.h"
#include "runtime/forms/form.h"

namespace runtime {

using browser::LoadedPage;

std::wstring HTMLElement::tagName() const { return page_->html.TagName(node_); }

std::wstring HTMLElement::innerText() const { return page_->html.InnerText(node_); }

std::wstring HTMLElement::href() const {
    auto raw = page_->html.Attribute(node_, L"href");
    return raw ? inet::ResolveUrl(page_->base, *raw) : std::wstring();
}

std::wstring HTMLElement::title() const { return page_->html.Attribute(node_, L"title").value_or(L""); }

void HTMLElement::click() const {
    std::wstring address = href();
    if (!inet::ParseUrl(address)) return;
    if (auto owner = owner_.lock()) (*owner)->Navigate(address);
}

long HTMLElementCollection::length() const { return static_cast<long>(page_->html.Elements().size()); }

HTMLElement HTMLElementCollection::item(long index) const {
    if (index < 0 || index >= length()) Raise(err::SubscriptOutOfRange, L"HTMLElementCollection");
    return HTMLElement(page_, page_->html.Elements()[static_cast<std::size_t>(index)], owner_);
}

HTMLElement HTMLDocument::body() const { return HTMLElement(page_, page_->html.Body(), owner_); }

HTMLElementCollection HTMLDocument::all() const { return HTMLElementCollection(page_, owner_); }

WebBrowser::WebBrowser(Form& form) : inet_(form), timer_(form, 0, false) { timer_.onTimer = [this] { Load(); }; }

WebBrowser::WebBrowser() : timer_() {
    timer_.Enabled(false);
    timer_.onTimer = [this] { Load(); };
}

WebBrowser::~WebBrowser() {
    self_.reset();
    ++navigation_;
    inet_.Cancel();
}

void WebBrowser::Navigate(const std::wstring& url) {
    pending_ = url;
    ++navigation_;
    inet_.Cancel();
    readyState_ = READYSTATE_LOADING;
    timer_.Interval(1);
    timer_.Enabled(true);
}

std::shared_ptr<HTMLDocument> WebBrowser::Document() const {
    if (!page_) return nullptr;
    return std::shared_ptr<HTMLDocument>(new HTMLDocument(page_, self_));
}

void WebBrowser::Load() {
    timer_.Enabled(false);
    const unsigned long navigation = navigation_;
    const std::wstring url = pending_;
    std::string bytes, contentType;
    if (inet::ParseUrl(url)) {
        try {
            inet_.Execute(url);
            for (;;) {
                Inet::Bytes chunk = inet_.GetChunkBytes(64 << 10);
                if (navigation != navigation_) return;
                if (chunk.empty()) break;
                std::size_t room = browser::kMaxPageBytes - bytes.size();
                bytes.append(chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(std::min(room, chunk.size())));
                if (bytes.size() >= browser::kMaxPageBytes) break;
            }
            contentType = ToUtf8(inet_.GetHeader(L"Content-Type"));
            inet_.Cancel();
        } catch (const Error&) {
            // A newer navigation cancelled this one, or the page could not be fetched (what came of
            // it is shown, as browsers show a page cut short).
            if (navigation != navigation_) return;
        }
    }
    // a window that closed meanwhile ended the request; it gets no page
    if (navigation != navigation_ || (inet_.Parent() && inet_.Parent()->Closing())) return;
    auto page = std::make_shared<LoadedPage>(LoadedPage{browser::HtmlDocument(browser::DecodePage(contentType, bytes)), url});
    std::wstring base = page->html.BaseHref();
    if (!base.empty()) page->base = inet::ResolveUrl(url, base);
    page_ = std::move(page);
    ++generation_;
    location_ = url;
    readyState_ = READYSTATE_COMPLETE;
    if (onDocumentComplete) onDocumentComplete(url);
}

}  // namespace runtime
