// The player movie's protocol, run on a fake clock, sound and byte sources: one table of scripts
// (host calls, clock steps, clicks, arriving bytes) and the reports each must give.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <functional>
#include <sstream>

#include "flash/player_movie.h"
#include "flash/tests/fakes.h"

namespace {

using namespace flashtest;

const wchar_t* kPause = L"<invoke name=\"pauseVideo\" returntype=\"xml\"><arguments></arguments></invoke>";
const wchar_t* kPauseTrue = L"<invoke name=\"PauseTrue\" returntype=\"xml\"><arguments></arguments></invoke>";
const wchar_t* kStop = L"<invoke name=\"stopVideo\" returntype=\"xml\"><arguments></arguments></invoke>";
std::wstring SeekRequest(int s) {
    return L"<invoke name=\"seekVideo\" returntype=\"xml\"><arguments><number>" + std::to_wstring(s) +
           L"</number></arguments></invoke>";
}

// A 10 s stream of 160x120 video at 10 fps (key frame every second) with 8-bit PCM sound.
std::vector<uint8_t> TenSeconds(bool meta = true, bool audio = true) {
    FlvWriter w(audio, true);
    if (meta) w.Meta(10, 160, 120);
    for (uint32_t t = 0; t < 10000; t += 100) {
        w.Video(t, t % 1000 == 0);
        if (audio) w.Audio(t);
    }
    return w.bytes;
}

struct Rig {
    explicit Rig(bool pacedSound = true) : sound(clock, pacedSound) {
        NetStreamDeps deps;
        deps.clock = &clock;
        deps.sound = &sound;
        deps.sources = [this](const std::wstring& url) -> std::unique_ptr<ByteSource> {
            auto it = streams.find(url);
            if (it == streams.end()) return nullptr;  // cannot be opened
            return std::make_unique<FakeSource>(it->second);
        };
        movie = std::make_unique<PlayerMovie>(deps);
        movie->onReport = [this](const std::wstring& c, const std::wstring& a) {
            if (inCall) raisedInsideCall = true;
            reports.push_back(c + L"=" + a);
        };
    }
    // Runs the control's timer as the clock moves on by `ms`.
    void Run(int ms) {
        int64_t end = clock.now + int64_t{ms} * 1000;
        for (int guard = 0; guard < 1000000; ++guard) {
            ++wakes;
            movie->Tick();
            int64_t next = std::min(movie->NextWakeMicros(), end);
            if (clock.now >= end) break;
            clock.now = std::max(next, clock.now + 1000);
        }
    }
    void Set(const std::wstring& name, const std::wstring& value) {
        inCall = true;
        movie->SetVariable(name, value);
        inCall = false;
    }
    void Call(const std::wstring& request) {
        inCall = true;
        movie->CallFunction(request);
        inCall = false;
    }
    void Click() { movie->Release(); }
    // Reports since the last look, runs of the same report shown once with a count.
    std::wstring Take() {
        std::wstringstream out;
        for (size_t i = 0; i < reports.size();) {
            size_t j = i;
            while (j < reports.size() && reports[j] == reports[i]) ++j;
            out << (i ? L" " : L"") << reports[i];
            if (j - i > 1) out << L"*" << (j - i);
            i = j;
        }
        reports.clear();
        return out.str();
    }
    std::wstring Keep(const std::wstring& commands) {
        std::vector<std::wstring> kept;
        for (auto& r : reports)
            if (commands.find(r.substr(0, r.find(L'='))) != std::wstring::npos && r.find(L'=') == 1) kept.push_back(r);
        reports = kept;
        return Take();
    }

    FakeClock clock;
    FakeSound sound;
    std::map<std::wstring, std::shared_ptr<FakeStream>> streams;
    std::unique_ptr<PlayerMovie> movie;
    std::vector<std::wstring> reports;
    bool inCall = false, raisedInsideCall = false;
    int wakes = 0;  // timer ticks run
};

struct Script {
    const char* name;
    std::function<void(Rig&)> run;
    bool pacedSound = true;
};

TEST(FlashProtocol, ScriptsGiveTheirReports) {
    const Script scripts[] = {
        {"nothing set: settings once, then a zero time every frame, 12 a second",
         [](Rig& r) {
             r.Run(1000);  // frames at 0 ms and every 83.3 ms up to 1000 ms
             EXPECT_EQ(r.Take(), L"showmenu=false allowscale=false 1=0*13");
             r.Run(9000);
             EXPECT_EQ(r.Take(), L"1=0*108") << "120 frames in 10 s";
         }},
        {"a local stream: start, duration, sizes; the time climbs; 3 stays at 100",
         [](Rig& r) {
             r.streams[L"a.flv"] = LocalFile(TenSeconds());
             r.Run(100);
             r.Take();
             r.Set(L"flv_url", L"a.flv");
             EXPECT_EQ(r.movie->GetVariable(L"flv_url"), L"a.flv");
             r.Run(90);  // the watcher takes it on the next frame
             EXPECT_EQ(r.movie->GetVariable(L"flv_url"), L"");
             r.Run(2000);
             EXPECT_EQ(r.Keep(L"25"), L"5=start 2=10");
             EXPECT_EQ(r.movie->VideoRect(), (StageRect{80, 60, 160, 120}));
             r.Run(3000);
             double t = std::stod(r.movie->GetVariable(L"flv_cur"));
             EXPECT_NEAR(t, 5.0, 0.2);
             r.reports.clear();
             r.Run(1000);
             EXPECT_EQ(r.Keep(L"3"), L"3=100*12");
             r.Run(6000);
             EXPECT_EQ(r.Keep(L"5"), L"5=stop 5=empty");
             r.Run(1000);
             std::wstring each;
             for (int i = 0; i < 12; ++i) each += std::wstring(i ? L" " : L"") + L"1=10 3=100";
             EXPECT_EQ(r.Keep(L"13"), each) << "after the end: the same time, 100 every frame";
         }},
        {"under 4000 bytes: no share at all",
         [](Rig& r) {
             r.streams[L"s.flv"] = LocalFile(TenSeconds(true, false));
             ASSERT_LT(r.streams[L"s.flv"]->bytes.size(), 4000u);
             r.Set(L"flv_url", L"s.flv");
             r.Run(2000);
             EXPECT_EQ(r.Keep(L"235"), L"5=start 2=10");
         }},
        {"paused: the same time every frame; pause again plays on",
         [](Rig& r) {
             r.streams[L"a.flv"] = LocalFile(TenSeconds());
             r.Set(L"flv_url", L"a.flv");
             r.Run(2000);
             r.Call(kPause);
             r.Call(kPauseTrue);
             r.reports.clear();
             r.Run(1000);
             std::wstring paused = r.Keep(L"1");
             EXPECT_EQ(paused.find(L' '), std::wstring::npos) << "one value: " << paused;
             EXPECT_TRUE(r.movie->OverlayVisible());
             r.Call(kPause);
             r.Run(1000);
             EXPECT_GT(r.Keep(L"1").size(), paused.size()) << "the time moves again";
         }},
        {"two releases within 200 ms: 6 once, no 7",
         [](Rig& r) {
             r.Run(100);
             r.Take();
             r.Click();
             r.Run(100);
             r.Click();
             r.Run(1000);
             EXPECT_EQ(r.Keep(L"67"), L"6=1");
             EXPECT_FALSE(r.movie->OverlayVisible());
         }},
        {"three releases: 6, then the third waits and gives 7",
         [](Rig& r) {
             r.Click();
             r.Run(50);
             r.Click();
             r.Run(50);
             r.Click();
             r.Run(150);
             EXPECT_EQ(r.Keep(L"67"), L"6=1");
             r.Run(100);
             EXPECT_EQ(r.Keep(L"67"), L"7=true");
         }},
        {"a click while playing: 7 true, the overlay shows, the stream plays on",
         [](Rig& r) {
             r.streams[L"a.flv"] = LocalFile(TenSeconds());
             r.Set(L"flv_url", L"a.flv");
             r.Run(1000);
             r.Click();
             r.Run(300);
             EXPECT_EQ(r.Keep(L"7"), L"7=true");
             EXPECT_TRUE(r.movie->OverlayVisible());
             EXPECT_FALSE(r.movie->Stream().Paused());
             // a click with the overlay shown hides it and toggles the stream
             r.Click();
             r.Run(300);
             EXPECT_EQ(r.Keep(L"7"), L"7=false");
             EXPECT_FALSE(r.movie->OverlayVisible());
             EXPECT_TRUE(r.movie->Stream().Paused());
         }},
        {"PauseTrue then a click: false, and the paused stream plays",
         [](Rig& r) {
             r.streams[L"a.flv"] = LocalFile(TenSeconds());
             r.Set(L"flv_url", L"a.flv");
             r.Run(1000);
             r.Call(kPause);
             r.Call(kPauseTrue);
             r.Click();
             r.Run(300);
             EXPECT_EQ(r.Keep(L"7"), L"7=false");
             EXPECT_FALSE(r.movie->OverlayVisible());
             EXPECT_FALSE(r.movie->Stream().Paused());
         }},
        {"stopVideo: overlay hidden, time 0, no share; flv_url starts again",
         [](Rig& r) {
             r.streams[L"a.flv"] = LocalFile(TenSeconds());
             r.Set(L"flv_url", L"a.flv");
             r.Run(2000);
             r.Call(kPauseTrue);
             r.Call(kStop);
             EXPECT_FALSE(r.movie->OverlayVisible());
             r.reports.clear();
             r.Run(500);
             EXPECT_EQ(r.Take(), L"1=0*6");
             r.Set(L"flv_url", L"a.flv");
             r.Run(1000);
             EXPECT_EQ(r.Keep(L"25"), L"5=start 2=10");
         }},
        {"seekVideo goes to the last key frame at or before the time",
         [](Rig& r) {
             r.streams[L"a.flv"] = LocalFile(TenSeconds());
             r.Set(L"flv_url", L"a.flv");
             r.Run(1000);
             r.Call(kPause);
             r.Call(SeekRequest(7));
             r.Call(L"<invoke name=\"seekVideo\" returntype=\"xml\"><arguments><number>7.9</number></arguments></invoke>");
             EXPECT_DOUBLE_EQ(r.movie->Stream().Time(), 7.0);
             r.Call(kPause);
             r.Run(500);
             EXPECT_NEAR(r.movie->Stream().Time(), 7.5, 0.15);
         }},
        {"an address that cannot be opened: said once, then only times of 0",
         [](Rig& r) {
             r.Run(100);
             r.Take();
             r.Set(L"flv_url", L"missing.flv");
             r.Run(2000);
             EXPECT_EQ(r.Take(), L"1=0 5=failed 1=0*23") << "the watcher starts it after the frame's time";
         }},
        {"a download that fails, and one that is no FLV: each said once",
         [](Rig& r) {
             auto refused = std::make_shared<FakeStream>();
             refused->complete = refused->failed = true;
             r.streams[L"http://h/refused.flv"] = refused;
             auto page = std::make_shared<FakeStream>();
             const char html[] = "<html><body>not here</body></html>";
             page->bytes.assign(html, html + sizeof html - 1);
             page->available = page->total = static_cast<int64_t>(page->bytes.size());
             page->complete = true;
             r.streams[L"http://h/page.flv"] = page;
             r.Set(L"flv_url", L"http://h/refused.flv");
             r.Run(1000);
             EXPECT_EQ(r.Keep(L"5"), L"5=failed");
             r.Set(L"flv_url", L"http://h/page.flv");
             r.Run(1000);
             EXPECT_EQ(r.Keep(L"5"), L"5=failed");
         }},
        {"a download: 3 climbs to 100, a stall gives empty, more bytes play on",
         [](Rig& r) {
             auto s = std::make_shared<FakeStream>();
             s->bytes = TenSeconds();
             s->total = static_cast<int64_t>(s->bytes.size());
             s->available = s->total / 2;  // about 5 s
             r.streams[L"http://h/a.flv"] = s;
             r.Set(L"flv_url", L"http://h/a.flv");
             r.Run(1000);
             std::wstring early = r.Keep(L"3");
             EXPECT_EQ(early.substr(0, 5), L"3=50*") << early;
             r.Run(6000);
             EXPECT_EQ(r.Keep(L"5"), L"5=empty");
             double stalled = r.movie->Stream().Time();
             EXPECT_NEAR(stalled, 5.0, 0.2);
             s->available = s->total;
             s->complete = true;
             r.Run(2000);
             EXPECT_GT(r.movie->Stream().Time(), stalled + 1.5);
             EXPECT_EQ(r.Keep(L"3").substr(0, 6), L"3=100*");
         }},
        {"a download that ends short of its length: played to where it ended, then stop and 3 at 100",
         [](Rig& r) {
             auto s = std::make_shared<FakeStream>();
             s->bytes = TenSeconds();
             s->total = static_cast<int64_t>(s->bytes.size());
             s->available = s->total * 3 / 10 + 7;  // inside a tag, about 3 s
             s->complete = true;                    // the connection closed
             r.streams[L"http://h/cut.flv"] = s;
             r.Set(L"flv_url", L"http://h/cut.flv");
             r.Run(5000);
             const std::wstring said = r.Keep(L"35");
             EXPECT_NE(said.find(L"5=stop 5=empty"), std::wstring::npos) << said;
             EXPECT_NEAR(r.movie->Stream().Time(), 3.0, 0.3);
             for (size_t at = said.find(L"3="); at != std::wstring::npos; at = said.find(L"3=", at + 1))
                 EXPECT_EQ(said.substr(at, 5), L"3=100") << said;
         }},
        {"no Content-Length: never a share",
         [](Rig& r) {
             auto s = std::make_shared<FakeStream>();
             s->bytes = TenSeconds();
             s->available = static_cast<int64_t>(s->bytes.size());
             s->complete = true;
             r.streams[L"http://h/b.flv"] = s;
             r.Set(L"flv_url", L"http://h/b.flv");
             r.Run(3000);
             EXPECT_EQ(r.Keep(L"3"), L"");
         }},
        {"no metadata: no 2, the first picture sizes the video",
         [](Rig& r) {
             r.streams[L"n.flv"] = LocalFile(TenSeconds(false));
             r.Set(L"flv_url", L"n.flv");
             r.Run(1000);
             EXPECT_EQ(r.Keep(L"25"), L"5=start");
             EXPECT_EQ(r.movie->VideoRect(), (StageRect{80, 60, 160, 120}));
         }},
        {"an unpaced sound device does not speed the movie up",
         [](Rig& r) {
             r.streams[L"a.flv"] = LocalFile(TenSeconds());
             r.Set(L"flv_url", L"a.flv");
             r.Run(100);
             double t0 = r.movie->Stream().Time();
             r.Run(4000);
             EXPECT_NEAR(r.movie->Stream().Time() - t0, 4.0, 0.2);
             EXPECT_GT(r.sound.totalWritten, 0);
         },
         false},
        {"a steadily playing device is asked its position a few times a second; stalled, the clock stops",
         [](Rig& r) {
             r.streams[L"a.flv"] = LocalFile(TenSeconds());
             r.Set(L"flv_url", L"a.flv");
             r.Run(500);
             const int asked = r.sound.asks;
             double t0 = r.movie->Stream().Time();
             r.Run(4000);
             EXPECT_NEAR(r.movie->Stream().Time() - t0, 4.0, 0.02);
             EXPECT_LE(r.sound.asks - asked, 4 * 5 + 2);
             // the device stops taking sound (a stall under it): the picture clock follows within
             // one interval between questions
             r.sound.paused = true;
             t0 = r.movie->Stream().Time();
             r.Run(1000);
             EXPECT_LT(r.movie->Stream().Time() - t0, 0.26);
         }},
        {"resizeMovie: zero divisors do nothing; otherwise the width or height rule",
         [](Rig& r) {
             auto call = [&](const wchar_t* a) {
                 r.Call(std::wstring(L"<invoke name=\"resizeMovie\" returntype=\"xml\"><arguments>") + a +
                        L"</arguments></invoke>");
             };
             call(L"<number>640</number><number>480</number><number>0</number><number>0</number>");
             EXPECT_EQ(r.movie->VideoRect(), (StageRect{0, 0, 320, 240}));
             call(L"<number>640</number><number>600</number><number>320</number><number>240</number>");
             EXPECT_EQ(r.movie->VideoRect(), (StageRect{0, 0, 640, 480}));
             call(L"<number>640</number><number>300</number><number>320</number><number>240</number>");
             EXPECT_EQ(r.movie->VideoRect(), (StageRect{0, 0, 400, 300}));
         }},
    };
    for (const Script& s : scripts) {
        SCOPED_TRACE(s.name);
        Rig rig(s.pacedSound);
        s.run(rig);
        EXPECT_FALSE(rig.raisedInsideCall) << "a report was raised inside a host call";
    }
}

// A decoder of one-pixel pictures that counts the ones shown.
struct CountedPictures : VideoDecoder {
    int* shown;
    bool Accepts(int) const override { return true; }
    void Reset() override {}
    bool Decode(const VideoTag& tag, VideoFrame& frame) override {
        frame.width = frame.height = 1;
        frame.stride = 4;
        frame.pixels.assign(4, 0);
        *shown += tag.shown;
        return tag.shown;
    }
};

// The stream's decoders count the pictures they show into `shown`.
void CountPicturesInto(int& shown) {
    SetVideoDecoderFactory([&shown](int) {
        auto d = std::make_unique<CountedPictures>();
        d->shown = &shown;
        return d;
    });
}

// Input that holds no playable tag ends as a failure, never as a stream that plays or ends:
// a header pointing past the end, only empty tags, junk after the header (all there, or arriving
// without end), and a stream whose bytes stop coming midway.
TEST(FlashProtocol, UnplayableInputFails) {
    auto header = [](uint32_t dataOffset) {
        FlvWriter w(true, true);
        w.bytes[5] = uint8_t(dataOffset >> 24), w.bytes[6] = uint8_t(dataOffset >> 16);
        w.bytes[7] = uint8_t(dataOffset >> 8), w.bytes[8] = uint8_t(dataOffset);
        return w;
    };
    auto junk = [](size_t n) {
        std::vector<uint8_t> b(n);
        uint32_t x = 12345;
        for (auto& c : b) c = static_cast<uint8_t>((x = x * 1103515245 + 12345) >> 16);
        return b;
    };
    struct Case {
        const char* name;
        std::function<std::shared_ptr<FakeStream>()> make;
        bool endless = false;  // more junk comes as far as the stream asks
    } cases[] = {
        {"data offset far past the end",
         [&] {
             FlvWriter w = header(0x7FFFFFF0);
             auto one = TenSeconds();
             w.bytes.insert(w.bytes.end(), one.begin() + 13, one.end());
             return LocalFile(w.bytes);
         }},
        {"200,000 empty tags",
         [&] {
             FlvWriter w = header(9);
             for (uint32_t i = 0; i < 200000; ++i) w.Tag(i % 2 ? 8 : 9, i * 40, {});
             return LocalFile(w.bytes);
         }},
        {"junk after the header",
         [&] {
             FlvWriter w = header(9);
             auto j = junk(1 << 20);
             w.bytes.insert(w.bytes.end(), j.begin(), j.end());
             return LocalFile(w.bytes);
         }},
        {"endless junk", [&] {
             FlvWriter w = header(9);
             auto s = std::make_shared<FakeStream>();
             s->bytes = w.bytes;
             s->available = static_cast<int64_t>(s->bytes.size());
             return s;
         }, true},
        {"bytes stop coming midway",
         [&] {
             auto s = LocalFile(TenSeconds());
             s->available /= 2;
             s->complete = false;
             return s;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig r;
        auto s = c.make();
        r.streams[L"http://h/x.flv"] = s;
        r.Set(L"flv_url", L"http://h/x.flv");
        std::vector<uint8_t> more = junk(256 << 10);
        for (int i = 0; i < 400 && r.reports.end() == std::find(r.reports.begin(), r.reports.end(), L"5=failed"); ++i) {
            r.Run(50);
            if (c.endless && s->wanted > s->available) {
                s->bytes.insert(s->bytes.end(), more.begin(), more.end());
                s->available = static_cast<int64_t>(s->bytes.size());
            }
            if (std::string(c.name) == "bytes stop coming midway" && i == 20) s->failed = s->complete = true;
        }
        const std::wstring states = r.Keep(L"5");
        EXPECT_NE(states.find(L"5=failed"), std::wstring::npos) << states;
        EXPECT_EQ(states.find(L"5=stop"), std::wstring::npos) << "never shown as played to its end";
        EXPECT_FALSE(r.movie->Stream().Open()) << "the request ends with the item";
        if (c.endless) {
            EXPECT_LT(s->bytes.size(), 8u << 20) << "junk is called so within a few megabytes";
        }
    }
}

// A stream that never ends, arriving as fast as it is asked for, its times rising as a live
// stream's or starting again with every round of a clip sent again and again: it plays on the
// clock, no turn reads or decodes more than a slice, and the bytes taken stay a bounded stretch
// ahead of the play head.
TEST(FlashProtocol, AnEndlessStreamIsTakenAsItPlays) {
    for (uint32_t round : {0u, 8000u}) {
        SCOPED_TRACE(round ? "times start again every 8 s" : "rising times");
        int shown = 0;
        CountPicturesInto(shown);
        Rig r;
        auto s = std::make_shared<FakeStream>();
        FlvWriter w(true, true);
        uint32_t next = 0;
        auto grow = [&](int64_t upTo) {
            while (static_cast<int64_t>(s->bytes.size() + w.bytes.size()) < upTo) {
                const uint32_t t = round ? next % round : next;
                w.Video(t, t % 1000 == 0);
                w.Audio(t);
                next += 100;
            }
            s->bytes.insert(s->bytes.end(), w.bytes.begin(), w.bytes.end());
            w.bytes.clear();
            s->available = static_cast<int64_t>(s->bytes.size());
        };
        grow(1);
        r.streams[L"http://h/live.flv"] = s;
        r.Set(L"flv_url", L"http://h/live.flv");
        size_t mostTags = 0;
        int64_t end = r.clock.now + 60'000'000;
        while (r.clock.now < end) {
            const size_t before = r.movie->Stream().Tags().size();
            r.movie->Tick();
            mostTags = std::max(mostTags, r.movie->Stream().Tags().size() - before);
            grow(s->wanted);  // as fast as the link goes
            r.clock.now = std::max(r.movie->NextWakeMicros(), r.clock.now + 1000);
        }
        SetVideoDecoderFactory(nullptr);
        EXPECT_NEAR(r.movie->Stream().Time(), 60, 4) << "plays on the clock";
        EXPECT_GT(shown, 500) << "pictures go on";
        EXPECT_EQ(r.Keep(L"5"), L"5=start");
        EXPECT_LE(mostTags, 4096u) << "one turn reads a slice";
        // 10 s ahead of the play head and a step of 64 KB: far less than what a fast link brings
        const double secondsTaken = (next - r.movie->Stream().Time() * 1000) / 1000;
        EXPECT_LT(secondsTaken, 40) << "bytes taken as the buffer needs them";
    }
}

// A 25 fps clip: the movie's own 12 frames a second ride on the pictures' wake-ups instead of
// adding their own, and still come 12 a second.
TEST(FlashProtocol, MovieFramesShareThePicturesWakeUps) {
    FlvWriter w(true, true);
    w.Meta(8, 160, 120);
    for (uint32_t t = 0; t < 8000; t += 40) {
        w.Video(t, t % 1000 == 0);
        if (t % 100 == 0) w.Audio(t);
    }
    int pictures = 0;
    CountPicturesInto(pictures);
    Rig r;
    r.streams[L"a.flv"] = LocalFile(w.bytes);
    r.Set(L"flv_url", L"a.flv");
    r.Run(1000);
    r.reports.clear();
    r.wakes = 0;
    pictures = 0;
    r.Run(4000);
    SetVideoDecoderFactory(nullptr);
    EXPECT_NEAR(pictures, 100, 1);
    EXPECT_LE(r.wakes, 4 * 25 + 4);
    int frames = 0;
    for (const std::wstring& report : r.reports) frames += report.rfind(L"1=", 0) == 0;
    EXPECT_NEAR(frames, 48, 1);
}

// A device that counts what went into its buffer (as Wine's does) or plays faster than real time
// never moves the picture clock ahead of the monotonic clock: every stream lasts its whole length.
TEST(FlashProtocol, TheClockNeverRunsAheadOfTheMonotonicClock) {
    for (const bool paced : {true, false})
        for (const int64_t step : {0, 1488}) {
            SCOPED_TRACE(std::string(paced ? "paced" : "unpaced") + (step ? ", by steps" : ""));
            Rig r(paced);
            r.sound.stepFrames = step;
            r.streams[L"a.flv"] = LocalFile(TenSeconds());
            r.Set(L"flv_url", L"a.flv");
            r.Run(200);
            const double t0 = r.movie->Stream().Time();
            const int64_t c0 = r.clock.now;
            double ahead = 0;
            bool stopped = false;
            for (int i = 0; i < 400 && !stopped; ++i) {
                r.Run(40);
                ahead = std::max(ahead, r.movie->Stream().Time() - t0 - static_cast<double>(r.clock.now - c0) / 1e6);
                stopped = r.Keep(L"5").find(L"5=stop") != std::wstring::npos;
            }
            EXPECT_TRUE(stopped);
            EXPECT_LE(ahead, 0.001);
            EXPECT_GE(r.movie->Stream().Time(), 10.0) << "to the end of the last picture";
        }
}

// Wine counts the sound that went into the device's buffer, a quarter of a second at a time: the
// picture clock runs on evenly between its steps (no stall, no skipped picture, no extra wake-up),
// as it does with a device that counts every sample.
TEST(FlashProtocol, TheClockRunsEvenlyOnADeviceThatCountsBySteps) {
    FlvWriter w(true, true);
    w.Meta(8, 160, 120);
    for (uint32_t t = 0; t < 8000; t += 40) {
        w.Video(t, t % 1000 == 0);
        if (t % 200 == 0) w.Audio(t, 200);
    }
    for (int64_t step : {0, 1488}) {  // every sample; 0.27 s at 5,512 Hz
        SCOPED_TRACE(step ? "by steps" : "every sample");
        int pictures = 0;
        CountPicturesInto(pictures);
        Rig r;
        r.sound.stepFrames = step;
        r.streams[L"a.flv"] = LocalFile(w.bytes);
        r.Set(L"flv_url", L"a.flv");
        r.Run(1500);
        pictures = 0;
        double was = r.movie->Stream().Time(), longest = 0, shortest = 1;
        const double from = was;
        for (int i = 0; i < 100; ++i) {
            r.Run(40);
            const double now = r.movie->Stream().Time();
            longest = std::max(longest, now - was);
            shortest = std::min(shortest, now - was);
            was = now;
        }
        EXPECT_NEAR(was - from, 4.0, 0.2);
        EXPECT_GT(shortest, 0.034);
        EXPECT_LT(longest, 0.046);
        EXPECT_NEAR(pictures, 100, 2);
        r.wakes = 0;
        r.Run(2000);
        SetVideoDecoderFactory(nullptr);
        EXPECT_LE(r.wakes, 50 + 2);  // one wake-up a picture
    }
}

// When the clock has passed several video tags at once (a slow machine, a stall), every one is
// decoded in order (later pictures are predicted from them) but only the last one is shown.
TEST(FlashProtocol, LateVideoTagsAreDecodedButNotShown) {
    struct Recorder : VideoDecoder {
        std::vector<std::pair<uint32_t, bool>>* seen;
        bool Accepts(int) const override { return true; }
        void Reset() override {}
        bool Decode(const VideoTag& tag, VideoFrame& frame) override {
            seen->push_back({tag.timestamp, tag.shown});
            frame.width = frame.height = 1;
            frame.stride = 4;
            frame.pixels.assign(4, 0);
            return tag.shown;
        }
    };
    std::vector<std::pair<uint32_t, bool>> seen;
    SetVideoDecoderFactory([&](int) {
        auto d = std::make_unique<Recorder>();
        d->seen = &seen;
        return d;
    });
    Rig r;
    r.streams[L"a.flv"] = LocalFile(TenSeconds(true, false));
    r.Set(L"flv_url", L"a.flv");
    r.Run(1500);
    ASSERT_GE(seen.size(), 5u);
    for (auto& [ts, shown] : seen) EXPECT_TRUE(shown) << ts << " ms: on time";
    size_t before = seen.size();
    r.clock.now += 1'000'000;
    r.movie->Tick();
    SetVideoDecoderFactory(nullptr);
    ASSERT_EQ(seen.size(), before + 10) << "a second of tags at once";
    for (size_t i = before; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].first, seen[i - 1].first + 100) << "in order, none skipped";
        EXPECT_EQ(seen[i].second, i + 1 == seen.size()) << seen[i].first << " ms";
    }
}

// A decoder that holds its pictures (three tags late, as a platform decoder's queue keeps them):
// each picture shows when the clock reaches its time, woken for it, the last ones come out at the
// end, and a seek while paused shows its key frame at once.
TEST(FlashProtocol, HeldPicturesShowAtTheirTimes) {
    struct Holding : VideoDecoder {
        std::deque<int64_t> inside;
        std::vector<int64_t> held;
        bool Accepts(int) const override { return true; }
        void Reset() override {
            inside.clear();
            held.clear();
        }
        bool Decode(const VideoTag&, VideoFrame&) override {
            ADD_FAILURE() << "the stage sends and takes";
            return false;
        }
        bool HoldsPictures() const override { return true; }
        void Send(const VideoTag& tag) override {
            inside.push_back(tag.timestamp);
            if (inside.size() > 3) PushOne();
        }
        void PushOut() override {
            while (!inside.empty()) PushOne();
        }
        void PushOne() {
            held.push_back(inside.front());
            inside.pop_front();
        }
        const std::vector<int64_t>& HeldTimes() const override { return held; }
        bool Take(size_t index, VideoFrame& frame) override {
            frame.width = frame.height = 1;
            frame.stride = 4;
            frame.pixels.assign(4, 0);
            const uint32_t time = static_cast<uint32_t>(held.at(index));
            std::memcpy(frame.pixels.data(), &time, 4);
            held.erase(held.begin(), held.begin() + static_cast<ptrdiff_t>(index) + 1);
            return true;
        }
    };
    SetVideoDecoderFactory([](int) { return std::make_unique<Holding>(); });
    Rig r;
    r.streams[L"a.flv"] = LocalFile(TenSeconds(true, false));
    r.Set(L"flv_url", L"a.flv");
    r.movie->Tick();  // the movie picks the address up on its frame
    SetVideoDecoderFactory(nullptr);
    NetStream& stream = r.movie->Stream();
    std::vector<uint32_t> shown;
    uint64_t serial = 0;
    auto look = [&] {
        if (stream.FrameSerial() == serial || !stream.Frame()) return;
        serial = stream.FrameSerial();
        uint32_t time;
        std::memcpy(&time, stream.Frame()->pixels.data(), 4);
        shown.push_back(time);
        const double now = stream.Time() * 1000;
        EXPECT_LE(time, now + 0.5) << "early";
        EXPECT_LT(now - time, 5) << "late: the timer did not wake for it";
    };
    for (int64_t end = r.clock.now + 11'000'000; r.clock.now < end;) {
        r.movie->Tick();
        look();
        r.clock.now = std::max(r.movie->NextWakeMicros(), r.clock.now + 1000);
    }
    ASSERT_EQ(shown.size(), 100u) << "every picture, the last three pushed out at the end";
    for (size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(shown[i], 100 * i);
    EXPECT_DOUBLE_EQ(stream.Time(), 10.0) << "played to the end";
    shown.clear();
    stream.Pause(true);
    stream.Seek(5.5);
    look();
    ASSERT_EQ(shown.size(), 1u) << "the key frame shows at once";
    EXPECT_EQ(shown[0], 5000u);
}

// A report's handler may load a new movie (the end of an item starts the next one): the old movie
// raises nothing more.
TEST(FlashProtocol, HandlerMayDropTheMovie) {
    Rig r;
    int after = 0;
    r.movie->onReport = [&](const std::wstring& c, const std::wstring&) {
        if (c == L"allowscale") ++after;
        if (c == L"showmenu") r.movie.reset();
    };
    PlayerMovie* raw = r.movie.get();
    raw->Tick();
    EXPECT_EQ(r.movie, nullptr);
    EXPECT_EQ(after, 0);
}

}  // namespace
