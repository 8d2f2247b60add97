#pragma once
#include <emmintrin.h>

// Float to 32-bit integer toward zero, as the SSE conversion does it: values outside the
// integer range (and NaN) give INT_MIN instead of undefined behaviour.
inline int PGLTruncate(float value)
{
    return _mm_cvttss_si32(_mm_set_ss(value));
}
