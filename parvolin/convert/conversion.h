#pragma once
// The conversion of one picture, from a region of the decoded picture to
// the two screens, and what it tells the front ends while it runs.

#include <memory>
#include <string_view>
#include <vector>

#include "parvolin/convert/cell.h"
#include "parvolin/convert/conversion_request.h"
#include "parvolin/convert/preview.h"
#include "parvolin/convert/rgb_picture.h"
#include "parvolin/convert/scale.h"

namespace parvolin {

struct search_tables;

// Told about the progress of a picture. Every front end is one: a window
// shows the status texts and the picture as it changes, a text report
// prints, a batch or a fuzzer may ignore all of it. Calls come from the
// thread that runs the conversion, in the order of the steps.
class conversion_observer {
public:
    virtual ~conversion_observer() = default;

    // What the conversion is doing now: "Color matching...",
    // "F-S dithering...", "VRAM reordering...", "Conversion finished".
    virtual void status(std::string_view text) { static_cast<void>(text); }
    // Text for the program's report: the selection and scaling lines and
    // the progress words "Mapped, ", "dithered, ", "ordered, ".
    virtual void print(std::string_view text) { static_cast<void>(text); }
    // Lines first .. first + count - 1 of the picture as shown have changed.
    virtual void lines_changed(const rgb_picture& shown, int first, int count) {
        static_cast<void>(shown);
        static_cast<void>(first);
        static_cast<void>(count);
    }
};

// Passes every call on to several observers, in their order.
class observer_list : public conversion_observer {
public:
    explicit observer_list(std::vector<conversion_observer*> observers) : observers_(std::move(observers)) {}

    void status(std::string_view text) override;
    void print(std::string_view text) override;
    void lines_changed(const rgb_picture& shown, int first, int count) override;

private:
    std::vector<conversion_observer*> observers_;
};

// Converts the scaled picture in `raster` into the cells: colour matching
// (each matched cell row shown as stripes of its mixes), dithering (the
// dithered picture shown) and, without fixed colours, VRAM reordering.
// `shown` is the target-sized picture the observer is shown; `tables` as
// for match_picture.
void run_conversion(const conversion_request& request, work_raster& raster, cell_table& cells, colour_work& work,
                    rgb_picture& shown, conversion_observer& observer, const search_tables* tables = nullptr);

// The run-long conversion state of a program: the work raster, the cell
// table and the colour work, cleared for every picture, the search's
// candidate tables, made once, and the picture as the front end is shown
// it.
class converter {
public:
    explicit converter(const conversion_request& request);
    ~converter();
    converter(const converter&) = delete;
    converter& operator=(const converter&) = delete;

    const conversion_request& request() const { return request_; }

    // Clears the raster and the cells and scales `region` of `picture`
    // into the raster; the scaled picture becomes the picture shown, and
    // the selection lines are printed.
    void scale(const source_picture& picture, const selection& region, conversion_observer& observer);
    // Matching, dithering and reordering of the scaled picture.
    void convert(conversion_observer& observer);
    // Draws preview `mode` of the converted picture into `shown()`.
    void draw_preview(preview_mode mode);

    const rgb_picture& shown() const { return shown_; }
    // The two screens of the converted picture.
    const cell_table& cells() const { return *cells_; }
    const work_raster& raster() const { return *raster_; }

private:
    const conversion_request& request_;
    // Too large for the stack.
    std::unique_ptr<work_raster> raster_;
    std::unique_ptr<cell_table> cells_;
    colour_work work_;
    rgb_picture shown_;
    std::unique_ptr<search_tables> tables_;
};

}  // namespace parvolin
