#pragma once
// Helpers the parvolin suites share: requests made from a command line,
// the run-long tables on the heap, and printed output caught in memory.

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "parvolin/cli/command_line.h"
#include "parvolin/convert/cell.h"
#include "parvolin/convert/scale.h"
#include "parvolin/errors/err.h"

namespace parvolin_test {

// A stdio stream whose text can be read back.
class captured_output {
public:
    captured_output() : stream_(open_memstream(&buffer_, &size_)) {}
    ~captured_output() {
        std::fclose(stream_);
        std::free(buffer_);
    }
    captured_output(const captured_output&) = delete;
    captured_output& operator=(const captured_output&) = delete;

    std::FILE* stream() { return stream_; }
    std::string text() {
        std::fflush(stream_);
        return std::string(buffer_, size_);
    }

private:
    char* buffer_ = nullptr;
    std::size_t size_ = 0;
    std::FILE* stream_;
};

// Arguments as the program gets them: its name, then `arguments`.
class argument_list {
public:
    explicit argument_list(const std::vector<std::string>& arguments, const std::string& program = "parvolin")
        : storage_{program} {
        storage_.insert(storage_.end(), arguments.begin(), arguments.end());
        for (std::string& argument : storage_) argv_.push_back(argument.data());
        argv_.push_back(nullptr);
    }
    int argc() const { return static_cast<int>(storage_.size()); }
    char** argv() { return argv_.data(); }

private:
    std::vector<std::string> storage_;
    std::vector<char*> argv_;
};

// The switches only, without the checks.
inline parvolin::switches parse(const std::vector<std::string>& arguments) {
    argument_list line(arguments);
    captured_output ignored;
    parvolin::switches given;
    parvolin::parse_switches(given, line.argc(), line.argv(), ignored.stream());
    return given;
}

// Switches read and checked, as at start-up. Fatal errors propagate as
// parvolin::fatal_error.
inline parvolin::command_line read_line(const std::vector<std::string>& arguments, std::FILE* out = nullptr) {
    argument_list line(arguments);
    captured_output ignored;
    return parvolin::read_command_line(line.argc(), line.argv(), out ? out : ignored.stream());
}

// The conversion request of such a command line.
inline parvolin::conversion_request configure(const std::vector<std::string>& arguments, std::FILE* out = nullptr) {
    return read_line(arguments, out).request;
}

// Where the picture arguments begin once the switches are read.
inline int first_picture(const std::vector<std::string>& arguments) {
    argument_list line(arguments);
    captured_output ignored;
    return parvolin::read_command_line(line.argc(), line.argv(), ignored.stream()).first_picture;
}

// The message of the fatal error that configuring raises, or "" when none.
inline std::string configure_error(const std::vector<std::string>& arguments) {
    try {
        configure(arguments);
    } catch (const parvolin::fatal_error& error) {
        return error.message;
    }
    return "";
}

// The report printed for a picture of this size.
inline std::string settings_report(const parvolin::command_line& line, int width, int height) {
    captured_output out;
    parvolin::print_settings_report(line, width, height, out.stream());
    return out.text();
}

// Too large for the stack; one of each, like the program.
struct tables {
    std::unique_ptr<parvolin::work_raster> raster = std::make_unique<parvolin::work_raster>();
    std::unique_ptr<parvolin::cell_table> cells = std::make_unique<parvolin::cell_table>();
    parvolin::colour_work work;
};

inline parvolin::rgb grey(int value) { return {value, value, value}; }

}  // namespace parvolin_test
