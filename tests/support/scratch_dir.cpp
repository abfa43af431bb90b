/*
 * Gives each test a uniquely named folder under the system's temporary directory, deletes it in
 * the destructor, and moves whole files to and from byte vectors, throwing when a file cannot be
 * read or written.
 */
#include "tests/support/scratch_dir.h"

#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace test_support {

scratch_dir::scratch_dir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "retro-test-XXXXXX").string();
    // mkdtemp replaces the six X's in place, so afterwards the buffer holds the real name.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

scratch_dir::~scratch_dir() {
    // remove_all without an error code could throw out of the destructor, which would end the
    // process.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::vector<std::uint8_t> read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace test_support
