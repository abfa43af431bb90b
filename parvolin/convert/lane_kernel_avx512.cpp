// The lane kernel on 512-bit vectors: sixteen candidates at a time, with
// mask registers for the lane decisions and dot-product instructions for
// the squared distances.

#include "parvolin/convert/lane_kernels.h"

#if defined(__x86_64__)

#include <immintrin.h>

// clang has no target pragma of its own; it takes the attribute for every
// function in the region instead.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx512f,avx512bw,avx512dq,avx512vnni"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx512f,avx512bw,avx512dq,avx512vnni")
#endif

#include "parvolin/convert/lane_kernel_simd.h"

namespace parvolin {
namespace {

struct avx512 {
    using vec = __m512i;
    using mask = __mmask16;
    static constexpr int width = 16;

    struct limits {
        vec low_rg;
        vec high_rg;
        vec low_b;
        vec high_b;
        vec negative_penalty;
        vec ones;
    };

    static limits make_limits(const lane_context& context) {
        // The blue vector keeps 0 in its upper words; limits of 0 there
        // leave them alone.
        return {_mm512_set1_epi16(static_cast<short>(context.min_sat)),
                _mm512_set1_epi16(static_cast<short>(context.max_sat)),
                _mm512_set1_epi32(context.min_sat & 0xffff),
                _mm512_set1_epi32(context.max_sat & 0xffff),
                _mm512_set1_epi32(-context.penalty),
                _mm512_set1_epi16(1)};
    }

    static vec load(const std::int32_t* p) { return _mm512_load_si512(p); }
    static void store(std::int32_t* p, vec v) { _mm512_store_si512(p, v); }
    static vec zero() { return _mm512_setzero_si512(); }
    static vec broadcast(std::int32_t value) { return _mm512_set1_epi32(value); }

    static mask first_lanes(int n) { return n >= width ? mask{0xffff} : static_cast<mask>((1u << n) - 1u); }
    static unsigned bits(mask m) { return m; }
    static bool any(mask m) { return m != 0; }
    static mask both(mask a, mask b) { return static_cast<mask>(a & b); }
    static mask either(mask a, mask b) { return static_cast<mask>(a | b); }
    static mask but_not(mask a, mask b) { return static_cast<mask>(a & ~b); }
    static mask sign_lanes(vec v) { return _mm512_movepi32_mask(v); }
    static mask any_bits(vec v, vec bits) { return _mm512_test_epi32_mask(v, bits); }

    static vec add(vec a, vec b) { return _mm512_add_epi32(a, b); }
    static vec add_words(vec a, vec b) { return _mm512_add_epi16(a, b); }
    static vec subtract_words(vec a, vec b) { return _mm512_sub_epi16(a, b); }
    static vec clamp_words(vec v, vec low, vec high) { return _mm512_min_epi16(_mm512_max_epi16(v, low), high); }
    // The unmasked form trips a false uninitialised-value warning in GCC 12.
    static vec min(vec a, vec b) { return _mm512_maskz_min_epi32(0xffff, a, b); }

    // penalty x the number of components the clamp changed.
    static vec penalties(vec value_rg, vec clamped_rg, vec value_b, vec clamped_b, const limits& l) {
        const vec changed = _mm512_add_epi16(_mm512_movm_epi16(_mm512_cmpneq_epi16_mask(value_rg, clamped_rg)),
                                             _mm512_movm_epi16(_mm512_cmpneq_epi16_mask(value_b, clamped_b)));
        return _mm512_mullo_epi32(_mm512_madd_epi16(changed, l.ones), l.negative_penalty);
    }

    static vec squared_length(vec rg, vec b) { return _mm512_dpwssd_epi32(_mm512_madd_epi16(rg, rg), b, b); }

    static mask less(vec a, vec b) { return _mm512_cmplt_epi32_mask(a, b); }
    static vec select(mask m, vec if_clear, vec if_set) { return _mm512_mask_blend_epi32(m, if_clear, if_set); }
    static mask equal_where(mask m, vec a, vec b) { return _mm512_mask_cmpeq_epi32_mask(m, a, b); }
    static mask not_above_where(mask m, vec a, vec b) { return _mm512_mask_cmple_epi32_mask(m, a, b); }
    static vec or_where(mask m, vec v, vec bits) { return _mm512_mask_or_epi32(v, m, v, bits); }

    // Writes a whole vector; the destination has slack for it.
    static void compress_store(mask m, vec v, std::int32_t* destination) {
        _mm512_storeu_si512(destination, _mm512_maskz_compress_epi32(m, v));
    }
};

}  // namespace

int advance_lanes_avx512(const lane_source& source, int count, int from, int to, lane_context& context,
                         const lane_block& survivors) {
    return advance_lanes_simd<avx512>(source, count, from, to, context, survivors);
}

}  // namespace parvolin

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#endif
