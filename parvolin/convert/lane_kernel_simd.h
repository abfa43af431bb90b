#pragma once
// The vector kernel, written once over a small set of vector operations
// (`simd`: the vector and mask types, their width, and the operations
// below). Include lane_kernels.h before the instruction set's target
// pragma and this file after it, and instantiate it only with a `simd` of
// internal linkage, so that no code built for wider instructions is
// shared with the rest of the program.
//
// Lanes move in lockstep groups of `simd::width` candidates, all at the
// same visit, so the pixel is the same for every lane and comes from a
// broadcast. A group ends at `to` or as soon as all its lanes are given
// up.

#include "parvolin/convert/lane_kernels.h"

namespace parvolin {

template <class simd>
struct lane_group {
    typename simd::vec error_rg;
    typename simd::vec error_b;
    typename simd::vec sum;
    typename simd::mask alive;
    typename simd::mask watch;
    typename simd::mask split;
    int first;
    int visit;
};

template <class simd>
[[gnu::always_inline]] inline void start_group(lane_group<simd>& group, const lane_source& source, int count, int first,
                                               int from) {
    using vec = typename simd::vec;
    const typename simd::mask valid = simd::first_lanes(count - first);
    if (source.error_rg) {
        group.error_rg = simd::load(source.error_rg + first);
        group.error_b = simd::load(source.error_b + first);
        group.sum = simd::load(source.sum + first);
    } else {
        group.error_rg = group.error_b = group.sum = simd::zero();
    }
    const vec tag = simd::load(source.tag + first);
    group.alive = valid;
    group.watch = simd::both(valid, simd::sign_lanes(tag));
    group.split = simd::both(valid, simd::any_bits(tag, simd::broadcast(tag_split)));
    group.first = first;
    group.visit = from;
}

template <class simd>
[[gnu::always_inline]] inline void step_group(lane_group<simd>& group, const lane_source& source,
                                              const lane_context& context, const typename simd::limits& limits,
                                              typename simd::vec bound) {
    using vec = typename simd::vec;
    using mask = typename simd::mask;
    const auto visit = static_cast<std::size_t>(group.visit);
    const vec value_rg = simd::add_words(group.error_rg, simd::broadcast(context.visit_rg[visit]));
    const vec value_b = simd::add_words(group.error_b, simd::broadcast(context.visit_b[visit]));
    const vec clamped_rg = simd::clamp_words(value_rg, limits.low_rg, limits.high_rg);
    const vec clamped_b = simd::clamp_words(value_b, limits.low_b, limits.high_b);
    const vec penalty = simd::penalties(value_rg, clamped_rg, value_b, clamped_b, limits);
    vec difference_rg[4];
    vec difference_b[4];
    vec distance[4];
#pragma GCC unroll 4
    for (int k = 0; k < 4; ++k) {
        difference_rg[k] = simd::subtract_words(clamped_rg, simd::load(source.mix_rg[k] + group.first));
        difference_b[k] = simd::subtract_words(clamped_b, simd::load(source.mix_b[k] + group.first));
        distance[k] = simd::squared_length(difference_rg[k], difference_b[k]);
    }
    // The nearest mix as a knock-out of 3 against 2 and 1 against 0, then
    // the winners: only a strictly smaller distance beats the higher mix
    // number, so equal distances still go to the highest one.
    const mask two_beats_three = simd::less(distance[2], distance[3]);
    const mask zero_beats_one = simd::less(distance[0], distance[1]);
    const vec upper = simd::min(distance[2], distance[3]);
    const vec lower = simd::min(distance[0], distance[1]);
    const mask lower_wins = simd::less(lower, upper);
    const vec upper_rg = simd::select(two_beats_three, difference_rg[3], difference_rg[2]);
    const vec upper_b = simd::select(two_beats_three, difference_b[3], difference_b[2]);
    const vec lower_rg = simd::select(zero_beats_one, difference_rg[1], difference_rg[0]);
    const vec lower_b = simd::select(zero_beats_one, difference_b[1], difference_b[0]);
    group.error_rg = simd::select(lower_wins, upper_rg, lower_rg);
    group.error_b = simd::select(lower_wins, upper_b, lower_b);
    // Mix 2 chosen at a distance mix 1 shares: the twin would take mix 1.
    const mask chose_two =
        simd::but_not(simd::both(group.alive, simd::both(group.watch, two_beats_three)), zero_beats_one);
    group.split = simd::either(group.split, simd::equal_where(chose_two, distance[1], distance[2]));
    group.sum = simd::add(group.sum, simd::add(simd::min(lower, upper), penalty));
    group.alive = simd::not_above_where(group.alive, group.sum, bound);
    ++group.visit;
}

template <class simd>
void queue_twins(typename simd::vec tags, unsigned lanes, lane_context& context) {
    alignas(64) std::int32_t tag[simd::width];
    simd::store(tag, tags);
    for (; lanes != 0; lanes &= lanes - 1) queue_twin(context, tag[__builtin_ctz(lanes)]);
}

// Offers the live lanes as candidates at the end of the path.
template <class simd>
void offer_lanes(typename simd::vec sums, typename simd::vec tags, unsigned lanes, lane_context& context) {
    alignas(64) std::int32_t sum[simd::width];
    alignas(64) std::int32_t tag[simd::width];
    simd::store(sum, sums);
    simd::store(tag, tags);
    for (; lanes != 0; lanes &= lanes - 1) {
        const int lane = __builtin_ctz(lanes);
        offer_candidate(context, tag[lane], sum[lane]);
    }
}

// A group's state handed over by value: handed over by reference, the
// group itself ends up in memory instead of registers at every step.
template <class simd>
struct settled_group {
    typename simd::vec error_rg;
    typename simd::vec error_b;
    typename simd::vec sum;
    typename simd::mask alive;
    typename simd::mask split;
    int first;
    int visit;
};

template <class simd>
[[gnu::always_inline]] inline int keep_alive(const settled_group<simd>& group, const lane_source& source,
                                             typename simd::vec tags, const lane_block& survivors, int kept) {
    const typename simd::mask alive = group.alive;
#pragma GCC unroll 4
    for (int k = 0; k < 4; ++k) {
        simd::compress_store(alive, simd::load(source.mix_rg[k] + group.first), survivors.mix_rg[k] + kept);
        simd::compress_store(alive, simd::load(source.mix_b[k] + group.first), survivors.mix_b[k] + kept);
    }
    simd::compress_store(alive, group.error_rg, survivors.error_rg + kept);
    simd::compress_store(alive, group.error_b, survivors.error_b + kept);
    simd::compress_store(alive, group.sum, survivors.sum + kept);
    simd::compress_store(alive, simd::or_where(group.split, tags, simd::broadcast(tag_split)), survivors.tag + kept);
    return kept + __builtin_popcount(simd::bits(alive));
}

// Hands on a group that has reached `to` or lost all its lanes: twins to
// score, candidates that reached the end, survivors to keep. Returns the
// new survivor count.
template <class simd>
[[gnu::always_inline]] inline int settle_group(const settled_group<simd> group, const lane_source& source, int to,
                                               lane_context& context, const lane_block& survivors, int kept) {
    const typename simd::vec tags = simd::load(source.tag + group.first);
    const unsigned given_up_split = simd::bits(simd::but_not(group.split, group.alive));
    if (given_up_split != 0) queue_twins<simd>(tags, given_up_split, context);
    if (group.visit < to) return kept;
    if (to < context.path_length) return keep_alive(group, source, tags, survivors, kept);
    offer_lanes<simd>(group.sum, tags, simd::bits(group.alive), context);
    const unsigned split_at_end = simd::bits(simd::both(group.split, group.alive));
    if (split_at_end != 0) queue_twins<simd>(tags, split_at_end, context);
    return kept;
}

// What the groups of one call share.
template <class simd>
struct lane_run {
    lane_source source;
    lane_block survivors;
    lane_context& context;
    typename simd::limits limits;
    typename simd::vec bound;
    int count;
    int from;
    int to;
    int next;
    int kept;
};

template <class simd>
[[gnu::always_inline]] inline bool start_next(lane_group<simd>& group, lane_run<simd>& run) {
    const bool started = run.next < run.count;
    if (started) start_group(group, run.source, run.count, run.next, run.from);
    run.next += simd::width;
    return started;
}

// One step of a busy group; false once the group has nothing left to do.
template <class simd>
[[gnu::always_inline]] inline bool advance_group(lane_group<simd>& group, lane_run<simd>& run) {
    step_group(group, run.source, run.context, run.limits, run.bound);
    if (group.visit < run.to && simd::any(group.alive)) return true;
    // Most groups end with every lane given up and nothing to hand on.
    if (simd::any(simd::either(group.alive, group.split))) {
        run.kept = settle_group<simd>(
            {group.error_rg, group.error_b, group.sum, group.alive, group.split, group.first, group.visit}, run.source,
            run.to, run.context, run.survivors, run.kept);
        if (group.visit == run.context.path_length) run.bound = simd::broadcast(run.context.best_sum);
    }
    return start_next(group, run);
}

// Four groups in flight: enough independent work to cover the latency
// of one step's chain, few enough to stay in registers.
template <class simd>
int advance_lanes_simd(const lane_source& source, int count, int from, int to, lane_context& context,
                       const lane_block& survivors) {
    // Copies: the compiler cannot otherwise tell that storing survivors
    // leaves the array pointers alone.
    lane_run<simd> run{
        source, survivors, context, simd::make_limits(context), simd::broadcast(context.best_sum), count, from,
        to,     0,         0};
    lane_group<simd> first{}, second{}, third{}, fourth{};
    bool first_busy = start_next(first, run);
    bool second_busy = start_next(second, run);
    bool third_busy = start_next(third, run);
    bool fourth_busy = start_next(fourth, run);
    while (first_busy || second_busy || third_busy || fourth_busy) {
        if (first_busy) first_busy = advance_group(first, run);
        if (second_busy) second_busy = advance_group(second, run);
        if (third_busy) third_busy = advance_group(third, run);
        if (fourth_busy) fourth_busy = advance_group(fourth, run);
    }
    return run.kept;
}

}  // namespace parvolin
