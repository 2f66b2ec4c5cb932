#include "flvextract/dynamic_array.h"

namespace flvextract {

clsDynamicArray::clsDynamicArray() : store_(kStep) {}

void clsDynamicArray::Add(int32_t value) {
    ++last_;
    if (last_ >= capacity_) {
        capacity_ += kStep;
        store_.resize(static_cast<size_t>(capacity_));
    }
    store_[static_cast<size_t>(last_)] = value;
}

int32_t clsDynamicArray::GetValue(int32_t index) const {
    if (index < 0 || index > last_) return -1;
    return store_[static_cast<size_t>(index)];
}

}  // namespace flvextract
