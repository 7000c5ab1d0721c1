// The span loops work on four pixels at a time with SSE2 (the saturating
// modes with the packed unsigned saturating byte add and subtract) and on the
// last one to three pixels one by one; every pixel comes out as the
// one-pixel rule of the header says.
#include "Base/System/FlatEngine/spanfill.h"

#include <emmintrin.h>

void FillSpanCopy(uint32_t* p, int32_t count, uint32_t c) {
    __m128i colour = _mm_set1_epi32((int)c);
    int32_t i = 0;
    for (; i + 16 <= count; i += 16) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), colour);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i + 4), colour);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i + 8), colour);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i + 12), colour);
    }
    for (; i + 4 <= count; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), colour);
    for (; i < count; i++) p[i] = c;
}

namespace {

// The saturating modes differ only in the byte operation: Op supplies it for
// four pixels (Wide) and for one (Narrow).
template <class Op>
void FillSpanSaturating(uint32_t* p, int32_t count, uint32_t c) {
    __m128i colour = _mm_set1_epi32((int)c);
    int32_t i = 0;
    for (; i + 16 <= count; i += 16) {
        __m128i* q = reinterpret_cast<__m128i*>(p + i);
        __m128i a = Op::Wide(_mm_loadu_si128(q), colour);
        __m128i b = Op::Wide(_mm_loadu_si128(q + 1), colour);
        __m128i d = Op::Wide(_mm_loadu_si128(q + 2), colour);
        __m128i e = Op::Wide(_mm_loadu_si128(q + 3), colour);
        _mm_storeu_si128(q, a);
        _mm_storeu_si128(q + 1, b);
        _mm_storeu_si128(q + 2, d);
        _mm_storeu_si128(q + 3, e);
    }
    for (; i + 4 <= count; i += 4) {
        __m128i* q = reinterpret_cast<__m128i*>(p + i);
        _mm_storeu_si128(q, Op::Wide(_mm_loadu_si128(q), colour));
    }
    for (; i < count; i++) p[i] = Op::Narrow(p[i], c);
}

struct AddOp {
    static __m128i Wide(__m128i a, __m128i b) { return _mm_adds_epu8(a, b); }
    static uint32_t Narrow(uint32_t a, uint32_t b) { return AddSaturated(a, b); }
};

struct SubtractOp {
    static __m128i Wide(__m128i a, __m128i b) { return _mm_subs_epu8(a, b); }
    static uint32_t Narrow(uint32_t a, uint32_t b) { return SubtractSaturated(a, b); }
};

}  // namespace

void FillSpanAdd(uint32_t* p, int32_t count, uint32_t c) { FillSpanSaturating<AddOp>(p, count, c); }

void FillSpanSubtract(uint32_t* p, int32_t count, uint32_t c) { FillSpanSaturating<SubtractOp>(p, count, c); }
