#pragma once
// How the programs meet the signals the system sends them.

namespace common {

// Past `ulimit -f` (a quota, a small partition) the system kills a writer
// with SIGXFSZ, half a record written and nothing said. Ignored, the write
// fails with EFBIG ("File too large") and takes the program's own path for
// a failed write.
void ignore_size_limit_signal();

}  // namespace common
