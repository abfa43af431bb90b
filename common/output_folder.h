#pragma once
// The folder a program writes its pictures into, and the names they get.
// Every file is written whole or not at all: under a temporary name in the same folder, renamed into place once
// all of it is on its way to the disk, so that a failed write leaves no
// half file and never spoils a good one from an earlier run. An interrupt
// (common::end_run_on_interrupt) waits until the file is in place or its
// temporary file gone. A run never writes the same name twice.

#include <cstdint>
#include <filesystem>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "common/result.h"

namespace common {

class output_folder {
public:
    explicit output_folder(std::filesystem::path folder) : folder_(std::move(folder)) {}

    // On failure the reason names the file and gives the system's word for
    // it ("No space left on device").
    result<void> write(const std::string& name, std::span<const std::uint8_t> bytes);

    // Whether the folder takes files: one byte is written to a file of no
    // name there, and the file is gone again. On failure the reason is the
    // system's word for it ("Read-only file system").
    result<void> try_write() const;

    const std::filesystem::path& path() const { return folder_; }

private:
    std::filesystem::path folder_;
    std::set<std::string> written_;
};

// Output names start with the input's stem. Inputs of the same stem
// (a/pv.tap and b/pv.tap, stream.bin and stream.tap) would write over each
// other: the later ones get STEM-2, STEM-3, ..., a stem no input has.
struct named_input {
    std::string path;
    std::string stem;
    std::string taken_by;  // the earlier input whose stem this one could not have
};

std::vector<named_input> name_inputs(const std::vector<std::string>& files);

}  // namespace common
