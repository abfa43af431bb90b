#pragma once
// The pictures of a batch in their order, each read and decoded while the
// one before it converts, so that a second processor has work while the
// first matches colours. The next picture is read only once the current
// one's decoded words are freed (after scaling): a run then needs the
// memory of one decoded photo, never two, and a photo that converts alone
// converts in a batch.

#include <future>
#include <optional>
#include <string>
#include <vector>

#include "parvolin/picture/picture_sequence.h"

namespace parvolin {

class picture_queue {
public:
    explicit picture_queue(std::vector<std::string> names);
    ~picture_queue();
    picture_queue(const picture_queue&) = delete;
    picture_queue& operator=(const picture_queue&) = delete;

    // The next picture, read as far as it goes, or nothing after the last.
    // Read now, unless read_ahead() has begun reading it.
    std::optional<loaded_picture> next();

    // Begins reading the picture after the one handed out last, on a
    // thread of its own; once per picture, later calls do nothing.
    void read_ahead();

private:
    std::vector<std::string> names_;
    std::size_t next_ = 0;
    // The picture after the one handed out last, on its way.
    std::future<loaded_picture> ahead_;
};

}  // namespace parvolin
