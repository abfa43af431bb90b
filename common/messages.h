/*
 * Keeps one list of messages and expands it twice, into an enum and into a constant table in the
 * same order, so that the value of an id is also its index in the table. `message_text` and
 * `message_name` look an id up through `detail::entry`, which checks the range. `message` starts
 * from the text so found, copies it piece by piece and puts the caller's parts in the gaps. The
 * table is fixed at compile time and nothing here changes it, so the lookups need no set-up call
 * and no lock.
 */
#pragma once
// The fixed texts the programs print, each written once. Users' scripts and
// the tests read these lines word for word, odd spellings included, so a
// text changes here or nowhere. `{}` marks where a call puts a name, a
// number or a reason, in order.
//
// The list expands into `message_id`, the ids' names and the texts (all
// in this header, so that every build of the sources, the WebAssembly one
// included, has them without a source file of its own); a
// front end that shows a line beside the control it is about (the web page)
// keys on the id, never on the English words.

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>

// X(id, text), in the order of the enum.
#define COMMON_MESSAGES(X)                                                                                             \
    /* The switches. */                                                                                                \
    X(bad_cell_height_switch, "Bad attribut height in -a switch")                                                      \
    X(bad_bright_ratio_switch, "Bad bright ratio in -b switch")                                                        \
    X(bad_colour_count_switch, "Bad number of colors in -c switch")                                                    \
    X(colour_outside_palette_switch, "Color out of palette range in -c switch")                                        \
    X(bad_mix_switch, "Bad mix in --mix switch")                                                                       \
    X(negative_model, "Negative model number")                                                                         \
    X(undefined_c64_palette, "Undefined C-64 palette variation")                                                       \
    X(undefined_zx_palette, "Undefined ZX palette variation")                                                          \
    X(not_enough_arguments, "Not enough arguments")                                                                    \
    X(unknown_switch, "Unknown switch '{}' ignored")                                                                   \
    /* parvolin-batch's options and regions. */                                                                        \
    X(bad_region_switch, "Bad region in --region switch")                                                              \
    X(bad_blend_switch, "Bad blend in --blend switch")                                                                 \
    X(no_preview_folder, "No folder in --preview switch")                                                              \
    X(region_too_narrow, "Region narrower than the target in --region switch")                                         \
    X(region_too_wide, "Region too wide in --region switch")                                                           \
    X(region_corner_outside, "Region corner {},{} outside {}, skipped")                                                \
    X(web_region_corner_outside, "Region corner outside the picture")                                                  \
    X(web_no_picture, "No picture to convert")                                                                         \
    /* Files and folders. */                                                                                           \
    X(cannot_open_output, "Cannot open output file")                                                                   \
    X(cannot_write_output, "Cannot write output file")                                                                 \
    X(cannot_make_preview_folder, "Cannot make preview folder {}: {}")                                                 \
    X(cannot_write_preview_folder, "Cannot write into preview folder {}: {}")                                          \
    /* Pictures. */                                                                                                    \
    X(cannot_open_image, "Cannot open image: {}")                                                                      \
    X(cannot_read_image, "Cannot read image: {} ({})")                                                                 \
    X(cannot_decode_image, "Cannot decode image: {} ({})")                                                             \
    X(saved_despite_damage, "Saved despite damage after the image data: {} ({})")                                      \
    X(no_memory_for_viewing, "Not enough memory for viewing")                                                          \
    /* The display and its windows. */                                                                                 \
    X(cannot_open_display, "Cannot open display")                                                                      \
    X(display_too_shallow, "Insufficient display depth, use at least 16 bits")                                         \
    X(display_error, "Display error: {}")                                                                              \
    X(window_closed, "Window closed, {} not saved")                                                                    \
    X(matching_title, "Color matching...")                                                                             \
    X(dithering_title, "F-S dithering...")                                                                             \
    X(reordering_title, "VRAM reordering...")                                                                          \
    X(finished_title, "Conversion finished")                                                                           \
    X(window_title, "Parvolin {}: {}")                                                                                 \
    X(even_vram_title, "Even VRAM")                                                                                    \
    X(odd_vram_title, "Odd VRAM")                                                                                      \
    X(even_bitmap_title, "Even bitmap")                                                                                \
    X(odd_bitmap_title, "Odd bitmap")                                                                                  \
    X(bitmap_contents_title, "Bitmap contents")                                                                        \
    X(average_vram_title, "Average VRAM")                                                                              \
    /* parvolin's banner and the report of each picture. */                                                            \
    X(version_line, "Version: {}")                                                                                     \
    X(display_depth_line, "Display depth: {} ({} Bpp)")                                                                \
    X(zx_output_file_line, "ZX Spectrum output file: {}")                                                              \
    X(c64_output_file_line, "C-64 VRAM output file: {}")                                                               \
    X(output_name_after_switch, "The output file's name goes right after -o, with no space between: -o{}")             \
    X(image_line, "Image: {}")                                                                                         \
    X(size_line, "Size: {} x {}")                                                                                      \
    X(cell_size_line, "Attribut: {} x {}")                                                                             \
    X(saturation_line, "Saturation: {}..{}")                                                                           \
    X(penalty_line, "Penalty: {}")                                                                                     \
    X(colours_line, "Colors: {}")                                                                                      \
    X(bright_line, "Bright: {}%, {}")                                                                                  \
    X(palette_line, "Palette: {}, {}")                                                                                 \
    X(bright_not_used, "not used")                                                                                     \
    X(bright_computed, "computed")                                                                                     \
    X(bright_light, "light")                                                                                           \
    X(bright_dark, "dark")                                                                                             \
    X(palette_grey, "grey")                                                                                            \
    X(palette_colour, "color")                                                                                         \
    X(selection_line, "Selection: {}..{} x {}..{}")                                                                    \
    X(scaling_line, "Scaling: {}% to {} x {}")                                                                         \
    X(scaled_title, "Scaled to {} x {}")                                                                               \
    X(mapped_step, "Mapped, ")                                                                                         \
    X(dithered_step, "dithered, ")                                                                                     \
    X(ordered_step, "ordered, ")                                                                                       \
    X(saved_step, "saved.")                                                                                            \
    X(preview_renamed, "Preview of {} named {}, since {} has the stem {}")                                             \
    X(cannot_make_preview, "cannot make the preview {}: {}")                                                           \
    X(previews_not_written, "{} saved to {}; {} written to {}, {} not written")                                        \
    X(one_picture, "{} picture")                                                                                       \
    X(many_pictures, "{} pictures")                                                                                    \
    X(one_preview, "{} preview")                                                                                       \
    X(many_previews, "{} previews")                                                                                    \
    /* Appending to a file that is not parvolin's, or not whole. */                                                    \
    X(output_refused, "{} {}. Nothing was written; {}")                                                                \
    X(advice_other_output, "name another output file with -o")                                                         \
    X(advice_cut_output, "cut the file back to the end of its whole pictures (truncate -s {} {}) or {}")               \
    X(advice_cell_height, "convert with -a{} or {}")                                                                   \
    /* How a run ends. */                                                                                              \
    X(no_memory, "Not enough memory")                                                                                  \
    X(unexpected_failure, "Unexpected failure")                                                                        \
    X(interrupted_before_saving, "Interrupted ({}) before any picture was saved to {}")                                \
    X(interrupted_after_one, "Interrupted ({}) after 1 picture was saved to {}")                                       \
    X(interrupted_after_many, "Interrupted ({}) after {} pictures were saved to {}")                                   \
    X(scrview_interrupted, "scrview: interrupted ({})")                                                                \
    /* scrview's fault lines: the file, then the fault. */                                                             \
    X(scrview_fault, "scrview: {}: {}")                                                                                \
    X(scrview_frames_done, "scrview: {}: {} of {} frames")                                                             \
    X(scrview_cannot_create_folder, "scrview: cannot create {}: {}")                                                   \
    X(scrview_failure, "scrview: {}")                                                                                  \
    X(scrview_unexpected_failure, "scrview: an unexpected failure")                                                    \
    X(scrview_input_renamed, "{}: named {}, since {} has the stem {}")                                                 \
    X(scrview_output_renamed, "{}: {} named {}, since {} has written {}")                                              \
    X(scrview_read_zx_pictures, "{} ZX Spectrum picture(s), ")                                                         \
    X(scrview_read_c64_pictures, "{} C-64 picture(s), ")                                                               \
    X(scrview_read_frames, "{} stream frame(s), ")                                                                     \
    X(scrview_files_written, "{} {} file(s)")                                                                          \
    X(scrview_written_to, " written to {}")                                                                            \
    X(scrview_cannot_read, "cannot read the file: {}")                                                                 \
    X(scrview_too_large, "the file is larger than {}, the most scrview reads")                                         \
    X(scrview_nothing_inside, "the file holds no picture or frame")                                                    \
    X(scrview_outside_palette, "a colour outside the machine's palette")                                               \
    X(scrview_gif_wrong_frame, "a frame of the wrong size")                                                            \
    X(scrview_gif_finished, "the GIF is finished already")                                                             \
    X(scrview_no_stream_frames, "no stream frames; no player written")                                                 \
    /* scrview's reasons from the file's own figures, and the files written. */                                        \
    X(tap_block, "block {}")                                                                                           \
    X(tap_ends_in_length_word, "{}: the file ends inside its length word")                                             \
    X(tap_length_too_short, "{}: length {} leaves no room for a flag and a checksum")                                  \
    X(tap_cut_short, "{}: length {} but only {} bytes are left (the file is cut short)")                               \
    X(tap_expected_header, "expected a header block, found flag {}")                                                   \
    X(tap_header_size, "a header block must hold 17 bytes, this one holds {}")                                         \
    X(tap_header_checksum, "header checksum {} does not match (the header gives {})")                                  \
    X(tap_not_code, "not a CODE file (type {})")                                                                       \
    X(tap_data_missing, "the data block of \"{}\" is missing")                                                         \
    X(tap_expected_data, "expected a data block, found flag {}")                                                       \
    X(tap_data_length, "holds {} bytes, its header announced {}")                                                      \
    X(tap_data_checksum, "data checksum {} does not match (the data gives {})")                                        \
    X(tap_program_file, "program \"{}\"")                                                                              \
    X(tap_number_array, "number array \"{}\"")                                                                         \
    X(tap_character_array, "character array \"{}\"")                                                                   \
    X(tap_code_file, "CODE \"{}\" of {} bytes at {}")                                                                  \
    X(tap_other_file, "file of type {} \"{}\"")                                                                        \
    X(tap_neither_screen_nor_frame, "{} is neither a screen nor a stream frame")                                       \
    X(tap_blocks, "blocks {} to {}")                                                                                   \
    X(tap_one_foreign, "not a picture or stream frame, skipped: {}")                                                   \
    X(tap_many_foreign, "not pictures or stream frames, skipped: {}")                                                  \
    X(tap_one_headerless, "a headerless block of {} bytes")                                                            \
    X(tap_many_headerless, "{} headerless blocks")                                                                     \
    X(stream_frame, "frame {}")                                                                                        \
    X(stream_no_file_name, "its name block holds no frame file name")                                                  \
    X(stream_cut_short, "only {} of {} bytes (the file is cut short)")                                                 \
    X(gif_past_mib, "the GIF would grow past {} MiB")                                                                  \
    X(gif_past_bytes, "the GIF would grow past {} bytes")                                                              \
    X(gif_library_failure, "giflib: {}")                                                                               \
    X(gif_unknown_error, "unknown error {}")                                                                           \
    X(picture_size_misfit, "its size ({} bytes) does not fit {}, whose files hold {} bytes")                           \
    X(picture_address_misfit, "its load address {} does not fit {}, whose files load at {}")                           \
    X(forms_fit_alike, "its size ({} bytes) fits the picture files {} alike: name one with -t")                        \
    X(no_known_format,                                                                                                 \
      "its size ({} bytes) and content fit no known format (a TAP file, stream records, a picture file ({}) or C-64 "  \
      "screens with attribute height {})")                                                                             \
    X(export_picture, "picture {}")                                                                                    \
    X(export_one_line, "1 line")                                                                                       \
    X(export_lines, "{} lines")                                                                                        \
    X(export_zx_picture_misfit,                                                                                        \
      "a ZX Spectrum picture does not fit {}, which holds C-64 screens; no {} file written for it")                    \
    X(export_c64_picture_misfit,                                                                                       \
      "a C-64 picture does not fit {}, which holds ZX Spectrum screens; no {} file written for it")                    \
    X(export_frames_misfit, "stream frames do not fit {}, which holds pictures; no {} file written for them")          \
    X(export_cells_misfit, "its cells of {} do not fit {}, which takes cells of {}; no {} file written for it")        \
    X(export_no_gif, "{}: {}; no GIF written")                                                                         \
    X(export_gif_too_long,                                                                                             \
      "the GIF would grow past {} MiB: {} frames, and the smallest of {} frames spread over them takes {} bytes")      \
    X(export_left_out_of_slideshow, "its cells of {} are left out of the slideshow, {}")                               \
    X(export_too_many_pictures, "more than {} pictures for one slideshow; no slideshow written")                       \
    X(export_no_slideshow_picture, "no ZX Spectrum picture with cells of {}; no slideshow written")                    \
    X(export_too_many_frames, "more than {} stream frames for one player; no player written")                          \
    X(file_written_already, "cannot write {}: this run has written it already")                                        \
    X(cannot_create_temporary_file, "cannot create a temporary file for {}")                                           \
    X(cannot_create_file, "cannot create {}")                                                                          \
    X(cannot_write_file, "cannot write {}")                                                                            \
    X(cannot_put_in_place, "cannot put {} in place")                                                                   \
    X(png_no_writer, "cannot create the PNG writer")                                                                   \
    X(png_no_info_block, "cannot create the PNG info block")                                                           \
    X(png_size_mismatch, "pixel data does not match the PNG size")                                                     \
    /* quarnel's error lines, after "ERROR: ". */                                                                      \
    X(quarnel_no_film_reader, "Cannot find the film reader: /proc/self/exe: {}")                                       \
    X(quarnel_cannot_load_film_reader, "Cannot load the film reader: {}")                                              \
    X(quarnel_no_memory_for_frame, "Not enough memory for {}")                                                         \
    X(quarnel_no_memory_for_transformation, "Not enough memory for transformation")                                    \
    X(quarnel_cannot_scale, "Cannot scale image, use y-realsize parameter")                                            \
    X(quarnel_png_read_struct, "PNG readstruct failed")                                                                \
    X(quarnel_png_info_struct, "PNG infostruct failed")                                                                \
    X(quarnel_cannot_decode_frame, "Cannot decode {}: {}")                                                             \
    X(quarnel_reading_stopped, "Reading {} was stopped")                                                               \
    X(quarnel_cannot_open_frame, "Cannot open file {}: {}")                                                            \
    X(quarnel_cannot_start_workers, "Cannot start the worker threads: {}")                                             \
    X(quarnel_cannot_write_stream, "Cannot write {}: {}")                                                              \
    X(quarnel_cannot_create_outputs, "Cannot create output files")                                                     \
    X(quarnel_bad_thread_count, "QUARNEL_THREADS must be a whole number from 1 to {}, not \"{}\"")                     \
    /* quarnel's progress, its notes and its reasons. */                                                               \
    X(error_line, "ERROR: {}")                                                                                         \
    X(quarnel_interrupted_before, "Interrupted ({}) before any frame was written")                                     \
    X(quarnel_interrupted_after, "Interrupted ({}); stream.bin and stream.tap end with {}")                            \
    X(quarnel_y_size_too_large, "Y-size {} exceeds the frame height {}")                                               \
    X(quarnel_used_height_too_small, "Used height {} is below 48 lines, too small for 48 sample rows")                 \
    X(quarnel_not_png, "not a PNG file")                                                                               \
    X(quarnel_png_damaged, "damaged or truncated PNG data ({})")                                                       \
    X(quarnel_png_not_rgb, "no 8-bit RGB rows for this PNG type")                                                      \
    X(quarnel_image_rgb, "Image {}x{}, {}-bit RGB, ")                                                                  \
    X(quarnel_image_non_rgb, "Image {}x{}, {}-bit nonRGB, ")                                                           \
    X(quarnel_used_size, "used {}x{}, shrink {}, ")                                                                    \
    X(quarnel_col_step, "col, ")                                                                                       \
    X(quarnel_equ_step, "equ, ")                                                                                       \
    X(quarnel_avg_step, "avg, ")                                                                                       \
    X(quarnel_frm_step, "frm, ")                                                                                       \
    X(quarnel_frame_done, "({}).")                                                                                     \
    X(quarnel_note, "quarnel: {}")                                                                                     \
    X(film_progress_of_about, "{}: frame {} of about {}, {} frames a second")                                          \
    X(film_progress, "{}: frame {}, {} frames a second")                                                               \
    X(film_one_packet_passed_over,                                                                                     \
      "1 packet of the film could not be decoded and was passed over, as ffmpeg does; the first: {}")                  \
    X(film_packets_passed_over,                                                                                        \
      "{} packets of the film could not be decoded and were passed over, as ffmpeg does; the first: {}")               \
    X(film_breaks_off, "breaks off after {}: {}")                                                                      \
    X(film_start, "its start")                                                                                         \
    X(quarnel_stream_in_use,                                                                                           \
      "{} is in use by another run of quarnel in this folder; nothing was written. Wait for that run to end, or give " \
      "each run a folder of its own")                                                                                  \
    X(quarnel_tap_cut_block, "{} ends inside a block: the block at byte {} runs past the end of the file")             \
    X(quarnel_bin_cut_record, "{} ends inside a frame record: {} bytes follow its last whole frame")                   \
    X(quarnel_last_frames_differ, "{} and {} are out of step: their last frames differ")                               \
    X(quarnel_frame_counts_differ, "{} and {} are out of step: {} ends with {}, {} with {}")                           \
    X(quarnel_one_frame, "1 frame")                                                                                    \
    X(quarnel_frames, "{} frames")                                                                                     \
    X(quarnel_nothing_appended, "{}; nothing was written, to keep the frames of both files in step")                   \
    X(quarnel_cut_with, "{}. Cut off what is not in both files with: {}")                                              \
    /* quarnel's film reader. */                                                                                       \
    X(film_cannot_open, "Cannot open film {}: {}")                                                                     \
    X(film_cannot_read, "Cannot read film {}: {}")                                                                     \
    X(film_cannot_decode, "Cannot decode film {}: {}")                                                                 \
    X(film_filter_failed, "The filter graph failed on film {}: {}")                                                    \
    X(film_no_picture, "Film {} holds no picture")                                                                     \
    X(film_no_video_stream, "Film {} has no video stream")                                                             \
    X(film_no_decoder, "Film {}: no decoder for its video ({})")                                                       \
    X(film_filter_refused, "Film {}: the filter graph \"{}\" cannot be used: {}")                                      \
    X(film_filter_not_one_stream,                                                                                      \
      "Film {}: the filter graph \"{}\" cannot be used: it must take one picture stream and give one")                 \
    X(film_cannot_start_decoding, "Cannot start the decoding thread: {}")                                              \
    X(film_frame_refused, "{}: frame {}: {}")                                                                          \
    X(film_broken, "{} {}; {}")                                                                                        \
    X(film_nothing_written, "nothing was written")                                                                     \
    X(film_stream_ends_with, "stream.bin and stream.tap end with {}")                                                  \
    X(film_reading_stopped, "reading stopped: {}")                                                                     \
    X(film_last_picture_cut, "its last picture is cut short: {}")                                                      \
    X(film_ends_early, "the file ends early: {}")                                                                      \
    X(film_pictures_missing, "the file lists {} pictures, only {} are in it")                                          \
    /* parvolin's own files read back, and checked before a run appends to them. */                                    \
    X(file_at_byte, "at byte {}")                                                                                      \
    X(file_picture, "picture {}")                                                                                      \
    X(file_one_line_high, "{} line high")                                                                              \
    X(file_lines_high, "{} lines high")                                                                                \
    X(file_one_screen, "{} screen")                                                                                    \
    X(file_many_screens, "{} screens")                                                                                 \
    X(file_one_whole_picture, "{} whole picture")                                                                      \
    X(file_many_whole_pictures, "{} whole pictures")                                                                   \
    X(file_one_byte, "{} byte")                                                                                        \
    X(file_many_bytes, "{} bytes")                                                                                     \
    X(file_even_screen_missing, "the even screen is missing")                                                          \
    X(file_screen_heights_differ, "its two screens have different attribute heights")                                  \
    X(file_empty, "the file is empty")                                                                                 \
    X(c64_picture_cut, "only {} of {} bytes: the file is cut short, or its attribute height is not {}")                \
    X(zx_data_block_length, "its data block holds {} bytes, its header announced {}")                                  \
    X(zx_no_data_block, "its header is followed by no data block")                                                     \
    X(zx_header_checksum_fails, "the header {} fails its checksum")                                                    \
    X(zx_header_announces_no_screen, "the header {} bears parvolin's name but announces no screen")                    \
    X(zx_pair_damaged_odd, "picture {}, {}, has a damaged odd screen ({})")                                            \
    X(zx_pair_damaged_even, "picture {}, {}, has a damaged even screen ({})")                                          \
    X(zx_pair_cell_heights, "picture {}, {}, pairs screens of cells {} and {}")                                        \
    X(zx_block_past_end, "the block {} runs past the end of the file")                                                 \
    X(zx_not_our_tape_kind, "is no tape of parvolin's pictures: it is {}")                                             \
    X(zx_not_our_tape_cut, "is no tape of parvolin's pictures: {}, and no screen of parvolin's comes before it")       \
    X(zx_ends_inside_block, "ends inside a block: {}")                                                                 \
    X(zx_not_whole_picture, "does not end on a whole picture: {}")                                                     \
    X(zx_screen_without_data, "ends inside a picture: the screen {} has no data block")                                \
    X(zx_odd_screen_only, "ends inside a picture: picture {}, {}, has its odd screen only")                            \
    X(zx_ends_inside_picture, "ends inside a picture: {}")                                                             \
    X(c64_file_is_tape,                                                                                                \
      "is no file of parvolin's C-64 pictures: it is a tape, as the ZX Spectrum's pictures are written")               \
    X(c64_file_is_other, "is no file of parvolin's C-64 pictures: it is {}")                                           \
    X(c64_file_below_screen, "is no file of parvolin's C-64 pictures: its {} bytes are less than one screen")          \
    X(c64_file_other_cell_height,                                                                                      \
      "holds pictures of cells {} (its {} bytes are {} of them), not {} as this run's: nothing in a C-64 file tells "  \
      "its cell height, so a file holds pictures of one")                                                              \
    X(c64_one_screen_without_even, "ends inside a picture: its {} bytes are {} of cells {}, without its even screen")  \
    X(c64_screens_last_without_even,                                                                                   \
      "ends inside a picture: its {} bytes are {} of cells {}, the last without its even screen")                      \
    X(c64_ends_inside_screen, "ends inside a screen: its {} bytes are {} of cells {} and {} more")                     \
    X(other_file_jpeg, "a JPEG picture")                                                                               \
    X(other_file_png, "a PNG picture")                                                                                 \
    X(other_file_gif, "a GIF picture")                                                                                 \
    X(other_file_text, "text")

namespace common {

// Keeps the id of each row and drops the text; the comma after the last id is allowed in an enum.
// The block comments between the rows of the list are gone before the macro is stored, so they do
// not reach this expansion. A `//` comment there would swallow the rest of the list, since the
// backslashes join its lines before comments are removed. For the same reason each row but the
// last must end in a backslash.
#define COMMON_MESSAGE_ID(id, text) id,
// The values count up from 0 without gaps: `bad_cell_height_switch` is 0,
// `bad_bright_ratio_switch` is 1, `bad_colour_count_switch` is 2. A row put in or moved changes
// the numbers of the rows after it, so a number kept outside one build can come to mean another
// message, while the name stays the same. Two rows with the same id do not compile. The fixed
// 16-bit type leaves room for 65536 ids, and it also lets a cast produce a value that no row has,
// which is why `entry` tests the index.
enum class message_id : std::uint16_t { COMMON_MESSAGES(COMMON_MESSAGE_ID) };
#undef COMMON_MESSAGE_ID

namespace detail {

// One row of the table. Both members are views of string literals, which live as long as the
// program, so a row owns nothing, can be built at compile time, and its views may be handed out
// and kept. A row made from a temporary `std::string` would break that rule and leave the callers
// of `message_text` and `message_name` with dangling views.
struct catalogue_entry {
    // The id spelled as in the enum, made from the same token by the preprocessor, so that the two
    // cannot drift apart. Renaming an id changes this string as well, and with it what a front end
    // that keys on the name has to look for.
    std::string_view name;
    // The text before filling. How many parts a call to `message` must give is recorded nowhere
    // else: it is the number of `{}` in here, counted while the text is being filled. Adding or
    // removing a `{}` therefore means changing the calls that use the id, and the compiler does
    // not point them out.
    std::string_view text;
};

// `#id` turns the id into a string exactly as it is written in the list, so the row
// `X(negative_model, "Negative model number")` becomes `catalogue_entry{"negative_model",
// "Negative model number"},`. Commas inside the quotes do not split the arguments. A long text may
// be written as several literals one after another, as `no_known_format` is: with no comma between
// them they are one macro argument, and the compiler joins them into one string. A space needed at
// the join must stand inside one of the quotes.
#define COMMON_MESSAGE_ENTRY(id, text) catalogue_entry{#id, text},
// `std::to_array` takes the length from the rows, so no count has to be kept in step with the
// list. Both expansions use the same list, which is what makes `catalogue[i]` the row of the id
// with value `i`; a row added by hand in one place only would shift the texts against the ids.
// `inline` gives the program one table however many sources include this header, and `constexpr`
// has it ready before any constructor of a static object runs, so messages can be built there too.
inline constexpr auto catalogue = std::to_array<catalogue_entry>({COMMON_MESSAGES(COMMON_MESSAGE_ENTRY)});
#undef COMMON_MESSAGE_ENTRY

}  // namespace detail

// One more than the largest valid id: the ids run from 0 to `message_count - 1`, and the last row,
// `other_file_text`, has that highest value. Code that walks through all messages can count up to
// here and cast each number to `message_id` without running into the exception in `entry`. The
// figure follows the list by itself and is known at compile time, so it can also serve as an array
// size.
inline constexpr std::size_t message_count = detail::catalogue.size();

namespace detail {

// The one way from an id to its row: `message_text` and `message_name` both come through here, so
// the range test is written once. The reference points into the constant table and stays good for
// the whole run, which lets those two return views without copying a text.
inline const catalogue_entry& entry(message_id id) {
    // An `enum class` does not turn into a number by itself, hence the cast. The underlying type
    // is unsigned, so the index cannot be negative and one comparison with the upper end is
    // enough.
    const auto index = static_cast<std::size_t>(id);
    // An id written by its name cannot fail here. One cast from a number can, for example 65535
    // from a front end that passes ids as integers, and `operator[]` of the array would read past
    // the table without noticing. The exception has the same type as the one for a wrong count of
    // parts in `message`, so a caller that catches it there covers both mistakes.
    if (index >= catalogue.size()) throw std::invalid_argument("no such message id");
    // Correct only as long as the enum and the table have the same order and the enum has no
    // explicit values. An id given a number of its own in the enum would fetch the row of another
    // message, with nothing to show it.
    return catalogue[index];
}

}  // namespace detail

// The text as the catalogue holds it, `{}` and all.
inline std::string_view message_text(message_id id) { return detail::entry(id).text; }

// The id's name ("bad_cell_height_switch"), for front ends that key on it.
inline std::string_view message_name(message_id id) { return detail::entry(id).name; }

// The text with its `{}` filled from `parts` in order. A count of parts
// other than the text's count of `{}` is the caller's mistake
// (std::invalid_argument).
inline std::string message(message_id id, std::initializer_list<std::string_view> parts = {}) {
    // The two characters must stand side by side. There are no numbered places or formats: `{0}`
    // or a single brace in a text is printed as it stands. Nor is there an escape, so a text that
    // has to show `{}` itself must receive it as a part.
    constexpr std::string_view slot = "{}";
    // An id out of range throws here, before anything is built. The later calls to
    // `message_name(id)` in the error branches therefore meet an id that is known to be valid, and
    // the exception they help to make is the one about the parts.
    const std::string_view text = message_text(id);
    // The result grows here, apart from the table. If a count turns out wrong halfway, the
    // exception discards it, so the caller gets a whole line or none. It holds copies of the
    // characters, so it does not depend on the parts once the call is over.
    std::string filled;
    // Points at the next part to use. The parts are views, so numbers must be turned into text by
    // the caller, and the strings behind the views have to live until this call returns;
    // temporaries written inside the braces of the call do. With the default empty list, `begin()`
    // equals `end()`, which is right for a text without `{}` and is caught in the loop for a text
    // that has one.
    const auto* part = parts.begin();
    // Where the uncopied rest of the text begins. All that lies before it is already in `filled`,
    // either as it was or with a part in place of its `{}`.
    std::size_t from = 0;
    // The search runs over the catalogue's text and not over `filled`, so a part that contains
    // `{}` itself is copied and not filled in turn. With `image_line`, "Image: {}", and the part
    // "a{}.jpg", the slot is found at 7 and the search goes on from 9, the end of the text; the
    // result is "Image: a{}.jpg" and no second part is asked for.
    for (std::size_t at = text.find(slot); at != std::string_view::npos; at = text.find(slot, from)) {
        // Tested before `part` is read, since reading at `end()` would go past the list.
        // `size_line` has two slots: called with one part, it fills the first and throws at the
        // second. The exception names the id, because the text alone would not tell a maintainer
        // which call to look for.
        if (part == parts.end())
            throw std::invalid_argument("too few parts for message " + std::string(message_name(id)));
        // Copies the fixed text in front of the slot, then the part, and moves on to the next
        // part. For `size_line`, "Size: {} x {}", with "320" and "200": the first slot is at 6,
        // giving "Size: 320"; the second is at 11, so the 3 characters from 8 follow, " x ", and
        // then "200". A slot at the very start of a text copies an empty piece first. Parts go in
        // by position alone: if the two slots of `zx_data_block_length` traded places in the
        // wording, the count would still fit and the figures would be printed the wrong way round.
        filled.append(text.substr(from, at - from)).append(*part++);
        // Steps over both braces. Without this the next search would find the same slot again and
        // spend the following part on it.
        from = at + slot.size();
    }
    // Parts left over would otherwise vanish without a trace, for example after a `{}` was taken
    // out of a text while a call still passes a value for it. An empty string counts as a part
    // too: `matching_title` has no slot, so giving it "" throws, and a caller with nothing to say
    // for a slot must still pass "" where the text has one.
    if (part != parts.end()) throw std::invalid_argument("too many parts for message " + std::string(message_name(id)));
    // Adds what follows the last slot. `from` is at most the length of the text, and `substr`
    // accepts that length and gives an empty piece, so a text ending in `{}` needs no case of its
    // own. A text without slots has not entered the loop: `from` is still 0 and the whole text is
    // copied here, as with `bad_mix_switch`.
    return filled.append(text.substr(from));
}

}  // namespace common
