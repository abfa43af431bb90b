// The lane kernel on 256-bit vectors: eight candidates at a time, lane
// decisions held as all-ones or all-zero lanes.

#include "parvolin/convert/lane_kernels.h"

#if defined(__x86_64__)

#include <immintrin.h>

// clang has no target pragma of its own; it takes the attribute for every
// function in the region instead.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

#include "parvolin/convert/lane_kernel_simd.h"

namespace parvolin {
namespace {

// For every set of lanes to keep, the permutation that moves them to the
// front, in order.
struct compress_table {
    std::int32_t order[256][8];
};

constexpr compress_table make_compress_table() {
    compress_table table{};
    for (int lanes = 0; lanes < 256; ++lanes) {
        int kept = 0;
        for (int lane = 0; lane < 8; ++lane) {
            if (lanes & (1 << lane)) table.order[lanes][kept++] = lane;
        }
    }
    return table;
}

alignas(32) constexpr compress_table compress_orders = make_compress_table();

struct avx2 {
    using vec = __m256i;
    using mask = __m256i;
    static constexpr int width = 8;

    struct limits {
        vec low_rg;
        vec high_rg;
        vec low_b;
        vec high_b;
        vec negative_penalty;
        vec four_penalties;
        vec minus_ones;
    };

    static limits make_limits(const lane_context& context) {
        // The blue vector keeps 0 in its upper words; limits of 0 there
        // leave them alone.
        return {_mm256_set1_epi16(static_cast<short>(context.min_sat)),
                _mm256_set1_epi16(static_cast<short>(context.max_sat)),
                _mm256_set1_epi32(context.min_sat & 0xffff),
                _mm256_set1_epi32(context.max_sat & 0xffff),
                _mm256_set1_epi32(-context.penalty),
                _mm256_set1_epi32(4 * context.penalty),
                _mm256_set1_epi16(-1)};
    }

    static vec load(const std::int32_t* p) { return _mm256_load_si256(reinterpret_cast<const __m256i*>(p)); }
    static void store(std::int32_t* p, vec v) { _mm256_store_si256(reinterpret_cast<__m256i*>(p), v); }
    static vec zero() { return _mm256_setzero_si256(); }
    static vec broadcast(std::int32_t value) { return _mm256_set1_epi32(value); }

    static mask first_lanes(int n) {
        return _mm256_cmpgt_epi32(_mm256_set1_epi32(n), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    }
    static unsigned bits(mask m) { return static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(m))); }
    static bool any(mask m) { return !_mm256_testz_si256(m, m); }
    static mask both(mask a, mask b) { return _mm256_and_si256(a, b); }
    static mask either(mask a, mask b) { return _mm256_or_si256(a, b); }
    static mask but_not(mask a, mask b) { return _mm256_andnot_si256(b, a); }
    static mask sign_lanes(vec v) { return _mm256_srai_epi32(v, 31); }
    static mask any_bits(vec v, vec bits) {
        return _mm256_xor_si256(_mm256_cmpeq_epi32(_mm256_and_si256(v, bits), zero()), _mm256_set1_epi32(-1));
    }

    static vec add(vec a, vec b) { return _mm256_add_epi32(a, b); }
    static vec add_words(vec a, vec b) { return _mm256_add_epi16(a, b); }
    static vec subtract_words(vec a, vec b) { return _mm256_sub_epi16(a, b); }
    static vec clamp_words(vec v, vec low, vec high) { return _mm256_min_epi16(_mm256_max_epi16(v, low), high); }
    static vec min(vec a, vec b) { return _mm256_min_epi32(a, b); }

    // penalty x the number of components the clamp changed. Word compares
    // give -1 per unchanged word; the blue vector's upper word never
    // changes, so the four words of a lane hold 1 + the unchanged count.
    static vec penalties(vec value_rg, vec clamped_rg, vec value_b, vec clamped_b, const limits& l) {
        const vec unchanged =
            _mm256_add_epi16(_mm256_cmpeq_epi16(value_rg, clamped_rg), _mm256_cmpeq_epi16(value_b, clamped_b));
        const vec kept_plus_one = _mm256_madd_epi16(unchanged, l.minus_ones);
        return _mm256_add_epi32(_mm256_mullo_epi32(kept_plus_one, l.negative_penalty), l.four_penalties);
    }

    static vec squared_length(vec rg, vec b) {
        return _mm256_add_epi32(_mm256_madd_epi16(rg, rg), _mm256_madd_epi16(b, b));
    }

    static mask less(vec a, vec b) { return _mm256_cmpgt_epi32(b, a); }
    static vec select(mask m, vec if_clear, vec if_set) { return _mm256_blendv_epi8(if_clear, if_set, m); }
    static mask equal_where(mask m, vec a, vec b) { return _mm256_and_si256(m, _mm256_cmpeq_epi32(a, b)); }
    static mask not_above_where(mask m, vec a, vec b) { return _mm256_andnot_si256(_mm256_cmpgt_epi32(a, b), m); }
    static vec or_where(mask m, vec v, vec bits) { return _mm256_or_si256(v, _mm256_and_si256(m, bits)); }

    // Writes a whole vector; the destination has slack for it.
    static void compress_store(mask m, vec v, std::int32_t* destination) {
        const vec order = _mm256_load_si256(reinterpret_cast<const __m256i*>(compress_orders.order[bits(m)]));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(destination), _mm256_permutevar8x32_epi32(v, order));
    }
};

}  // namespace

int advance_lanes_avx2(const lane_source& source, int count, int from, int to, lane_context& context,
                       const lane_block& survivors) {
    return advance_lanes_simd<avx2>(source, count, from, to, context, survivors);
}

}  // namespace parvolin

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#endif
