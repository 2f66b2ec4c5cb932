/* The 64-bit <winnt.h> includes <x86intrin.h>, which in GCC brings the intrinsics of every x86
   extension (AVX-512, AMX, ...): more than half the time of parsing <windows.h>, paid by every
   Windows source. The Windows headers need the general-purpose ones and SSE2; a source that wants
   more includes their own header (<immintrin.h>, ...), which this one does not hide. */
#pragma once
#include <x86gprintrin.h>
#include <emmintrin.h>
