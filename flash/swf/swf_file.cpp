#include "flash/swf/swf_file.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace flash::swf {

namespace {

// Walks the tag headers of a stretch; `fn` gets each tag before End (false from it stops the walk).
template <class Fn>
void WalkTags(const uint8_t* data, size_t size, Fn fn) {
    size_t pos = 0;
    while (size - pos >= 2) {
        unsigned head = data[pos] | data[pos + 1] << 8;
        pos += 2;
        Tag t;
        t.code = static_cast<int>(head >> 6);
        uint32_t length = head & 0x3F;
        if (length == 0x3F) {
            if (size - pos < 4) break;
            length = uint32_t{data[pos]} | uint32_t{data[pos + 1]} << 8 | uint32_t{data[pos + 2]} << 16 |
                     uint32_t{data[pos + 3]} << 24;
            pos += 4;
        }
        if (length > size - pos) break;  // cut short: the frames before it play
        t.data = data + pos;
        t.size = length;
        pos += length;
        if (t.code == kEnd || !fn(t)) break;
    }
}

}  // namespace

std::vector<Tag> ReadTags(const uint8_t* data, size_t size, Budget& budget) {
    // counted first: a stretch of two-byte tags would otherwise cost twelve times its size
    size_t count = 0;
    WalkTags(data, size, [&](const Tag&) { return ++count, true; });
    std::vector<Tag> tags;
    if (!budget.Take(count, sizeof(Tag))) return tags;
    tags.reserve(count);
    WalkTags(data, size, [&](const Tag& t) { return tags.push_back(t), true; });
    return tags;
}

SwfFile OpenSwf(const uint8_t* data, size_t size, Budget& budget, size_t maxExpanded) {
    SwfFile f;
    if (!data || size < 8 || data[1] != 'W' || data[2] != 'S') {
        f.error = "not an SWF file";
        return f;
    }
    if (data[0] == 'Z') {
        f.error = "LZMA-compressed movies (\"ZWS\", a later format) are not played";
        return f;
    }
    if (data[0] != 'F' && data[0] != 'C') {
        f.error = "not an SWF file";
        return f;
    }
    f.compressed = data[0] == 'C';
    f.version = data[3];
    f.fileLength = uint32_t{data[4]} | uint32_t{data[5]} << 8 | uint32_t{data[6]} << 16 | uint32_t{data[7]} << 24;
    if (f.fileLength < 8) {
        f.error = "the header's file length is too small";
        return f;
    }
    // refused before anything is inflated: a small file may expand to what its header says
    if (f.fileLength - 8 > maxExpanded) {
        f.error = "the movie is larger than " + std::to_string(maxExpanded >> 20) + " MB";
        return f;
    }
    const size_t want = f.fileLength - 8;
    std::vector<uint8_t> all;
    if (!f.compressed) {
        all.assign(data + 8, data + 8 + std::min(want, size - 8));
    } else {
        z_stream zs{};
        if (inflateInit(&zs) != Z_OK) {
            f.error = "zlib failed to start";
            return f;
        }
        zs.next_in = const_cast<Bytef*>(data + 8);
        size_t inLeft = size - 8;
        size_t out = 0;
        // made at once as large as the header says when that is a ratio real movies compress by;
        // else grown as the output comes, so a lying length costs only what the stream really holds
        all.resize(std::min(want, std::max<size_t>(inLeft * 16, 64 * 1024)));
        for (;;) {
            if (out == all.size()) all.resize(std::min(want, all.size() * 2));
            uInt chunk = static_cast<uInt>(std::min<size_t>(inLeft, 1u << 30));
            zs.avail_in = chunk;
            Bytef* start = all.data() + out;
            zs.next_out = start;
            zs.avail_out = static_cast<uInt>(std::min<size_t>(all.size() - out, 1u << 30));
            int rc = inflate(&zs, Z_NO_FLUSH);
            inLeft -= chunk - zs.avail_in;
            out += static_cast<size_t>(zs.next_out - start);
            // the header's length is reached: a longer stream stops here
            if (out == want || rc != Z_OK) break;
            if (zs.next_out == start && chunk == zs.avail_in) break;  // no progress: input ran out
        }
        inflateEnd(&zs);
        all.resize(out);
    }
    f.cut = all.size() < f.fileLength - 8;
    Reader r(all.data(), all.size());
    f.frame = r.ReadRect();
    uint8_t fraction = r.U8();
    f.frameRate = r.U8() + fraction / 256.0;
    f.frameCount = r.U16();
    if (!r.ok()) {
        f.error = "the file ends inside its header";
        return f;
    }
    // the body stays where it was inflated (a copy would hold it twice for a moment)
    all.erase(all.begin(), all.begin() + static_cast<ptrdiff_t>(r.Pos()));
    f.body = std::move(all);
    f.tags = ReadTags(f.body.data(), f.body.size(), budget);
    if (budget.Over()) {
        f.error = kOverBudget;
        return f;
    }
    f.valid = true;
    return f;
}

}  // namespace flash::swf
