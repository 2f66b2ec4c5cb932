#include "flash/player_movie.h"

#include <algorithm>
#include <cmath>

#include "flash/invoke_request.h"

namespace flash {

namespace {

// Variable paths as hosts write them: "flv_url", "_root.flv_url", "/:flv_url", "_level0.flv_url";
// the watcher clip's own variables as "mcload.playstate" or "/mcload:playstate".
std::wstring PlainName(std::wstring name) {
    for (const wchar_t* prefix : {L"_root.", L"_level0.", L"/:", L"_root:", L"_level0:"}) {
        std::wstring p = prefix;
        if (name.compare(0, p.size(), p) == 0) return name.substr(p.size());
    }
    if (name.size() > 1 && name[0] == L'/') name.erase(0, 1);
    return name;
}

bool IsWatcherState(const std::wstring& name) {
    return name == L"mcload.playstate" || name == L"mcload:playstate";
}

double Argument(const InvokeRequest& r, size_t i) {
    if (i >= r.arguments.size()) return std::nan("");
    const InvokeArgument& a = r.arguments[i];
    switch (a.kind) {
    case InvokeArgument::kNumber: return a.number;
    case InvokeArgument::kString: return TextNumber(a.text);
    case InvokeArgument::kTrue: return 1;
    case InvokeArgument::kFalse: return 0;
    default: return std::nan("");
    }
}

}  // namespace

PlayerMovie::PlayerMovie(NetStreamDeps deps) : stream_(deps), clock_(deps.clock) {
    // the movie's first frame: the two settings go out on the first tick
    Queue(L"showmenu", L"false");
    Queue(L"allowscale", L"false");
    nextFrame_ = clock_->NowMicros();
    vars_[L"flv_url"] = L"";
    vars_[L"flv_seek"] = L"";
    vars_[L"flv_crl"] = L"";
    vars_[L"flv_duration"] = L"0";
    vars_[L"typ_flv_nstime"] = L"1";
    vars_[L"typ_flv_duration"] = L"2";
    vars_[L"typ_flv_bytesLoaded"] = L"3";
    vars_[L"typ_flv_bytesTotal"] = L"4";
    vars_[L"typ_flv_state"] = L"5";
    vars_[L"typ_flv_full"] = L"6";
    vars_[L"typ_flv_pause"] = L"7";
}

PlayerMovie::~PlayerMovie() = default;

void PlayerMovie::Queue(const std::wstring& command, const std::wstring& args) { queue_.emplace_back(command, args); }

void PlayerMovie::SetVariable(const std::wstring& name, const std::wstring& value) {
    if (IsWatcherState(name)) {
        playState_ = value;
        return;
    }
    vars_[PlainName(name)] = value;
}

std::wstring PlayerMovie::GetVariable(const std::wstring& name) const {
    if (IsWatcherState(name)) return playState_;
    auto it = vars_.find(PlainName(name));
    return it == vars_.end() ? std::wstring() : it->second;
}

std::wstring PlayerMovie::CallFunction(const std::wstring& request) {
    std::optional<InvokeRequest> r = ParseInvokeRequest(request);
    if (!r) return {};
    const std::wstring& n = r->name;
    if (n == L"fastPlayVideo") {
        SeekVideo(stream_.Time() + Argument(*r, 0));
    } else if (n == L"fastBackVideo") {
        SeekVideo(stream_.Time() - Argument(*r, 0));
    } else if (n == L"seekVideo") {
        SeekVideo(Argument(*r, 0));
    } else if (n == L"PauseTrue") {
        overlayVisible_ = true;
    } else if (n == L"PauseFalse") {
        overlayVisible_ = false;
    } else if (n == L"playVideo") {
        // the stream's play without an address starts nothing
    } else if (n == L"loadAndPlayVideo") {
        if (!r->arguments.empty()) contentPath_ = r->arguments[0].text;
    } else if (n == L"stopVideo") {
        overlayVisible_ = false;
        stream_.Close();
        SeekVideo(0);  // on the closed stream: nothing
    } else if (n == L"pauseVideo") {
        stream_.TogglePause();
    } else if (n == L"resizeMovie") {
        double w = Argument(*r, 0), h = Argument(*r, 1), w2 = Argument(*r, 2), h2 = Argument(*r, 3);
        smoothing_ = true;
        // the sizes are divided by w2 and h2: nothing sensible comes of zero or less
        if (!(w2 > 0) || !(h2 > 0) || !std::isfinite(w) || !std::isfinite(h)) return L"<undefined/>";
        double scale = (w / 4 * 3 < h) ? w / w2 : h / h2;
        videoRect_ = {0, 0, scale * kStageWidth, scale * kStageHeight};
    } else {
        return {};
    }
    TakeStreamEvents();
    return L"<undefined/>";
}

void PlayerMovie::SeekVideo(double seconds) {
    if (!std::isfinite(seconds)) return;
    stream_.Seek(seconds);
    TakeStreamEvents();
}

void PlayerMovie::Release() {
    if (!clickDue_) {
        clickDue_ = clock_->NowMicros() + kClickWaitMicros;
        return;
    }
    clickDue_.reset();
    Queue(L"6", L"1");
}

std::optional<int64_t> PlayerMovie::ClickDue() const { return clickDue_; }

void PlayerMovie::ClickTimer() {
    if (!clickDue_ || clock_->NowMicros() < *clickDue_) return;
    clickDue_.reset();
    if (!overlayVisible_) {
        overlayVisible_ = true;
        Queue(L"7", L"true");
    } else {
        overlayVisible_ = false;
        Queue(L"7", L"false");
        stream_.TogglePause();
    }
    TakeStreamEvents();
    if (inFrame_) return;
    inFrame_ = true;
    std::weak_ptr<int> alive = alive_;
    if (!RaiseQueued(alive)) return;
    inFrame_ = false;
}

void PlayerMovie::TakeStreamEvents() {
    for (NetStreamEvent& e : stream_.TakeEvents()) {
        if (e.kind == NetStreamEvent::kMetaData) {
            const StreamMetaData& m = e.metaData;
            vars_[L"flv_duration"] = m.duration ? NumberText(*m.duration) : L"undefined";
            Queue(L"2", vars_[L"flv_duration"]);
            if (m.width && m.height) ChangeSize(*m.width, *m.height);
            sizedByMetaData_ = true;
        } else if (e.code == L"NetStream.Play.Start") {
            Queue(L"5", L"start");
        } else if (e.code == L"NetStream.Buffer.Empty") {
            Queue(L"5", L"empty");
        } else if (e.code == L"NetStream.Play.Stop") {
            // the time it ended at goes first: the host that moves on at the stop sees the length
            Queue(L"1", TimeText(stream_.Time()));
            Queue(L"5", L"stop");
        } else if (e.code == L"NetStream.Play.StreamNotFound" || e.code == L"NetStream.Play.Failed") {
            // a stream that cannot be opened is told, so the host does not show it as playing
            Queue(L"5", L"failed");
        }
    }
    // a stream without metadata takes its size from its first picture
    if (!sizedByMetaData_ && !sizedByPicture_ && stream_.FirstVideoWidth() > 0) {
        sizedByPicture_ = true;
        ChangeSize(stream_.FirstVideoWidth(), stream_.FirstVideoHeight());
    }
}

void PlayerMovie::ChangeSize(double w, double h) {
    if (!std::isfinite(w) || !std::isfinite(h) || w <= 0 || h <= 0 || w > 100000 || h > 100000) return;
    videoRect_ = {kStageWidth / 2.0 - w / 2, kStageHeight / 2.0 - h / 2, w, h};
}

bool PlayerMovie::Raise(const std::weak_ptr<int>& alive, const std::wstring& command, const std::wstring& args) {
    auto handler = onReport;  // the handler may replace or drop this movie
    if (handler) handler(command, args);
    return !alive.expired();
}

bool PlayerMovie::RaiseQueued(const std::weak_ptr<int>& alive) {
    std::vector<std::pair<std::wstring, std::wstring>> now;
    now.swap(queue_);
    for (const auto& [command, args] : now)
        if (!Raise(alive, command, args)) return false;
    return true;
}

void PlayerMovie::Pump() {
    stream_.Pump();
    TakeStreamEvents();
}

std::optional<int64_t> PlayerMovie::NextDueMicros() { return stream_.NextDueMicros(); }

void PlayerMovie::Tick() {
    int64_t now = clock_->NowMicros();
    std::weak_ptr<int> alive = alive_;
    if (clickDue_ && now >= *clickDue_) {
        ClickTimer();
        if (alive.expired()) return;
    }
    if (now >= nextFrame_) {
        constexpr int64_t period = static_cast<int64_t>(1e6 / kPlayerMovieRate + 0.5);
        nextFrame_ += period;
        if (nextFrame_ <= now) nextFrame_ = now + period;
        Frame();
        return;
    }
    Pump();
}

int64_t PlayerMovie::NextWakeMicros() {
    int64_t wake = nextFrame_;
    if (auto due = stream_.NextDueMicros()) {
        // a movie frame due shortly before a picture waits for it: one wake-up for both (the
        // frames keep their rhythm; only the time texts move, by less than a picture's interval)
        constexpr int64_t kWaitForPicture = 40'000;
        if (*due >= nextFrame_ && *due - nextFrame_ <= kWaitForPicture) wake = *due;
        else wake = std::min(wake, *due);
    }
    if (clickDue_) wake = std::min(wake, *clickDue_);
    return wake;
}

void PlayerMovie::Frame() {
    if (inFrame_) return;  // a report's handler let a timer tick through
    inFrame_ = true;
    std::weak_ptr<int> alive = alive_;
    Pump();
    if (!RaiseQueued(alive)) return;
    double t = stream_.Time();
    if (!Raise(alive, L"1", TimeText(t))) return;
    vars_[L"flv_cur"] = NumberText(t);
    int64_t total = stream_.BytesTotal(), loaded = stream_.BytesLoaded();
    if (total >= 4000) {
        double p = std::floor(static_cast<double>(loaded) / static_cast<double>(total) * 100.0 + 0.5);
        // a download that ended short of its stated size loads no more: waiting for it shows nothing
        if (stream_.LoadEnded()) p = 100;
        if (!Raise(alive, L"3", std::isfinite(p) ? NumberText(p) : L"0")) return;
    }
    Watcher();
    overlayFrame_ = (overlayFrame_ + 1) % kOverlayFrames;
    inFrame_ = false;
}

void PlayerMovie::PlayFlv(const std::wstring& url) {
    smoothing_ = true;
    stream_.BufferTime(3.0);
    stream_.Play(url);
    overlayVisible_ = false;
    sizedByMetaData_ = sizedByPicture_ = false;
    TakeStreamEvents();
}

void PlayerMovie::Watcher() {
    std::wstring url = vars_[L"flv_url"];
    if (!url.empty()) {
        PlayFlv(url);
        vars_[L"flv_url"] = L"";
    }
    std::wstring seek = vars_[L"flv_seek"];
    if (!seek.empty()) {
        SeekVideo(TextNumber(seek));
        vars_[L"flv_seek"] = L"";
    }
    std::wstring crl = vars_[L"flv_crl"];
    if (!crl.empty()) {
        if (crl == L"0") {
            if (playState_ == L"pause" || playState_ == L"stop") {
                stream_.Pause(false);
                playState_ = L"play";
            }
        } else if (crl == L"1") {
            stream_.Pause(true);
            playState_ = L"pause";
        } else if (crl == L"2") {
            SeekVideo(0);
            stream_.Pause(true);
            playState_ = L"stop";
        }
        vars_[L"flv_crl"] = L"";
    }
    vars_[L"flv_cur"] = NumberText(stream_.Time());
    TakeStreamEvents();
}

}  // namespace flash
