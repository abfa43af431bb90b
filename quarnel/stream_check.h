#pragma once
// Before a run appends to "stream.bin" and "stream.tap", what the two files
// already hold is looked at: a run that was killed between the two writes of
// a frame, or in the middle of one, leaves them out of step, and frames
// appended after that would never line up again. Files may begin with
// content of the user's own (a loader block in front of the frames, say);
// what must agree is the run of this program's frames at their ends.

#include <string>

namespace quarnel {

// Throws `error` saying what was found when the files cannot be appended
// to: "stream.tap" ends inside a block, "stream.bin" inside a frame record,
// or the two end with different numbers of frames or different last
// frames. Where a frame went into one file and not the other, or a frame's
// bytes were cut short, the line ends with the truncate commands that put
// the files back in step (nothing is cut here). Missing files count as
// empty; files that are not regular files (a device such as /dev/null
// standing in for one) have nothing to check and are accepted, and so are
// files that cannot be read.
void check_stream_files(const std::string& bin_name, const std::string& tap_name);

}  // namespace quarnel
