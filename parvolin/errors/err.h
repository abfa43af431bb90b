#pragma once
// The one way parvolin stops on a fatal condition. Library code throws;
// only main turns the error into the error line and exit status 1, so
// that whatever is held on the way out is released.

#include <cstdio>
#include <functional>
#include <string>

namespace parvolin {

struct fatal_error {
    std::string message;
};

[[noreturn]] void err(std::string message);

// Runs a program's body and returns its exit status. Whatever it throws
// becomes one error line, "\nERROR: %s\n" on standard output, and status
// 1: a fatal_error with its message, running out of memory as "Not enough
// memory", any other failure with what it says. Standard output is
// flushed either way.
int run_guarded(const std::function<int()>& body);

// The same error line for a run that ends from outside its body (an
// interrupt), or for a front end that keeps what the programs print (the
// web page); `out` is flushed.
void print_error_line(const std::string& message, std::FILE* out = stdout);

}  // namespace parvolin
