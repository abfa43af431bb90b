/*
 * Scores candidates one lane at a time in plain integers and keeps the books for lanes that end.
 * advance_lanes_scalar unpacks a lane, walks it through the visits, then packs it into the
 * survivors, offers it as the new best or drops it. Lanes share the context: a better sum lowers
 * the limit for the lanes after it, and split lanes add their twins to the pending list. The last
 * two functions tell which kernels can run and pick one.
 */
#include "parvolin/convert/lane_kernels.h"

#include "parvolin/convert/cell.h"

#include <cstddef>
#include <initializer_list>

namespace parvolin {
namespace {

struct scalar_lane {
    int mix[4][3];
    int error[3];
    int sum;
    std::int32_t tag;
    bool split;
};

scalar_lane load_lane(const lane_source& source, int lane) {
    const auto i = static_cast<std::size_t>(lane);
    scalar_lane loaded{};
    for (std::size_t k = 0; k < 4; ++k) {
        loaded.mix[k][0] = low_word(source.mix_rg[k][i]);
        loaded.mix[k][1] = high_word(source.mix_rg[k][i]);
        loaded.mix[k][2] = low_word(source.mix_b[k][i]);
    }
    // Without error arrays the sum is not read either; the zeros from loaded{} stand for the start
    // of the path.
    if (source.error_rg) {
        loaded.error[0] = low_word(source.error_rg[i]);
        loaded.error[1] = high_word(source.error_rg[i]);
        loaded.error[2] = low_word(source.error_b[i]);
        loaded.sum = source.sum[i];
    }
    loaded.tag = source.tag[i];
    loaded.split = (loaded.tag & tag_split) != 0;
    return loaded;
}

// The lane was copied out beforehand and kept never passes the index being read, so survivors may
// be the source's own arrays.
void keep_lane(const scalar_lane& lane, const lane_block& survivors, int kept) {
    const auto i = static_cast<std::size_t>(kept);
    for (std::size_t k = 0; k < 4; ++k) {
        survivors.mix_rg[k][i] = pack_words(lane.mix[k][0], lane.mix[k][1]);
        survivors.mix_b[k][i] = pack_words(lane.mix[k][2], 0);
    }
    survivors.error_rg[i] = pack_words(lane.error[0], lane.error[1]);
    survivors.error_b[i] = pack_words(lane.error[2], 0);
    survivors.sum[i] = lane.sum;
    survivors.tag[i] = lane.split ? lane.tag | tag_split : lane.tag;
}

int squared_distance(const int (&mix)[3], const int (&value)[3]) {
    const int red = value[0] - mix[0];
    const int green = value[1] - mix[1];
    const int blue = value[2] - mix[2];
    return red * red + green * green + blue * blue;
}

// One visit of one lane; false once the lane is given up.
[[gnu::always_inline]] inline bool visit_pixel(scalar_lane& lane, int visit, const lane_context& context) {
    const auto v = static_cast<std::size_t>(visit);
    int penalty = 0;
    const auto clamp = [&](int value) {
        return clamp_component(value, context.min_sat, context.max_sat, context.penalty, penalty);
    };
    const int value[3] = {clamp(lane.error[0] + low_word(context.visit_rg[v])),
                          clamp(lane.error[1] + high_word(context.visit_rg[v])),
                          clamp(lane.error[2] + low_word(context.visit_b[v]))};
    const int distance[4] = {squared_distance(lane.mix[0], value), squared_distance(lane.mix[1], value),
                             squared_distance(lane.mix[2], value), squared_distance(lane.mix[3], value)};
    std::size_t chosen = 3;
    // Strict comparisons from 3 downwards give ties to the higher index: distances 9, 5, 5, 7
    // choose 2.
    if (distance[2] < distance[chosen]) chosen = 2;
    if (distance[1] < distance[chosen]) chosen = 1;
    if (distance[0] < distance[chosen]) chosen = 0;
    if (chosen == 2 && distance[1] == distance[2] && (lane.tag & tag_watch) != 0) lane.split = true;
    // Taken from the clamped value, so what the clamp cut off is not carried on; it costs the
    // penalty instead.
    for (std::size_t c = 0; c < 3; ++c) lane.error[c] = value[c] - lane.mix[chosen][c];
    lane.sum += distance[chosen] + penalty;
    // An equal sum stays alive, because offer_candidate may still prefer it for its earlier order.
    return lane.sum <= context.best_sum;
}

}  // namespace

void offer_candidate(lane_context& context, std::int32_t tag, std::int32_t sum) {
    const std::int32_t order = context.order_of_slot[tag & tag_slot_mask];
    // With a best of 500 at order 7, a 500 at order 3 replaces it and one at order 9 does not, so
    // ties do not depend on which lane finishes first.
    if (sum < context.best_sum || (sum == context.best_sum && order < context.best_order)) {
        context.best_sum = sum;
        context.best_order = order;
    }
}

void queue_twin(lane_context& context, std::int32_t tag) {
    context.pending[context.pending_count++] = context.twin_of_slot[tag & tag_slot_mask];
}

int advance_lanes_scalar(const lane_source& source, int count, int from, int to, lane_context& context,
                         const lane_block& survivors) {
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        scalar_lane lane = load_lane(source, i);
        bool alive = true;
        for (int visit = from; visit < to && alive; ++visit) alive = visit_pixel(lane, visit, context);
        if (alive && to < context.path_length) {
            keep_lane(lane, survivors, kept++);
            continue;
        }
        if (alive) offer_candidate(context, lane.tag, lane.sum);
        // Lanes given up come here too, since their sum does not settle the twin's once they have
        // split. Survivors skip this and carry the flag in their tag, so the twin is queued once,
        // when the lane ends.
        if (lane.split) queue_twin(context, lane.tag);
    }
    return kept;
}

bool kernel_supported(search_kernel kernel) {
    switch (kernel) {
    case search_kernel::plain:
    case search_kernel::scalar: return true;
#if defined(__x86_64__)
    case search_kernel::avx2: return __builtin_cpu_supports("avx2");
    case search_kernel::avx512:
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
               __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512vnni");
#endif
#if defined(__wasm_simd128__)
    // A module built with the vectors runs only where they are.
    case search_kernel::simd128: return true;
#endif
    default: return false;
    }
}

search_kernel best_kernel() {
    // The first supported entry wins, so AVX-512 goes before AVX2 where both run; plain is never
    // picked.
    for (search_kernel kernel : {search_kernel::avx512, search_kernel::avx2, search_kernel::simd128}) {
        if (kernel_supported(kernel)) return kernel;
    }
    return search_kernel::scalar;
}

}  // namespace parvolin
