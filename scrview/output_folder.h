#pragma once
// The folder scrview writes into. Every file is written whole or not at
// all: under a temporary name in the same folder, renamed into place once
// all of it is on its way to the disk, so that a failed write leaves no
// half file and never spoils a good one from an earlier run. A run never
// writes the same name twice.

#include <cstdint>
#include <filesystem>
#include <set>
#include <span>
#include <string>

namespace scrview {

class output_folder {
public:
    explicit output_folder(std::filesystem::path folder) : folder_(std::move(folder)) {}

    // Returns an empty string on success, else the reason, with the
    // system's word for it ("No space left on device").
    std::string write(const std::string& name, std::span<const std::uint8_t> bytes);

    const std::filesystem::path& path() const { return folder_; }

private:
    std::filesystem::path folder_;
    std::set<std::string> written_;
};

}  // namespace scrview
