#include "common/signals.h"

#include <csignal>

namespace common {

void ignore_size_limit_signal() { std::signal(SIGXFSZ, SIG_IGN); }

}  // namespace common
