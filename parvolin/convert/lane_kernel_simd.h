#pragma once
// The vector kernel, written once over a small set of vector operations
// (`simd`: the vector and mask types, their width, and the operations
// below). Include it only after the instruction set's target pragma, and
// instantiate it only with a `simd` of internal linkage, so that no code
// built for wider instructions is shared with the rest of the program.
//
// Lanes move in lockstep groups of `simd::width` candidates, all at the
// same visit, so the pixel is the same for every lane and comes from a
// broadcast. A group ends at `to` or as soon as all its lanes are given
// up; `simd::groups` groups are interleaved because one step is a long
// chain of dependent operations.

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
void start_group(lane_group<simd>& group, const lane_source& source, int count, int first, int from) {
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
void step_group(lane_group<simd>& group, const lane_source& source, const lane_context& context,
                const typename simd::limits& limits, typename simd::vec bound) {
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
    const mask chose_two = simd::but_not(simd::both(group.alive, simd::both(group.watch, two_beats_three)),
                                         zero_beats_one);
    group.split = simd::either(group.split, simd::equal_where(chose_two, distance[1], distance[2]));
    group.sum = simd::add(group.sum, simd::add(simd::min(lower, upper), penalty));
    group.alive = simd::not_above_where(group.alive, group.sum, bound);
    ++group.visit;
}

template <class simd>
void queue_twins(const typename simd::vec& tags, unsigned lanes, lane_context& context) {
    alignas(64) std::int32_t tag[simd::width];
    simd::store(tag, tags);
    for (; lanes != 0; lanes &= lanes - 1) queue_twin(context, tag[__builtin_ctz(lanes)]);
}

// Offers the group's live lanes as candidates at the end of the path.
template <class simd>
void finish_path(const lane_group<simd>& group, const typename simd::vec& tags, lane_context& context) {
    alignas(64) std::int32_t sum[simd::width];
    alignas(64) std::int32_t tag[simd::width];
    simd::store(sum, group.sum);
    simd::store(tag, tags);
    for (unsigned lanes = simd::bits(group.alive); lanes != 0; lanes &= lanes - 1) {
        const int lane = __builtin_ctz(lanes);
        offer_candidate(context, tag[lane], sum[lane]);
    }
}

template <class simd>
int keep_alive(const lane_group<simd>& group, const lane_source& source, const typename simd::vec& tags,
               const lane_block& survivors, int kept) {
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

template <class simd>
int advance_lanes_simd(const lane_source& source, int count, int from, int to, lane_context& context,
                       const lane_block& survivors) {
    using vec = typename simd::vec;
    const typename simd::limits limits = simd::make_limits(context);
    vec bound = simd::broadcast(context.best_sum);
    lane_group<simd> groups[simd::groups];
    bool busy[simd::groups];
    int next = 0;
    int kept = 0;
    const auto start_next = [&](int i) {
        busy[i] = next < count;
        if (busy[i]) start_group(groups[i], source, count, next, from);
        next += simd::width;
    };
    for (int i = 0; i < simd::groups; ++i) start_next(i);
    for (;;) {
        bool any_busy = false;
#pragma GCC unroll 4
        for (int i = 0; i < simd::groups; ++i) {
            if (busy[i]) step_group(groups[i], source, context, limits, bound);
            any_busy = any_busy || busy[i];
        }
        if (!any_busy) break;
        for (int i = 0; i < simd::groups; ++i) {
            lane_group<simd>& group = groups[i];
            if (!busy[i] || (group.visit < to && simd::any(group.alive))) continue;
            const vec tags = simd::load(source.tag + group.first);
            const unsigned given_up_split = simd::bits(simd::but_not(group.split, group.alive));
            if (given_up_split != 0) queue_twins<simd>(tags, given_up_split, context);
            if (group.visit < to) {
                // Every lane given up: nothing to keep.
            } else if (to < context.path_length) {
                kept = keep_alive(group, source, tags, survivors, kept);
            } else {
                finish_path(group, tags, context);
                const unsigned split_at_end = simd::bits(simd::both(group.split, group.alive));
                if (split_at_end != 0) queue_twins<simd>(tags, split_at_end, context);
                bound = simd::broadcast(context.best_sum);
            }
            start_next(i);
        }
    }
    return kept;
}

}  // namespace parvolin
