#include "parvolin/errors/err.h"

#include <cstdio>
#include <exception>
#include <new>
#include <utility>

namespace parvolin {
namespace {

int fail(const char* message) {
    print_error_line(message);
    return 1;
}

}  // namespace

void print_error_line(const std::string& message, std::FILE* out) {
    std::fprintf(out, "\nERROR: %s\n", message.c_str());
    std::fflush(out);
}

void err(std::string message) { throw fatal_error{std::move(message)}; }

int run_guarded(const std::function<int()>& body) {
    try {
        const int status = body();
        std::fflush(stdout);
        return status;
    } catch (const fatal_error& error) {
        return fail(error.message.c_str());
    } catch (const std::bad_alloc&) {
        return fail("Not enough memory");
    } catch (const std::exception& error) {
        return fail(error.what());
    } catch (...) {
        return fail("Unexpected failure");
    }
}

}  // namespace parvolin
