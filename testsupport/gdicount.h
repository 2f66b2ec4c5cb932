// Live GDI objects of this process, for tests that must leave none behind. Windows answers
// GetGuiResources; Wine 8 answers 0 there, so under Wine the process's GDI handle table (reached
// through the PEB) is counted instead.
#pragma once
#include <cstddef>
#include <vector>

namespace testsupport {

// Number of GDI objects this process holds now (-1 if it cannot be told).
long LiveGdiObjects();

// The count once it holds still: pumps this thread's messages (late paints, timers) and reads
// until three reads 50 ms apart agree, for at most two seconds. On a loaded machine the windows of
// other test programs on the same screen expose a window at any moment, and a paint under way
// while the count is read makes and drops objects of its own.
long SettledGdiObjects();

// While it lives, the process can make no more GDI objects: it holds every handle the system will
// still give (1x1 monochrome bitmaps), so a test sees what code does when a drawing object cannot
// be made. Keep it short: the test's own drawing fails too meanwhile.
class GdiExhaustion {
public:
    GdiExhaustion();
    ~GdiExhaustion() { Release(); }
    GdiExhaustion(const GdiExhaustion&) = delete;
    GdiExhaustion& operator=(const GdiExhaustion&) = delete;
    std::size_t Held() const { return held_.size(); }
    void Release();  // gives every handle back

private:
    std::vector<void*> held_;
};

}  // namespace testsupport
