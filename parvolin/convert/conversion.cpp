/*
 * Takes a scaled picture through optional conversion to light, colour matching, dithering and
 * reordering, announcing each stage before it starts and printing a progress word after it. The
 * converter owns the buffers these stages share, so scale must fill them before convert runs, and
 * draw_preview then redraws the shown picture from the resulting cells.
 */
#include "parvolin/convert/conversion.h"

#include "common/messages.h"
#include "parvolin/convert/colour_search.h"
#include "parvolin/convert/dither.h"
#include "parvolin/convert/light.h"
#include "parvolin/convert/match_picture.h"
#include "parvolin/convert/preview.h"
#include "parvolin/convert/reorder.h"

namespace parvolin {

// The pointers are not owned and are called unchecked, so each must be non-null and outlive the
// list.
void observer_list::status(std::string_view text) {
    for (conversion_observer* observer : observers_) observer->status(text);
}

void observer_list::print(std::string_view text) {
    for (conversion_observer* observer : observers_) observer->print(text);
}

void observer_list::lines_changed(const rgb_picture& shown, int first, int count) {
    for (conversion_observer* observer : observers_) observer->lines_changed(shown, first, count);
}

void run_conversion(const conversion_request& request, work_raster& raster, cell_table& cells, colour_work& work,
                    rgb_picture& shown, conversion_observer& observer, const search_tables* tables) {
    observer.status(common::message_text(common::message_id::matching_title));
    // Must precede matching, because matching and dithering both work in light under this mix.
    if (request.mix == colour_mix::light) raster_to_light(request, raster);
    // The search goes from the bottom up; a window follows it row by row.
    match_picture(
        request, raster, cells, work, shown,
        [&](int cell_row) { observer.lines_changed(shown, cell_row * request.cell_height, request.cell_height); },
        tables);
    observer.print(common::message_text(common::message_id::mapped_step));

    observer.status(common::message_text(common::message_id::dithering_title));
    dither_picture(request, raster, cells, work, shown);
    observer.print(common::message_text(common::message_id::dithered_step));

    // Fixed colours keep the encoding the user gave them.
    if (!request.fixed) {
        observer.status(common::message_text(common::message_id::reordering_title));
        reorder_vram(request, cells, work);
        observer.print(common::message_text(common::message_id::ordered_step));
    }

    observer.status(common::message_text(common::message_id::finished_title));
    // Dithering gets no observer, so this call is what announces its changes, over the full
    // height.
    observer.lines_changed(shown, 0, request.height());
}

// Only a reference to the request is kept, so it must outlive the converter.
converter::converter(const conversion_request& request)
    : request_(request),
      raster_(std::make_unique<work_raster>()),
      cells_(std::make_unique<cell_table>()),
      shown_(request.width(), request.height()) {}

// Defined here because search_tables is incomplete in the header, and unique_ptr needs the full
// type to delete it.
converter::~converter() = default;

void converter::scale(const source_picture& picture, const selection& region, conversion_observer& observer) {
    scale_selection(request_, picture, region, *raster_, *cells_, shown_);
    observer.print(selection_report(request_, region));
}

void converter::convert(conversion_observer& observer) {
    // Fixed colours need no search.
    if (!tables_ && !request_.fixed) tables_ = std::make_unique<search_tables>(request_);
    // With fixed colours the tables pointer passed is null.
    run_conversion(request_, *raster_, *cells_, work_, shown_, observer, tables_.get());
}

// The qualified name reaches the free function, which this member would otherwise hide.
void converter::draw_preview(preview_mode mode) { parvolin::draw_preview(request_, *cells_, work_, mode, shown_); }

}  // namespace parvolin
