#pragma once
// How the libraries hand back a failure the caller is meant to deal with (a
// file that cannot be written, bytes that cannot be read): a `result<T>`
// holds the value or one line saying why there is none; `result<void>`
// holds nothing or that line. The line names no program and, unless the
// function takes the file's name, no file: the caller adds what its users
// need to see. A broken precondition (a caller's mistake) throws
// std::logic_error or one of its kind instead, and lack of memory
// std::bad_alloc.

#include <stdexcept>
#include <string>
#include <utility>
#include <variant>

namespace common {

// Why an operation failed, as one line.
struct failure {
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
    result(failure why) : error_(std::move(why.message)), failed_(true) {}

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }

    // The reason; empty on success.
    const std::string& error() const { return error_; }

private:
    std::string error_;
    bool failed_ = false;
};

}  // namespace common
