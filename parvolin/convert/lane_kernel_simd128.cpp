// The lane kernel on WebAssembly's 128-bit vectors: four candidates at a
// time, lane decisions held as all-ones or all-zero lanes, as in the AVX2
// kernel. The web page's build turns the vectors on for the whole module
// (-msimd128), so nothing here needs a target of its own; elsewhere the
// file is empty.

#include "parvolin/convert/lane_kernels.h"

#if defined(__wasm_simd128__)

#include <wasm_simd128.h>

#include "parvolin/convert/lane_kernel_simd.h"

namespace parvolin {
namespace {

// For every set of lanes to keep, the byte shuffle that moves them to the
// front, in order; the bytes behind them are left as they come.
struct compress_table {
    std::uint8_t order[16][16];
};

constexpr compress_table make_compress_table() {
    compress_table table{};
    for (int lanes = 0; lanes < 16; ++lanes) {
        int kept = 0;
        for (int lane = 0; lane < 4; ++lane) {
            if ((lanes & (1 << lane)) == 0) continue;
            for (int byte = 0; byte < 4; ++byte) {
                table.order[lanes][4 * kept + byte] = static_cast<std::uint8_t>(4 * lane + byte);
            }
            ++kept;
        }
    }
    return table;
}

alignas(16) constexpr compress_table compress_orders = make_compress_table();

struct simd128 {
    using vec = v128_t;
    using mask = v128_t;
    static constexpr int width = 4;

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
        return {wasm_i16x8_splat(static_cast<std::int16_t>(context.min_sat)),
                wasm_i16x8_splat(static_cast<std::int16_t>(context.max_sat)),
                wasm_i32x4_splat(context.min_sat & 0xffff),
                wasm_i32x4_splat(context.max_sat & 0xffff),
                wasm_i32x4_splat(-context.penalty),
                wasm_i32x4_splat(4 * context.penalty),
                wasm_i16x8_splat(-1)};
    }

    static vec load(const std::int32_t* p) { return wasm_v128_load(p); }
    static void store(std::int32_t* p, vec v) { wasm_v128_store(p, v); }
    static vec zero() { return wasm_i32x4_splat(0); }
    static vec broadcast(std::int32_t value) { return wasm_i32x4_splat(value); }

    static mask first_lanes(int n) { return wasm_i32x4_gt(wasm_i32x4_splat(n), wasm_i32x4_make(0, 1, 2, 3)); }
    static unsigned bits(mask m) { return wasm_i32x4_bitmask(m); }
    static bool any(mask m) { return wasm_v128_any_true(m); }
    static mask both(mask a, mask b) { return wasm_v128_and(a, b); }
    static mask either(mask a, mask b) { return wasm_v128_or(a, b); }
    static mask but_not(mask a, mask b) { return wasm_v128_andnot(a, b); }
    static mask sign_lanes(vec v) { return wasm_i32x4_shr(v, 31); }
    static mask any_bits(vec v, vec bits) { return wasm_i32x4_ne(wasm_v128_and(v, bits), zero()); }

    static vec add(vec a, vec b) { return wasm_i32x4_add(a, b); }
    static vec add_words(vec a, vec b) { return wasm_i16x8_add(a, b); }
    static vec subtract_words(vec a, vec b) { return wasm_i16x8_sub(a, b); }
    static vec clamp_words(vec v, vec low, vec high) { return wasm_i16x8_min(wasm_i16x8_max(v, low), high); }
    static vec min(vec a, vec b) { return wasm_i32x4_min(a, b); }

    // penalty x the number of components the clamp changed. Word compares
    // give -1 per unchanged word; the blue vector's upper word never
    // changes, so the four words of a lane hold 1 + the unchanged count.
    static vec penalties(vec value_rg, vec clamped_rg, vec value_b, vec clamped_b, const limits& l) {
        const vec unchanged = wasm_i16x8_add(wasm_i16x8_eq(value_rg, clamped_rg), wasm_i16x8_eq(value_b, clamped_b));
        const vec kept_plus_one = wasm_i32x4_dot_i16x8(unchanged, l.minus_ones);
        return wasm_i32x4_add(wasm_i32x4_mul(kept_plus_one, l.negative_penalty), l.four_penalties);
    }

    static vec squared_length(vec rg, vec b) {
        return wasm_i32x4_add(wasm_i32x4_dot_i16x8(rg, rg), wasm_i32x4_dot_i16x8(b, b));
    }

    static mask less(vec a, vec b) { return wasm_i32x4_lt(a, b); }
    static vec select(mask m, vec if_clear, vec if_set) { return wasm_v128_bitselect(if_set, if_clear, m); }
    static mask equal_where(mask m, vec a, vec b) { return wasm_v128_and(m, wasm_i32x4_eq(a, b)); }
    static mask not_above_where(mask m, vec a, vec b) { return wasm_v128_andnot(m, wasm_i32x4_gt(a, b)); }
    static vec or_where(mask m, vec v, vec bits) { return wasm_v128_or(v, wasm_v128_and(m, bits)); }

    // Writes a whole vector; the destination has slack for it.
    static void compress_store(mask m, vec v, std::int32_t* destination) {
        wasm_v128_store(destination, wasm_i8x16_swizzle(v, wasm_v128_load(compress_orders.order[bits(m)])));
    }
};

}  // namespace

int advance_lanes_simd128(const lane_source& source, int count, int from, int to, lane_context& context,
                          const lane_block& survivors) {
    return advance_lanes_simd<simd128>(source, count, from, to, context, survivors);
}

}  // namespace parvolin

#endif
