// Drawing objects of this process, for tests that must leave none behind. Windows answers
// GetGuiResources; Wine 8 answers 0 there, so under Wine the process's GDI handle table (reached
// through the PEB) is read instead.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace testsupport {

// Number of GDI objects this process holds now (-1 if it cannot be told).
long LiveGdiObjects();

// The drawing objects alive when it was made, by handle and kind, to tell afterwards what was
// made since and kept. A bare count cannot be compared: the system makes objects of its own in the
// process at moments no test chooses. Wine's window manager keeps a cache of display DCs, which
// grows by one whenever more are out at once than ever before (a paint while another DC is held,
// a window of another test program uncovering one of ours), and each of them holds its visible
// region as a region object. So the kinds are compared (an object that replaced one of the same
// kind is no leak), display DCs nobody holds are left out with their regions, and a DC taken and
// never given back counts as made.
class GdiObjects {
public:
    GdiObjects();  // the snapshot
    // One line per object made since and still alive ("bitmap 16x16 32 bpp"), of every kind that
    // grew; empty when none did.
    std::vector<std::string> Kept() const;
    std::size_t Size() const { return objects_.size(); }

    // The live objects now, handles only (for diagnostics).
    static std::vector<void*> Handles();
    // What one object is, as Kept writes it.
    static std::string Describe(void* handle);

private:
    struct Object {
        void* handle;
        unsigned kind;  // GetObjectType's answer
        bool operator<(const Object& o) const { return handle != o.handle ? handle < o.handle : kind < o.kind; }
    };
    static std::vector<Object> Snapshot();
    std::vector<Object> objects_;
    long count_ = -1;  // where no handle table can be read (Windows)
};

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
