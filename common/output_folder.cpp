#include "common/output_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/messages.h"
#include "common/signals.h"
#include "common/unique_file.h"

namespace common {
namespace {

// The permissions a file created the ordinary way gets; mkstemp's own are
// private to the owner.
mode_t created_file_mode() {
    static const mode_t mode = [] {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        return static_cast<mode_t>(0666 & ~mask);
    }();
    return mode;
}

// ".NAME.XXXXXX" in `folder`, NAME cut as far as needed for the whole to
// fit in the longest name the folder takes, so that a temporary name
// exists whenever the final name fits.
std::string temporary_pattern(const std::filesystem::path& folder, const std::string& name) {
    const long longest = ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
    const std::size_t room = static_cast<std::size_t>(longest > 0 ? longest : NAME_MAX);
    constexpr std::size_t added = std::char_traits<char>::length("..XXXXXX");
    const std::size_t kept = room > added ? std::min(name.size(), room - added) : 0;
    return (folder / ("." + name.substr(0, kept) + ".XXXXXX")).string();
}

// What failed on `target`, with the system's reason, read from errno
// before anything else can change it.
failure system_reason(message_id what, const std::string& target) {
    const int error = errno;
    return {failure_kind::io, message(what, {target}) + ": " + std::strerror(error)};
}

// Holds a temporary file and removes it unless it was renamed into place.
class temporary_file {
public:
    explicit temporary_file(std::string pattern) : path_(pattern.begin(), pattern.end()) {
        path_.push_back('\0');
        descriptor_ = ::mkstemp(path_.data());
    }
    ~temporary_file() {
        if (descriptor_ >= 0) ::close(descriptor_);
        if (!renamed_ && descriptor_ != -1) ::unlink(path_.data());
    }
    temporary_file(const temporary_file&) = delete;
    temporary_file& operator=(const temporary_file&) = delete;

    bool opened() const { return descriptor_ >= 0; }
    int descriptor() const { return descriptor_; }
    const char* path() const { return path_.data(); }

    // Closes the file; false when the system reports a failed write there.
    bool close() {
        const int descriptor = descriptor_;
        descriptor_ = -2;  // closed, still to be removed unless renamed
        return ::close(descriptor) == 0;
    }
    bool rename_to(const std::string& target) {
        renamed_ = ::rename(path_.data(), target.c_str()) == 0;
        return renamed_;
    }

private:
    std::vector<char> path_;
    int descriptor_ = -1;
    bool renamed_ = false;
};

}  // namespace

result<void> output_folder::write(const std::string& name, std::span<const std::uint8_t> bytes) {
    const std::string target = (folder_ / name).string();
    if (written_.contains(name))
        return failure{failure_kind::refused, message(message_id::file_written_already, {target})};
    // An interrupt waits until the file is in place or gone again.
    const whole_write whole;
    temporary_file file(temporary_pattern(folder_, name));
    if (!file.opened()) return system_reason(message_id::cannot_create_temporary_file, target);
    if (::fchmod(file.descriptor(), created_file_mode()) != 0 || !write_all(file.descriptor(), bytes)) {
        return system_reason(message_id::cannot_write_file, target);
    }
    if (!file.close()) return system_reason(message_id::cannot_write_file, target);
    if (!file.rename_to(target)) return system_reason(message_id::cannot_put_in_place, target);
    written_.insert(name);
    return {};
}

result<void> output_folder::try_write() const {
    const std::filesystem::path folder = folder_.empty() ? "." : folder_;
    const std::uint8_t byte = 0;
    // A file of no name (O_TMPFILE) leaves nothing behind, whatever comes;
    // file systems without them get a named temporary file.
    const int unnamed = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (unnamed >= 0) {
        const bool written = write_all(unnamed, {&byte, 1});
        const int error = errno;
        const bool closed = ::close(unnamed) == 0;
        if (!written || !closed) return failure{failure_kind::io, std::strerror(written ? errno : error)};
        return {};
    }
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
        return failure{failure_kind::io, std::strerror(errno)};
    const whole_write whole;
    temporary_file file(temporary_pattern(folder_, "write-test"));
    if (!file.opened() || !write_all(file.descriptor(), {&byte, 1}) || !file.close()) {
        return failure{failure_kind::io, std::strerror(errno)};
    }
    return {};
}

std::vector<named_input> name_inputs(const std::vector<std::string>& files) {
    std::set<std::string> natural;
    for (const std::string& file : files) natural.insert(std::filesystem::path(file).stem().string());
    std::map<std::string, std::string> owner;  // stem -> input
    // Where the search for a free STEM-N goes on: every N below it is
    // taken for good, so a thousand inputs of one stem cost a thousand
    // steps, not half a million.
    std::map<std::string, int> next_suffix;
    std::vector<named_input> inputs;
    for (const std::string& file : files) {
        const std::string stem = std::filesystem::path(file).stem().string();
        named_input input{file, stem, {}};
        if (const auto taken = owner.find(stem); taken != owner.end()) {
            input.taken_by = taken->second;
            for (int& n = next_suffix.try_emplace(stem, 2).first->second;; ++n) {
                input.stem = stem + "-" + std::to_string(n);
                if (!natural.contains(input.stem) && !owner.contains(input.stem)) {
                    ++n;
                    break;
                }
            }
        }
        owner.emplace(input.stem, file);
        inputs.push_back(input);
    }
    return inputs;
}

}  // namespace common
