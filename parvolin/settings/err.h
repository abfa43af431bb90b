#pragma once
// The one way parvolin stops on a fatal condition. Library code throws;
// only main turns the error into the error line and exit status 1, so
// that whatever is held on the way out is released.

#include <string>

namespace parvolin {

struct fatal_error {
    std::string message;
    // The JPEG library prints its own message on standard error before it
    // gives up; main then adds no error line of its own.
    bool reported = false;
};

[[noreturn]] void err(std::string message);

}  // namespace parvolin
