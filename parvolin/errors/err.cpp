/*
 * Both err overloads throw a fatal_error and print nothing themselves; run_guarded, wrapped around
 * the program's body, catches it and goes through fail to print_error_line for the text and to
 * status 1.
 */
#include "parvolin/errors/err.h"

#include <cstdio>
#include <exception>
#include <new>
#include <string>
#include <utility>

namespace parvolin {
namespace {

int fail(const std::string& message) {
    print_error_line(message);
    return 1;
}

}  // namespace

void print_error_line(const std::string& message, std::FILE* out) {
    std::fprintf(out, "\n%s\n", common::message(common::message_id::error_line, {message}).c_str());
    std::fflush(out);
}

void err(std::string message) { throw fatal_error{std::move(message), std::nullopt}; }

void err(common::message_id id, std::initializer_list<std::string_view> parts) {
    throw fatal_error{common::message(id, parts), id};
}

int run_guarded(const std::function<int()>& body) {
    try {
        const int status = body();
        std::fflush(stdout);
        return status;
    } catch (const fatal_error& error) {
        return fail(error.message);
    } catch (const std::bad_alloc&) {
        // std::bad_alloc derives from std::exception, so its handler has to stand before that one
        // to give its own message.
        return fail(common::message(common::message_id::no_memory));
    } catch (const std::exception& error) {
        return fail(error.what());
    } catch (...) {
        return fail(common::message(common::message_id::unexpected_failure));
    }
}

}  // namespace parvolin
