#pragma once
// How the libraries hand back a failure the caller is meant to deal with (a
// file that cannot be written, bytes that cannot be read): a `result<T>`
// holds the value or one line saying why there is none; `result<void>`
// holds nothing or that line. The line names no program and, unless the
// function takes the file's name, no file: the caller adds what its users
// need to see. A broken precondition (a caller's mistake) throws
// std::logic_error or one of its kind instead, and lack of memory
// std::bad_alloc.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>

namespace common {

// What kind of failure it was, for a caller that answers each kind its own
// way (goes on past a damaged file, stops on a full disk).
enum class failure_kind : std::uint8_t {
    io,       // the system refused a read or a write (a missing file, a full disk)
    damaged,  // bytes that do not hold what their format says
    refused,  // a request the function will not carry out (a name written twice, a size that does not fit)
    memory,   // no room for what the bytes describe
};

// Why an operation failed: its kind and one line.
struct failure {
    failure_kind kind;
    std::string message;
};

template <typename T>
class [[nodiscard]] result {
public:
    result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    result(failure why) : state_(std::in_place_index<1>, std::move(why)) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    // The value; asking a failed result for it is a mistake of the caller.
    T& value() & { return std::get<0>(checked()); }
    const T& value() const& { return std::get<0>(checked()); }
    T&& value() && { return std::get<0>(std::move(checked())); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    // The reason; empty when the result holds a value.
    const std::string& error() const {
        static const std::string none;
        return ok() ? none : std::get<1>(state_).message;
    }

    // The kind of failure; asking a result that holds a value is a mistake
    // of the caller.
    failure_kind kind() const {
        if (ok()) throw std::logic_error("a result with a value has no failure kind");
        return std::get<1>(state_).kind;
    }

private:
    std::variant<T, failure>& checked() {
        if (!ok()) throw std::logic_error("a failed result has no value: " + error());
        return state_;
    }
    const std::variant<T, failure>& checked() const {
        if (!ok()) throw std::logic_error("a failed result has no value: " + error());
        return state_;
    }

    std::variant<T, failure> state_;
};

template <>
class [[nodiscard]] result<void> {
public:
    result() = default;  // success: `return {};`
    result(failure why) : error_(std::move(why.message)), kind_(why.kind), failed_(true) {}

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }

    // The reason; empty on success.
    const std::string& error() const { return error_; }

    // The kind of failure; asking a success is a mistake of the caller.
    failure_kind kind() const {
        if (ok()) throw std::logic_error("a successful result has no failure kind");
        return kind_;
    }

private:
    std::string error_;
    failure_kind kind_ = failure_kind::io;
    bool failed_ = false;
};

}  // namespace common
