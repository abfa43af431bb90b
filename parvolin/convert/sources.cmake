# The conversion core's sources every build compiles, the programs' and the
# web page's alike; the x86 lane kernels come on top where there is x86.
# The WebAssembly one is empty unless the build has WebAssembly's vectors.
set(parvolin_convert_sources scale.cpp cell.cpp light.cpp match.cpp match_picture.cpp colour_search.cpp candidate_bounds.cpp
    lane_kernels.cpp lane_kernel_simd128.cpp dither.cpp reorder.cpp conversion.cpp preview.cpp)
