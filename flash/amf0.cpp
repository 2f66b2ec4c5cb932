#include "flash/amf0.h"

#include <cstring>

namespace flash {

namespace {

class Reader {
public:
    Reader(const uint8_t* p, size_t n) : p_(p), n_(n) {}

    bool Value(AmfValue& out, int depth) {
        if (depth > kAmfMaxDepth || ++values_ > kAmfMaxValues) return false;
        uint8_t marker = 0;
        if (!Byte(marker)) return false;
        switch (marker) {
        case 0x00: out.kind = AmfValue::kNumber; return Double(out.number);
        case 0x01: {
            uint8_t b = 0;
            out.kind = AmfValue::kBoolean;
            if (!Byte(b)) return false;
            out.boolean = b != 0;
            return true;
        }
        case 0x02: out.kind = AmfValue::kString; return ShortString(out.text);
        case 0x0C: {  // long string
            uint32_t len = 0;
            out.kind = AmfValue::kString;
            return U32(len) && Bytes(out.text, len);
        }
        case 0x03: out.kind = AmfValue::kObject; return Members(out, depth);
        case 0x08: {  // ECMA array: a count (not trusted) and then members as an object's
            uint32_t ignored = 0;
            out.kind = AmfValue::kObject;
            return U32(ignored) && Members(out, depth);
        }
        case 0x0A: {  // strict array
            uint32_t count = 0;
            out.kind = AmfValue::kArray;
            if (!U32(count)) return false;
            // each item takes at least one byte: a count beyond the bytes left is damage
            if (count > n_ - at_) return false;
            out.items.reserve(count);
            for (uint32_t i = 0; i < count; ++i) {
                out.items.emplace_back();
                if (!Value(out.items.back(), depth + 1)) return false;
            }
            return true;
        }
        case 0x0B: {  // date: milliseconds and a time-zone word
            uint8_t tz[2];
            out.kind = AmfValue::kDate;
            return Double(out.number) && Byte(tz[0]) && Byte(tz[1]);
        }
        case 0x05: out.kind = AmfValue::kNull; return true;
        case 0x06: out.kind = AmfValue::kUndefined; return true;
        default: return false;  // references, movie clips, typed objects, AMF3: not in stream metadata
        }
    }

    bool AtEnd() const { return at_ >= n_; }

private:
    bool Members(AmfValue& out, int depth) {
        for (;;) {
            std::string name;
            if (!ShortString(name)) return false;
            if (name.empty()) {
                uint8_t end = 0;
                if (!Byte(end)) return false;
                if (end == 0x09) return true;
                // an empty name followed by a value: keep reading as a member
                --at_;
            }
            AmfValue v;
            if (!Value(v, depth + 1)) return false;
            out.members.push_back(AmfMember{std::move(name), std::move(v)});
        }
    }
    bool Byte(uint8_t& b) {
        if (at_ >= n_) return false;
        b = p_[at_++];
        return true;
    }
    bool U16(uint32_t& v) {
        if (n_ - at_ < 2) return false;
        v = (uint32_t{p_[at_]} << 8) | p_[at_ + 1];
        at_ += 2;
        return true;
    }
    bool U32(uint32_t& v) {
        if (n_ - at_ < 4) return false;
        v = (uint32_t{p_[at_]} << 24) | (uint32_t{p_[at_ + 1]} << 16) | (uint32_t{p_[at_ + 2]} << 8) | p_[at_ + 3];
        at_ += 4;
        return true;
    }
    bool Double(double& d) {
        if (n_ - at_ < 8) return false;
        uint64_t bits = 0;
        for (int i = 0; i < 8; ++i) bits = (bits << 8) | p_[at_ + i];
        at_ += 8;
        std::memcpy(&d, &bits, sizeof d);
        return true;
    }
    bool Bytes(std::string& s, uint32_t len) {
        if (len > n_ - at_) return false;
        s.assign(reinterpret_cast<const char*>(p_ + at_), len);
        at_ += len;
        return true;
    }
    bool ShortString(std::string& s) {
        uint32_t len = 0;
        return U16(len) && Bytes(s, len);
    }

    const uint8_t* p_;
    size_t n_;
    size_t at_ = 0;
    size_t values_ = 0;
};

}  // namespace

const AmfValue* AmfValue::Member(const std::string& name) const {
    for (const auto& [key, value] : members)
        if (key == name) return &value;
    return nullptr;
}

std::optional<double> AmfValue::Number(const std::string& name) const {
    const AmfValue* v = Member(name);
    if (!v || v->kind != kNumber) return std::nullopt;
    return v->number;
}

std::vector<AmfValue> ParseAmf0(const uint8_t* data, size_t size) {
    std::vector<AmfValue> values;
    if (!data) return values;
    Reader reader(data, size);
    while (!reader.AtEnd()) {
        AmfValue v;
        if (!reader.Value(v, 0)) break;
        values.push_back(std::move(v));
    }
    return values;
}

StreamMetaData ReadOnMetaData(const uint8_t* data, size_t size) {
    StreamMetaData meta;
    std::vector<AmfValue> values = ParseAmf0(data, size);
    if (values.size() < 2 || values[0].kind != AmfValue::kString || values[0].text != "onMetaData" ||
        values[1].kind != AmfValue::kObject)
        return meta;
    meta.present = true;
    meta.object = std::move(values[1]);
    meta.duration = meta.object.Number("duration");
    meta.width = meta.object.Number("width");
    meta.height = meta.object.Number("height");
    meta.frameRate = meta.object.Number("framerate");
    return meta;
}

}  // namespace flash
