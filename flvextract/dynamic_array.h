// A growable list of signed 32-bit values: the AVI writer's time stamps and index entries.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace flvextract {

class clsDynamicArray {
public:
    clsDynamicArray();
    void Add(int32_t value);
    // The value at index; -1 for an index outside the list.
    int32_t GetValue(int32_t index) const;
    // The number of values.
    int32_t GetCount() const { return last_ + 1; }

private:
    static constexpr int32_t kStep = 8192;
    std::vector<int32_t> store_;
    int32_t capacity_ = kStep;
    int32_t last_ = -1;
};

}  // namespace flvextract
