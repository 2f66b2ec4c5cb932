// The whole of runtime/core in one include.
#pragma once
#include "runtime/core/color.h"
#include "runtime/core/convert.h"
#include "runtime/core/encoding.h"
#include "runtime/core/error.h"
#include "runtime/core/format.h"
#include "runtime/core/text.h"
