#pragma once
// Files that appear whole or not at all: written under a temporary name in
// the same folder and renamed over the target only when every byte is on
// disk, so an interrupted or failed write never leaves a half file or
// destroys the one already there.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <span>
#include <string>

namespace common {

// Calls `write` with the temporary file open for writing; `write` returns
// false on failure. Returns an empty string on success, else one line
// naming the file and what went wrong; the temporary file is gone then.
std::string replace_file(const std::filesystem::path& path, const std::function<bool(std::FILE*)>& write);

std::string replace_file(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

}  // namespace common
