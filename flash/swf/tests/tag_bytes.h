// Whole tags and their joining, for the movies the tests write.
#pragma once

#include "flash/swf/swf_file.h"
#include "flash/swf/swf_writer.h"

namespace flash::swf {

inline writer::Bytes Plain(int code, const writer::Bytes& body = {}, bool longForm = false) {
    writer::Bytes tag;
    writer::Tag(tag, static_cast<unsigned>(code), body, longForm);
    return tag;
}

inline writer::Bytes operator+(writer::Bytes a, const writer::Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

inline const writer::Bytes kShow = Plain(kShowFrame);

}  // namespace flash::swf
