// The catalogue of fixed texts, held word for word to what the programs
// have always printed (users' scripts read these lines), and the kinds the
// libraries give their failures.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/messages.h"
#include "common/output_folder.h"
#include "common/png_writer.h"
#include "common/result.h"
#include "tape/tap_reader.h"

namespace {

using common::message_id;

// One row of the table below: an id and the text the catalogue must hold for it. The texts are
// written out here rather than taken from the catalogue, since a comparison of the catalogue with
// itself would pass whatever it said.
struct pinned_text {
    message_id id;
    // The text before any part is filled in, with each "{}" slot in its place. Some long texts are
    // written as two literals side by side, which the compiler joins without adding anything, so
    // the space at the split has to stand inside one of the halves, as after "C-64 " in
    // no_known_format.
    const char* text;
};

// Every text of the catalogue as the programs print it today; a change to
// one of them is a change users see, and must be made here as well.
const pinned_text pinned[] = {
    {message_id::bad_cell_height_switch, "Bad attribut height in -a switch"},
    {message_id::bad_bright_ratio_switch, "Bad bright ratio in -b switch"},
    {message_id::bad_colour_count_switch, "Bad number of colors in -c switch"},
    {message_id::colour_outside_palette_switch, "Color out of palette range in -c switch"},
    {message_id::bad_mix_switch, "Bad mix in --mix switch"},
    {message_id::negative_model, "Negative model number"},
    {message_id::undefined_c64_palette, "Undefined C-64 palette variation"},
    {message_id::undefined_zx_palette, "Undefined ZX palette variation"},
    {message_id::not_enough_arguments, "Not enough arguments"},
    {message_id::unknown_switch, "Unknown switch '{}' ignored"},
    {message_id::bad_region_switch, "Bad region in --region switch"},
    {message_id::bad_blend_switch, "Bad blend in --blend switch"},
    {message_id::no_preview_folder, "No folder in --preview switch"},
    {message_id::region_too_narrow, "Region narrower than the target in --region switch"},
    {message_id::region_too_wide, "Region too wide in --region switch"},
    {message_id::region_corner_outside, "Region corner {},{} outside {}, skipped"},
    {message_id::web_region_corner_outside, "Region corner outside the picture"},
    {message_id::web_no_picture, "No picture to convert"},
    {message_id::cannot_open_output, "Cannot open output file"},
    {message_id::cannot_write_output, "Cannot write output file"},
    {message_id::cannot_make_preview_folder, "Cannot make preview folder {}: {}"},
    {message_id::cannot_write_preview_folder, "Cannot write into preview folder {}: {}"},
    {message_id::cannot_open_image, "Cannot open image: {}"},
    {message_id::cannot_read_image, "Cannot read image: {} ({})"},
    {message_id::cannot_decode_image, "Cannot decode image: {} ({})"},
    {message_id::saved_despite_damage, "Saved despite damage after the image data: {} ({})"},
    {message_id::no_memory_for_viewing, "Not enough memory for viewing"},
    {message_id::cannot_open_display, "Cannot open display"},
    {message_id::display_too_shallow, "Insufficient display depth, use at least 16 bits"},
    {message_id::display_error, "Display error: {}"},
    {message_id::window_closed, "Window closed, {} not saved"},
    {message_id::matching_title, "Color matching..."},
    {message_id::dithering_title, "F-S dithering..."},
    {message_id::reordering_title, "VRAM reordering..."},
    {message_id::finished_title, "Conversion finished"},
    {message_id::window_title, "Parvolin {}: {}"},
    {message_id::even_vram_title, "Even VRAM"},
    {message_id::odd_vram_title, "Odd VRAM"},
    {message_id::even_bitmap_title, "Even bitmap"},
    {message_id::odd_bitmap_title, "Odd bitmap"},
    {message_id::bitmap_contents_title, "Bitmap contents"},
    {message_id::average_vram_title, "Average VRAM"},
    {message_id::version_line, "Version: {}"},
    {message_id::display_depth_line, "Display depth: {} ({} Bpp)"},
    {message_id::zx_output_file_line, "ZX Spectrum output file: {}"},
    {message_id::c64_output_file_line, "C-64 VRAM output file: {}"},
    {message_id::output_name_after_switch, "The output file's name goes right after -o, with no space between: -o{}"},
    {message_id::image_line, "Image: {}"},
    {message_id::size_line, "Size: {} x {}"},
    {message_id::cell_size_line, "Attribut: {} x {}"},
    {message_id::saturation_line, "Saturation: {}..{}"},
    {message_id::penalty_line, "Penalty: {}"},
    {message_id::colours_line, "Colors: {}"},
    {message_id::bright_line, "Bright: {}%, {}"},
    {message_id::palette_line, "Palette: {}, {}"},
    {message_id::bright_not_used, "not used"},
    {message_id::bright_computed, "computed"},
    {message_id::bright_light, "light"},
    {message_id::bright_dark, "dark"},
    {message_id::palette_grey, "grey"},
    {message_id::palette_colour, "color"},
    {message_id::selection_line, "Selection: {}..{} x {}..{}"},
    {message_id::scaling_line, "Scaling: {}% to {} x {}"},
    {message_id::scaled_title, "Scaled to {} x {}"},
    {message_id::mapped_step, "Mapped, "},
    {message_id::dithered_step, "dithered, "},
    {message_id::ordered_step, "ordered, "},
    {message_id::saved_step, "saved."},
    {message_id::preview_renamed, "Preview of {} named {}, since {} has the stem {}"},
    {message_id::cannot_make_preview, "cannot make the preview {}: {}"},
    {message_id::previews_not_written, "{} saved to {}; {} written to {}, {} not written"},
    {message_id::one_picture, "{} picture"},
    {message_id::many_pictures, "{} pictures"},
    {message_id::one_preview, "{} preview"},
    {message_id::many_previews, "{} previews"},
    {message_id::output_refused, "{} {}. Nothing was written; {}"},
    {message_id::advice_other_output, "name another output file with -o"},
    {message_id::advice_cut_output, "cut the file back to the end of its whole pictures (truncate -s {} {}) or {}"},
    {message_id::advice_cell_height, "convert with -a{} or {}"},
    {message_id::no_memory, "Not enough memory"},
    {message_id::unexpected_failure, "Unexpected failure"},
    {message_id::interrupted_before_saving, "Interrupted ({}) before any picture was saved to {}"},
    {message_id::interrupted_after_one, "Interrupted ({}) after 1 picture was saved to {}"},
    {message_id::interrupted_after_many, "Interrupted ({}) after {} pictures were saved to {}"},
    {message_id::scrview_interrupted, "scrview: interrupted ({})"},
    {message_id::scrview_fault, "scrview: {}: {}"},
    {message_id::scrview_frames_done, "scrview: {}: {} of {} frames"},
    {message_id::scrview_cannot_create_folder, "scrview: cannot create {}: {}"},
    {message_id::scrview_failure, "scrview: {}"},
    {message_id::scrview_unexpected_failure, "scrview: an unexpected failure"},
    {message_id::scrview_input_renamed, "{}: named {}, since {} has the stem {}"},
    {message_id::scrview_output_renamed, "{}: {} named {}, since {} has written {}"},
    {message_id::scrview_read_zx_pictures, "{} ZX Spectrum picture(s), "},
    {message_id::scrview_read_c64_pictures, "{} C-64 picture(s), "},
    {message_id::scrview_read_frames, "{} stream frame(s), "},
    {message_id::scrview_files_written, "{} {} file(s)"},
    {message_id::scrview_written_to, " written to {}"},
    {message_id::scrview_cannot_read, "cannot read the file: {}"},
    {message_id::scrview_too_large, "the file is larger than {}, the most scrview reads"},
    {message_id::scrview_nothing_inside, "the file holds no picture or frame"},
    {message_id::scrview_outside_palette, "a colour outside the machine's palette"},
    {message_id::scrview_gif_wrong_frame, "a frame of the wrong size"},
    {message_id::scrview_gif_finished, "the GIF is finished already"},
    {message_id::scrview_no_stream_frames, "no stream frames; no player written"},
    {message_id::tap_block, "block {}"},
    {message_id::tap_ends_in_length_word, "{}: the file ends inside its length word"},
    {message_id::tap_length_too_short, "{}: length {} leaves no room for a flag and a checksum"},
    {message_id::tap_cut_short, "{}: length {} but only {} bytes are left (the file is cut short)"},
    {message_id::tap_expected_header, "expected a header block, found flag {}"},
    {message_id::tap_header_size, "a header block must hold 17 bytes, this one holds {}"},
    {message_id::tap_header_checksum, "header checksum {} does not match (the header gives {})"},
    {message_id::tap_not_code, "not a CODE file (type {})"},
    {message_id::tap_data_missing, "the data block of \"{}\" is missing"},
    {message_id::tap_expected_data, "expected a data block, found flag {}"},
    {message_id::tap_data_length, "holds {} bytes, its header announced {}"},
    {message_id::tap_data_checksum, "data checksum {} does not match (the data gives {})"},
    {message_id::tap_program_file, "program \"{}\""},
    {message_id::tap_number_array, "number array \"{}\""},
    {message_id::tap_character_array, "character array \"{}\""},
    {message_id::tap_code_file, "CODE \"{}\" of {} bytes at {}"},
    {message_id::tap_other_file, "file of type {} \"{}\""},
    {message_id::tap_neither_screen_nor_frame, "{} is neither a screen nor a stream frame"},
    {message_id::tap_blocks, "blocks {} to {}"},
    {message_id::tap_one_foreign, "not a picture or stream frame, skipped: {}"},
    {message_id::tap_many_foreign, "not pictures or stream frames, skipped: {}"},
    {message_id::tap_one_headerless, "a headerless block of {} bytes"},
    {message_id::tap_many_headerless, "{} headerless blocks"},
    {message_id::stream_frame, "frame {}"},
    {message_id::stream_no_file_name, "its name block holds no frame file name"},
    {message_id::stream_cut_short, "only {} of {} bytes (the file is cut short)"},
    {message_id::gif_past_mib, "the GIF would grow past {} MiB"},
    {message_id::gif_past_bytes, "the GIF would grow past {} bytes"},
    {message_id::gif_library_failure, "giflib: {}"},
    {message_id::gif_unknown_error, "unknown error {}"},
    {message_id::picture_size_misfit, "its size ({} bytes) does not fit {}, whose files hold {} bytes"},
    {message_id::picture_address_misfit, "its load address {} does not fit {}, whose files load at {}"},
    {message_id::forms_fit_alike, "its size ({} bytes) fits the picture files {} alike: name one with -t"},
    {message_id::no_known_format,
     "its size ({} bytes) and content fit no known format (a TAP file, stream records, a picture file ({}) or C-64 "
     "screens with attribute height {})"},
    {message_id::export_picture, "picture {}"},
    {message_id::export_one_line, "1 line"},
    {message_id::export_lines, "{} lines"},
    {message_id::export_zx_picture_misfit,
     "a ZX Spectrum picture does not fit {}, which holds C-64 screens; no {} file written for it"},
    {message_id::export_c64_picture_misfit,
     "a C-64 picture does not fit {}, which holds ZX Spectrum screens; no {} file written for it"},
    {message_id::export_frames_misfit,
     "stream frames do not fit {}, which holds pictures; no {} file written for them"},
    {message_id::export_cells_misfit,
     "its cells of {} do not fit {}, which takes cells of {}; no {} file written for it"},
    {message_id::export_no_gif, "{}: {}; no GIF written"},
    {message_id::export_gif_too_long,
     "the GIF would grow past {} MiB: {} frames, and the smallest of {} frames spread over them takes {} bytes"},
    {message_id::export_left_out_of_slideshow, "its cells of {} are left out of the slideshow, {}"},
    {message_id::export_too_many_pictures, "more than {} pictures for one slideshow; no slideshow written"},
    {message_id::export_no_slideshow_picture, "no ZX Spectrum picture with cells of {}; no slideshow written"},
    {message_id::export_too_many_frames, "more than {} stream frames for one player; no player written"},
    {message_id::file_written_already, "cannot write {}: this run has written it already"},
    {message_id::cannot_create_temporary_file, "cannot create a temporary file for {}"},
    {message_id::cannot_create_file, "cannot create {}"},
    {message_id::cannot_write_file, "cannot write {}"},
    {message_id::cannot_put_in_place, "cannot put {} in place"},
    {message_id::png_no_writer, "cannot create the PNG writer"},
    {message_id::png_no_info_block, "cannot create the PNG info block"},
    {message_id::png_size_mismatch, "pixel data does not match the PNG size"},
    {message_id::quarnel_no_film_reader, "Cannot find the film reader: /proc/self/exe: {}"},
    {message_id::quarnel_cannot_load_film_reader, "Cannot load the film reader: {}"},
    {message_id::quarnel_no_memory_for_frame, "Not enough memory for {}"},
    {message_id::quarnel_no_memory_for_transformation, "Not enough memory for transformation"},
    {message_id::quarnel_cannot_scale, "Cannot scale image, use y-realsize parameter"},
    {message_id::quarnel_png_read_struct, "PNG readstruct failed"},
    {message_id::quarnel_png_info_struct, "PNG infostruct failed"},
    {message_id::quarnel_cannot_decode_frame, "Cannot decode {}: {}"},
    {message_id::quarnel_reading_stopped, "Reading {} was stopped"},
    {message_id::quarnel_cannot_open_frame, "Cannot open file {}: {}"},
    {message_id::quarnel_cannot_start_workers, "Cannot start the worker threads: {}"},
    {message_id::quarnel_cannot_write_stream, "Cannot write {}: {}"},
    {message_id::quarnel_cannot_create_outputs, "Cannot create output files"},
    {message_id::quarnel_bad_thread_count, "QUARNEL_THREADS must be a whole number from 1 to {}, not \"{}\""},
    {message_id::error_line, "ERROR: {}"},
    {message_id::quarnel_interrupted_before, "Interrupted ({}) before any frame was written"},
    {message_id::quarnel_interrupted_after, "Interrupted ({}); stream.bin and stream.tap end with {}"},
    {message_id::quarnel_y_size_too_large, "Y-size {} exceeds the frame height {}"},
    {message_id::quarnel_used_height_too_small, "Used height {} is below 48 lines, too small for 48 sample rows"},
    {message_id::quarnel_not_png, "not a PNG file"},
    {message_id::quarnel_png_damaged, "damaged or truncated PNG data ({})"},
    {message_id::quarnel_png_not_rgb, "no 8-bit RGB rows for this PNG type"},
    {message_id::quarnel_image_rgb, "Image {}x{}, {}-bit RGB, "},
    {message_id::quarnel_image_non_rgb, "Image {}x{}, {}-bit nonRGB, "},
    {message_id::quarnel_used_size, "used {}x{}, shrink {}, "},
    {message_id::quarnel_col_step, "col, "},
    {message_id::quarnel_equ_step, "equ, "},
    {message_id::quarnel_avg_step, "avg, "},
    {message_id::quarnel_frm_step, "frm, "},
    {message_id::quarnel_frame_done, "({})."},
    {message_id::quarnel_note, "quarnel: {}"},
    {message_id::film_progress_of_about, "{}: frame {} of about {}, {} frames a second"},
    {message_id::film_progress, "{}: frame {}, {} frames a second"},
    {message_id::film_one_packet_passed_over,
     "1 packet of the film could not be decoded and was passed over, as ffmpeg does; the first: {}"},
    {message_id::film_packets_passed_over,
     "{} packets of the film could not be decoded and were passed over, as ffmpeg does; the first: {}"},
    {message_id::film_breaks_off, "breaks off after {}: {}"},
    {message_id::film_start, "its start"},
    {message_id::quarnel_stream_in_use,
     "{} is in use by another run of quarnel in this folder; nothing was written. Wait for that run to end, or give "
     "each run a folder of its own"},
    {message_id::quarnel_tap_cut_block, "{} ends inside a block: the block at byte {} runs past the end of the file"},
    {message_id::quarnel_bin_cut_record, "{} ends inside a frame record: {} bytes follow its last whole frame"},
    {message_id::quarnel_last_frames_differ, "{} and {} are out of step: their last frames differ"},
    {message_id::quarnel_frame_counts_differ, "{} and {} are out of step: {} ends with {}, {} with {}"},
    {message_id::quarnel_one_frame, "1 frame"},
    {message_id::quarnel_frames, "{} frames"},
    {message_id::quarnel_nothing_appended, "{}; nothing was written, to keep the frames of both files in step"},
    {message_id::quarnel_cut_with, "{}. Cut off what is not in both files with: {}"},
    {message_id::film_cannot_open, "Cannot open film {}: {}"},
    {message_id::film_cannot_read, "Cannot read film {}: {}"},
    {message_id::film_cannot_decode, "Cannot decode film {}: {}"},
    {message_id::film_filter_failed, "The filter graph failed on film {}: {}"},
    {message_id::film_no_picture, "Film {} holds no picture"},
    {message_id::film_no_video_stream, "Film {} has no video stream"},
    {message_id::film_no_decoder, "Film {}: no decoder for its video ({})"},
    {message_id::film_filter_refused, "Film {}: the filter graph \"{}\" cannot be used: {}"},
    {message_id::film_filter_not_one_stream,
     "Film {}: the filter graph \"{}\" cannot be used: it must take one picture stream and give one"},
    {message_id::film_cannot_start_decoding, "Cannot start the decoding thread: {}"},
    {message_id::film_frame_refused, "{}: frame {}: {}"},
    {message_id::film_broken, "{} {}; {}"},
    {message_id::film_nothing_written, "nothing was written"},
    {message_id::film_stream_ends_with, "stream.bin and stream.tap end with {}"},
    {message_id::film_reading_stopped, "reading stopped: {}"},
    {message_id::film_last_picture_cut, "its last picture is cut short: {}"},
    {message_id::film_ends_early, "the file ends early: {}"},
    {message_id::film_pictures_missing, "the file lists {} pictures, only {} are in it"},
    {message_id::file_at_byte, "at byte {}"},
    {message_id::file_picture, "picture {}"},
    {message_id::file_one_line_high, "{} line high"},
    {message_id::file_lines_high, "{} lines high"},
    {message_id::file_one_screen, "{} screen"},
    {message_id::file_many_screens, "{} screens"},
    {message_id::file_one_whole_picture, "{} whole picture"},
    {message_id::file_many_whole_pictures, "{} whole pictures"},
    {message_id::file_one_byte, "{} byte"},
    {message_id::file_many_bytes, "{} bytes"},
    {message_id::file_even_screen_missing, "the even screen is missing"},
    {message_id::file_screen_heights_differ, "its two screens have different attribute heights"},
    {message_id::file_empty, "the file is empty"},
    {message_id::c64_picture_cut, "only {} of {} bytes: the file is cut short, or its attribute height is not {}"},
    {message_id::zx_data_block_length, "its data block holds {} bytes, its header announced {}"},
    {message_id::zx_no_data_block, "its header is followed by no data block"},
    {message_id::zx_header_checksum_fails, "the header {} fails its checksum"},
    {message_id::zx_header_announces_no_screen, "the header {} bears parvolin's name but announces no screen"},
    {message_id::zx_pair_damaged_odd, "picture {}, {}, has a damaged odd screen ({})"},
    {message_id::zx_pair_damaged_even, "picture {}, {}, has a damaged even screen ({})"},
    {message_id::zx_pair_cell_heights, "picture {}, {}, pairs screens of cells {} and {}"},
    {message_id::zx_block_past_end, "the block {} runs past the end of the file"},
    {message_id::zx_not_our_tape_kind, "is no tape of parvolin's pictures: it is {}"},
    {message_id::zx_not_our_tape_cut,
     "is no tape of parvolin's pictures: {}, and no screen of parvolin's comes before it"},
    {message_id::zx_ends_inside_block, "ends inside a block: {}"},
    {message_id::zx_not_whole_picture, "does not end on a whole picture: {}"},
    {message_id::zx_screen_without_data, "ends inside a picture: the screen {} has no data block"},
    {message_id::zx_odd_screen_only, "ends inside a picture: picture {}, {}, has its odd screen only"},
    {message_id::zx_ends_inside_picture, "ends inside a picture: {}"},
    {message_id::c64_file_is_tape,
     "is no file of parvolin's C-64 pictures: it is a tape, as the ZX Spectrum's pictures are written"},
    {message_id::c64_file_is_other, "is no file of parvolin's C-64 pictures: it is {}"},
    {message_id::c64_file_below_screen,
     "is no file of parvolin's C-64 pictures: its {} bytes are less than one screen"},
    {message_id::c64_file_other_cell_height,
     "holds pictures of cells {} (its {} bytes are {} of them), not {} as this run's: nothing in a C-64 file tells its "
     "cell height, so a file holds pictures of one"},
    {message_id::c64_one_screen_without_even,
     "ends inside a picture: its {} bytes are {} of cells {}, without its even screen"},
    {message_id::c64_screens_last_without_even,
     "ends inside a picture: its {} bytes are {} of cells {}, the last without its even screen"},
    {message_id::c64_ends_inside_screen, "ends inside a screen: its {} bytes are {} of cells {} and {} more"},
    {message_id::other_file_jpeg, "a JPEG picture"},
    {message_id::other_file_png, "a PNG picture"},
    {message_id::other_file_gif, "a GIF picture"},
    {message_id::other_file_text, "text"},
};

// Holds the table and the catalogue against each other in both directions. The loop shows that
// each pinned text is right and that no id is pinned twice; together with the equal counts this
// leaves no id without a row. For three ids, the rows A and B fail on the count, while A, B and B
// have the right count but fail on the second B.
TEST(MessageCatalogue, EveryTextIsWhatTheProgramsPrint) {
    // A message added to the catalogue without a row here shows only in this count, because the
    // loop visits rows and would never come to the missing one. The assertion ends the test at
    // once: with a wrong count, the checks below could not show that the table is complete.
    ASSERT_EQ(std::size(pinned), common::message_count) << "a text of the catalogue is not pinned here";
    // The names met so far, which tell whether a row's id came up before. The views copy no
    // characters, so they rely on the names staying in place until the loop is over.
    std::set<std::string_view> names;
    // Each text is looked up by its row's id, so the order of the rows does not matter and a new
    // row may stand beside related ones.
    for (const pinned_text& entry : pinned) {
        // Adds the message's name to any failure reported in this turn of the loop. Without it a
        // report would show two differing texts but not which id they belong to. The note ends
        // with the loop body, so it does not stick to the next row.
        SCOPED_TRACE(common::message_name(entry.id));
        // Asks for the raw text, in which slots still read "{}", so a slot lost, added or moved
        // counts as a change just as a changed word does. The check does not stop the loop, and a
        // single run therefore lists every text that differs.
        EXPECT_EQ(common::message_text(entry.id), entry.text);
        // insert gives a pair whose second part is false when the name was in the set already. Two
        // equal rows for one id would both pass the comparison of texts, so this is the check that
        // finds them. It matters because a doubled row could make up for a missing one in the
        // count.
        EXPECT_TRUE(names.insert(common::message_name(entry.id)).second) << "pinned twice";
    }
}

// Covers what callers of common::message rely on: parts go into the slots from left to right, a
// part is put in as it is, and a number of parts other than the number of slots is an exception,
// not a message with gaps or leftovers. The last check does the same for an id outside the
// catalogue.
TEST(MessageCatalogue, PartsFillTheSlotsInOrderAndMustMatchTheirCount) {
    // Three parts for the three slots of "Region corner {},{} outside {}, skipped". The third is a
    // file name that holds "{}" itself, which must come out unchanged: braces that arrive with a
    // part are not slots and must neither be filled nor counted. File names come from the user, so
    // such a name can turn up in practice.
    EXPECT_EQ(common::message(message_id::region_corner_outside, {"12", "-3", "a{}b.jpg"}),
              "Region corner 12,-3 outside a{}b.jpg, skipped");
    // An empty part still counts as a part and fills its slot with nothing. What remains is the
    // fixed text of "Cannot read image: {} ({})", so the two spaces before the bracket are right:
    // one stands before the first slot and one after it.
    EXPECT_EQ(common::message(message_id::cannot_read_image, {"", ""}), "Cannot read image:  ()");
    // A text without slots is asked for without a list of parts and comes back as it stands in the
    // catalogue.
    EXPECT_EQ(common::message(message_id::not_enough_arguments), "Not enough arguments");
    // The name is the enumerator's own spelling, without its scope. The test of the whole
    // catalogue uses these names both to label its failures and to find doubled rows, so one of
    // them is pinned here in full.
    EXPECT_EQ(common::message_name(message_id::bad_cell_height_switch), "bad_cell_height_switch");
    // One part for two slots: too few. The cast drops the returned text on purpose, since only the
    // exception is of interest here.
    EXPECT_THROW(static_cast<void>(common::message(message_id::cannot_read_image, {"a.jpg"})), std::invalid_argument);
    // The opposite case, a part for a text that has no slot. Were it dropped silently, a detail
    // meant for the user would vanish from the message unnoticed.
    EXPECT_THROW(static_cast<void>(common::message(message_id::no_memory, {"extra"})), std::invalid_argument);
    // With ids counted from 0, the number of messages is itself the first value past the last id.
    // Such a value can only come from a cast like this one, and it has to end in an exception
    // rather than in a lookup beyond the catalogue.
    EXPECT_THROW(static_cast<void>(common::message_text(static_cast<message_id>(common::message_count))),
                 std::invalid_argument);
}

// Provokes failures in the PNG writer, the output folder and the tape reader and checks the kind
// each one reports: io when the file system does not play along, refused when the request itself
// cannot be accepted, damaged when the input is broken. Where a result is kept, the test first
// asserts that it failed, because asking a success for its kind throws, as the last two checks
// show.
TEST(FailureKinds, EachLibraryFailureSaysWhatKindItIs) {
    // A folder that nothing in this test creates. It serves twice, as the parent of a PNG file and
    // as an output folder, and both io checks depend on its absence: a folder of this name left in
    // the temporary directory would make them fail.
    const std::filesystem::path missing = std::filesystem::path(testing::TempDir()) / "no-such-folder-here";
    // Stands for the colour data of a single pixel in the first PNG call, and for arbitrary file
    // contents in the writes to the output folder, where its meaning plays no part.
    const std::vector<std::uint8_t> pixel{1, 2, 3};
    // Shared by both PNG calls below, which differ only in their path and in the amount of data.
    // That way the first can fail only over its path and the second only over its data.
    common::png_layout one_pixel;
    one_pixel.width = 1;
    one_pixel.height = 1;
    // Layout and data belong together here, so the call gets as far as the file, which cannot be
    // created because its folder does not exist.
    const common::result<void> uncreatable = common::write_png((missing / "a.png").string(), one_pixel, pixel);
    ASSERT_FALSE(uncreatable);
    EXPECT_EQ(uncreatable.kind(), common::failure_kind::io);

    // One byte where the same layout was given three above. The mismatch lies in what the caller
    // passed and not in the disk, hence the kind refused, although the path names an ordinary file
    // in the current folder.
    const common::result<void> wrong_size = common::write_png("unused.png", one_pixel, std::vector<std::uint8_t>{1});
    ASSERT_FALSE(wrong_size);
    EXPECT_EQ(wrong_size.kind(), common::failure_kind::refused);

    // One folder object takes both writes of the same name, since the second is to be refused on
    // account of the first.
    common::output_folder folder(testing::TempDir());
    // Has to succeed even when an earlier run of the tests left a file of this name behind, since
    // nothing here deletes it. An assertion is used because the second write proves nothing unless
    // the first one went through.
    ASSERT_TRUE(folder.write("kinds-once.bin", pixel));
    // The same name with the very same bytes: the repeated name is enough for a refusal, even
    // though the file would not change.
    const common::result<void> twice = folder.write("kinds-once.bin", pixel);
    ASSERT_FALSE(twice);
    EXPECT_EQ(twice.kind(), common::failure_kind::refused);
    // Making an output_folder for a missing directory is not expected to throw; the failure shows
    // at the first write, as io. The result is not checked beforehand, but a write that succeeded
    // would still fail the test, because kind() would then throw.
    EXPECT_EQ(common::output_folder(missing).write("x.bin", pixel).kind(), common::failure_kind::io);

    // The length word 19, 0 announces 19 bytes, but a single one follows. read_tap finds 3 bytes
    // left, enough for a length word, accepts 19 as a possible length and then stops because 19 is
    // more than 3 - 2 = 1. This is the ending for a block cut short, not the one for a file that
    // ends inside its length word.
    const std::vector<std::uint8_t> cut_tap{19, 0, 0};
    const tape::tap_contents cut = tape::read_tap(cut_tap);
    // read_tap hands back its contents in any case, so the failure is found in `end` and not in
    // the returned value as a whole. Here the very first block is cut, and the list of blocks
    // stays empty.
    ASSERT_FALSE(cut.end);
    EXPECT_EQ(cut.end.kind(), common::failure_kind::damaged);

    // A result that holds a value has no kind of failure to give. Asking for one is a mistake in
    // the calling code, so it is answered with an exception instead of some default kind that
    // could pass for a real failure.
    EXPECT_THROW(static_cast<void>(common::result<int>(3).kind()), std::logic_error);
    // The same for a result without a value. Made with no arguments it stands for success, which
    // is also how read_tap leaves `end` when the last block ends with the file.
    EXPECT_THROW(static_cast<void>(common::result<void>().kind()), std::logic_error);
}

}  // namespace
