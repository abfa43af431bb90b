#pragma once
// The inner loop of the fast colour search: many candidates of one cell
// scored side by side along the cell's path, a stretch of visits at a
// time. Everything here works on plain arrays and plain functions, which
// the vector versions, compiled for their own instruction sets, share
// without any of it being compiled for those.
//
// Numbers: every value a lane holds (pixel plus carried error, the
// clamped value, the error, the difference to a mix) fits 16 bits and
// every sum fits 31 bits; colour_search checks that before it uses the
// lanes at all, and uses the plain search otherwise.

#include <cstdint>

namespace parvolin {

// The widest vector the kernels use, in lanes of 32 bits. Every lane
// array has this many elements of slack, because vector loads and stores
// always move a whole vector.
inline constexpr int lane_slack = 16;

// A candidate's tag: its slot in the candidate table and two flags.
inline constexpr std::int32_t tag_slot_mask = 0x3fffffff;
// Set for candidates whose twin (the same colours with the screens
// swapped) has not been scored; see colour_search.cpp.
inline constexpr std::int32_t tag_watch = INT32_MIN;
// Set once a watched candidate has met a step where its twin would
// have chosen a different mix.
inline constexpr std::int32_t tag_split = 0x40000000;

// Candidates and their running state, one array per quantity. A mix, a
// pixel or a running error is held as two words: (red, green) packed in
// one 32-bit element, low half red, and (blue, 0) in the other.
inline std::int32_t pack_words(int low, int high) {
    return static_cast<std::int32_t>((static_cast<std::uint32_t>(high) << 16) |
                                     (static_cast<std::uint32_t>(low) & 0xffffu));
}
inline int low_word(std::int32_t packed) { return static_cast<std::int16_t>(packed & 0xffff); }
inline int high_word(std::int32_t packed) { return packed >> 16; }

struct lane_block {
    std::int32_t* mix_rg[4];
    std::int32_t* mix_b[4];
    std::int32_t* error_rg;
    std::int32_t* error_b;
    std::int32_t* sum;
    std::int32_t* tag;
};

// The same, read only; a null error means that every lane starts at the
// beginning of the path with no error and a zero sum.
struct lane_source {
    const std::int32_t* mix_rg[4];
    const std::int32_t* mix_b[4];
    const std::int32_t* error_rg;
    const std::int32_t* error_b;
    const std::int32_t* sum;
    const std::int32_t* tag;
};

// What the lanes of one cell share.
struct lane_context {
    // The cell's pixels in path order, packed like the mixes.
    const std::int32_t* visit_rg;
    const std::int32_t* visit_b;
    int path_length;
    int min_sat;
    int max_sat;
    int penalty;
    // Per slot of the candidate table: its place in the search order and
    // the slot of its twin.
    const std::int32_t* order_of_slot;
    const std::int32_t* twin_of_slot;
    // The best candidate so far: lowest sum, and among equal sums the
    // earliest in the search order.
    std::int32_t best_sum;
    std::int32_t best_order;
    // Twins that have to be scored after all.
    std::int32_t* pending;
    int pending_count;
};

// Moves `count` lanes of `source` from visit `from` to visit `to`. A lane
// is given up as soon as its sum exceeds context.best_sum. Lanes that
// reach the end of the path are offered as the new best; lanes still
// alive at `to` before the end are appended to `survivors`, whose
// element count is returned.
using lane_kernel = int (*)(const lane_source& source, int count, int from, int to, lane_context& context,
                            const lane_block& survivors);

// For the kernels: a lane that reached the end of the path with `sum`,
// and a watched lane whose twin has to be scored after all.
void offer_candidate(lane_context& context, std::int32_t tag, std::int32_t sum);
void queue_twin(lane_context& context, std::int32_t tag);

int advance_lanes_scalar(const lane_source& source, int count, int from, int to, lane_context& context,
                         const lane_block& survivors);

// Only on x86-64, and only callable where the processor has the
// instructions (kernel_supported).
int advance_lanes_avx2(const lane_source& source, int count, int from, int to, lane_context& context,
                       const lane_block& survivors);
int advance_lanes_avx512(const lane_source& source, int count, int from, int to, lane_context& context,
                         const lane_block& survivors);
// Only in WebAssembly built with its 128-bit vectors (-msimd128).
int advance_lanes_simd128(const lane_source& source, int count, int from, int to, lane_context& context,
                          const lane_block& survivors);

enum class search_kernel { plain, scalar, avx2, avx512, simd128 };

bool kernel_supported(search_kernel kernel);
// The fastest kernel this processor runs.
search_kernel best_kernel();

}  // namespace parvolin
