// The number of the runtime::Error a call raises (0: none), as the tests check error numbers.
#pragma once
#include <functional>

#include "runtime/core/error.h"

namespace testsupport {

inline long ErrorOf(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const runtime::Error& e) {
        return e.number;
    }
    return 0;
}

}  // namespace testsupport
