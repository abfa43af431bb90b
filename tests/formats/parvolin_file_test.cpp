// parvolin's output file: the screens of each picture in file order, wrapped
// per machine, and read back into the same pictures with the faults of a
// file that is cut short or out of step.

#include <gtest/gtest.h>

#include <numeric>

#include "formats/parvolin_file.h"
#include "tape/tap_reader.h"

namespace {

namespace file = formats::parvolin_file;

// A screen of `target` whose bytes count up from `first`, so that no two
// screens of a test are alike.
std::vector<std::uint8_t> counting_screen(const formats::machine& target, int cell_height, std::uint8_t first) {
    std::vector<std::uint8_t> bytes(target.screen_size(cell_height));
    // The counter is a byte and wraps from 255 to 0, so screens with different `first` differ at
    // every position, not just at the start.
    std::iota(bytes.begin(), bytes.end(), first);
    return bytes;
}

// std::span has no operator==. The form of std::equal with both ends also compares the lengths, so
// a screen cut short does not pass as equal to its longer original.
bool same(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

// The screens of a TAP of the file, each taken as the reader of the tape
// takes it.
std::vector<std::optional<file::found_screen>> screens_on_tape(std::span<const std::uint8_t> bytes) {
    const tape::tap_contents tap = tape::read_tap(bytes);
    // EXPECT and not ASSERT, here and below: ASSERT returns without a value, which a function
    // returning a vector cannot do.
    EXPECT_TRUE(tap.end.ok()) << tap.end.error();
    EXPECT_EQ(tap.blocks.size() % 2, 0u);
    std::vector<std::optional<file::found_screen>> screens;
    // Blocks come as header then data. Testing i + 1 keeps the data block in range when a header
    // is left alone at the end, and works for an empty list too.
    for (std::size_t i = 0; i + 1 < tap.blocks.size(); i += 2) {
        const auto header = tape::read_code_header(tap.blocks[i]);
        EXPECT_TRUE(header && tap.blocks[i].checksum_ok && tap.blocks[i + 1].checksum_ok);
        // A failed EXPECT does not stop the function, so the header and the cell height are each
        // tested again before they are used.
        const auto cell_height = header ? file::zx_screen_cell_height(*header) : std::nullopt;
        EXPECT_TRUE(cell_height.has_value());
        if (cell_height) screens.push_back(file::found_screen{tap.blocks[i + 1].contents, *cell_height});
    }
    return screens;
}

TEST(ParvolinFile, ZxHeaderAnnouncesAScreenOfTheCellHeight) {
    const struct {
        int cell_height;
        std::uint16_t length;
    } rows[] = {{8, 6912}, {4, 7680}, {2, 9216}, {1, 12288}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.cell_height);
        const tape::tape_header header = file::zx_screen_header(row.cell_height);
        // The expected header has a ten-character name whose last byte is 0xAA, the screen's
        // length, the display address 16384 as start and 32768 as parameter.
        EXPECT_EQ(header, tape::make_code_header("Parvolin \xAA", row.length, 16384, 32768));
        EXPECT_EQ(header[20], tape::header_checksum(header));
        // Byte 15 is the high byte of the data length, stored low byte first: 6912 is 0x1B00, so
        // 0x1B.
        EXPECT_EQ(header[15], row.length >> 8);
        // Byte 22 is the high byte of the length that opens the data block. That length also
        // counts the flag and checksum bytes, but 6912 + 2 is 0x1B02, so the high byte stays the
        // same for these lengths.
        EXPECT_EQ(header[22], row.length >> 8);
    }
}

TEST(ParvolinFile, PicturesReadBackAsTheyWereWrittenOddScreenFirst) {
    const struct {
        const formats::machine& target;
        int cell_height;
        // On the ZX each screen brings 25 bytes of tape framing: 2 * (6912 + 25) = 13874. The C-64
        // file is the bare screens: 2 * 9000 = 18000.
        std::size_t picture_size;
    } rows[] = {{formats::zx_spectrum, 8, 13874}, {formats::zx_spectrum, 4, 15410}, {formats::zx_spectrum, 2, 18482},
                {formats::zx_spectrum, 1, 24626}, {formats::c64, 8, 18000},         {formats::c64, 4, 20000},
                {formats::c64, 2, 24000},         {formats::c64, 1, 32000}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.target.name) + ", cells of " + std::to_string(row.cell_height));
        const std::vector<std::uint8_t> screens[] = {
            counting_screen(row.target, row.cell_height, 0), counting_screen(row.target, row.cell_height, 1),
            counting_screen(row.target, row.cell_height, 2), counting_screen(row.target, row.cell_height, 3)};
        // A pair names the even screen first, while the file stores the odd one first, so the
        // screens lie in the file in the order 1, 0, 3, 2. The pairs only view `screens`, which
        // must outlive them.
        const formats::screen_pair written[] = {{screens[0], screens[1], row.cell_height},
                                                {screens[2], screens[3], row.cell_height}};
        std::vector<std::uint8_t> bytes;
        for (const formats::screen_pair& picture : written) {
            const std::vector<std::uint8_t> one = file::encode_picture(row.target, picture);
            ASSERT_EQ(one.size(), row.picture_size);
            EXPECT_EQ(file::picture_size(row.target, row.cell_height), row.picture_size);
            // An encoded picture stands by itself, so a file of several is their plain
            // concatenation.
            bytes.insert(bytes.end(), one.begin(), one.end());
        }

        // The C-64 file has no headers, so its reader must be told the cell height. The ZX heights
        // come out of the tape headers, which sends that branch through the tape reader first.
        const file::contents read = row.target == formats::c64 ? file::read_c64(bytes, row.cell_height)
                                                               : file::pair_zx_screens(screens_on_tape(bytes));
        EXPECT_TRUE(read.faults.empty());
        ASSERT_EQ(read.pictures.size(), 2u);
        for (std::size_t p = 0; p < 2; ++p) {
            EXPECT_TRUE(same(read.pictures[p].even, written[p].even)) << p;
            EXPECT_TRUE(same(read.pictures[p].odd, written[p].odd)) << p;
            EXPECT_EQ(read.pictures[p].cell_height, row.cell_height);
        }
        // The odd screen is the first thing of the file after any header.
        const std::size_t first_screen = row.target == formats::c64 ? 0 : tape::header_size;
        EXPECT_TRUE(same(std::span(bytes).subspan(first_screen, screens[1].size()), screens[1]));
    }
}

TEST(ParvolinFile, ScreensThatAreNotTheMachinesAreRefused) {
    const auto zx8 = counting_screen(formats::zx_spectrum, 8, 0);
    const auto c64_8 = counting_screen(formats::c64, 8, 0);
    const auto short_screen = std::vector<std::uint8_t>(zx8.begin(), zx8.end() - 1);
    // The sizes clash as 9000 against 6912 bytes, 6911 against 6912, and 6912 against the 7680
    // that cells of 4 need. The short screen is the odd one only, so checking just the even screen
    // would miss it. Cells of 3 are refused for the height itself.
    const struct {
        const char* what;
        const formats::machine& target;
        formats::screen_pair picture;
    } rows[] = {
        {"a C-64 screen on the ZX", formats::zx_spectrum, {c64_8, c64_8, 8}},
        {"a ZX screen on the C-64", formats::c64, {zx8, zx8, 8}},
        {"a screen one byte short", formats::zx_spectrum, {zx8, short_screen, 8}},
        {"screens of another cell height", formats::zx_spectrum, {zx8, zx8, 4}},
        {"a cell height the machine has not", formats::zx_spectrum, {zx8, zx8, 3}},
    };
    for (const auto& row : rows) {
        EXPECT_THROW(file::encode_picture(row.target, row.picture), std::invalid_argument) << row.what;
    }
}

// Another program's SCREEN$ (a title picture) has the shape of ours but not
// the name: it is none of the file's screens.
TEST(ParvolinFile, OnlyParvolinsHeadersOfScreensLoadingIntoTheDisplayAreScreens) {
    const std::string ours = "Parvolin \xAA";
    // Each refused row departs from the first row in a single field, so a check left out of the
    // reader fails a row of its own. Among the lengths, 6144 is a bitmap without attributes and
    // 13824 is two screens of 6912 in one block.
    const struct {
        std::string name;
        std::uint8_t type;
        std::uint16_t length;
        std::uint16_t start;
        std::optional<int> cell_height;
    } rows[] = {{ours, 3, 6912, 16384, 8},
                {ours, 3, 7680, 16384, 4},
                {ours, 3, 9216, 16384, 2},
                {ours, 3, 12288, 16384, 1},
                {ours, 3, 6913, 16384, std::nullopt},
                {ours, 3, 6144, 16384, std::nullopt},
                {ours, 3, 6912, 32768, std::nullopt},
                {ours, 3, 13824, 16384, std::nullopt},
                {ours, 0, 6912, 16384, std::nullopt},
                {"title     ", 3, 6912, 16384, std::nullopt},
                {"Parvolin  ", 3, 6912, 16384, std::nullopt}};
    for (const auto& row : rows) {
        tape::code_header header;
        header.type = row.type;
        header.name = row.name;
        header.data_length = row.length;
        header.start_address = row.start;
        EXPECT_EQ(file::zx_screen_cell_height(header), row.cell_height)
            << row.name << ", type " << int{row.type} << ", " << row.length << " at " << row.start;
    }
}

// Screens are taken two at a time in file order, odd then even. A missing or mismatched partner is
// reported under the picture's number, counted from 1, and reading goes on with the next pair.
TEST(ParvolinFile, ZxScreensPairIntoPicturesAndDamageCostsOnlyItsPicture) {
    const auto screen8 = counting_screen(formats::zx_spectrum, 8, 0);
    const auto screen4 = counting_screen(formats::zx_spectrum, 4, 0);
    const std::optional<file::found_screen> s8 = file::found_screen{screen8, 8};
    const std::optional<file::found_screen> s4 = file::found_screen{screen4, 4};
    // An empty optional keeps the place of a screen that could not be read. Dropping it instead
    // would shift the later screens by one and pair halves of different pictures.
    const std::optional<file::found_screen> damaged;
    const struct {
        const char* what;
        std::vector<std::optional<file::found_screen>> screens;
        std::vector<int> cell_heights;  // of the pictures read
        // A pair with a damaged screen is left out without a fault here. Only a missing even
        // screen or two unlike heights add one, so a damaged screen standing alone still reports
        // its missing partner.
        std::vector<std::string> faults;
    } rows[] = {
        {"nothing", {}, {}, {}},
        {"two pictures", {s8, s8, s4, s4}, {8, 4}, {}},
        {"a lone screen", {s8}, {}, {"picture 1: the even screen is missing"}},
        {"a last picture cut short", {s4, s4, s8}, {4}, {"picture 2: the even screen is missing"}},
        {"a damaged odd screen", {damaged, s8, s4, s4}, {4}, {}},
        {"a damaged even screen", {s8, s8, s8, damaged}, {8}, {}},
        {"a damaged lone screen", {damaged}, {}, {"picture 1: the even screen is missing"}},
        {"screens of two cell heights",
         {s8, s4, s8, s8},
         {8},
         {"picture 1: its two screens have different attribute heights"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const file::contents read = file::pair_zx_screens(row.screens);
        std::vector<int> cell_heights;
        // Pictures are compared by cell height alone, which is why the tables mix cells of 8 and
        // 4: {s8, s4, s8, s8} must leave one picture of 8, the second pair.
        for (const formats::screen_pair& picture : read.pictures) cell_heights.push_back(picture.cell_height);
        EXPECT_EQ(cell_heights, row.cell_heights);
        std::vector<std::string> faults;
        for (const formats::fault& fault : read.faults) faults.push_back(fault.where + ": " + fault.message);
        EXPECT_EQ(faults, row.faults);
    }
}

TEST(ParvolinFile, C64FileOfPartPicturesKeepsItsWholeOnes) {
    const struct {
        std::size_t size;
        int cell_height;
        std::size_t pictures;
        // Whole pictures are read first and the rest is reported: 18005 bytes hold one of 18000
        // and leave 5 for picture 2. With cells of 4 a picture needs 20000, so 18000 bytes hold
        // none.
        std::vector<std::string> faults;
    } rows[] = {
        {0, 8, 0, {": the file is empty"}},
        {36000, 8, 2, {}},
        {32000, 1, 1, {}},
        {18005, 8, 1, {"picture 2: only 5 of 18000 bytes: the file is cut short, or its attribute height is not 8"}},
        {18000,
         4,
         0,
         {"picture 1: only 18000 of 20000 bytes: the file is cut short, or its attribute height is not 4"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.size) + " bytes, cells of " + std::to_string(row.cell_height));
        std::vector<std::uint8_t> bytes(row.size);
        std::iota(bytes.begin(), bytes.end(), std::uint8_t{0});
        const file::contents read = file::read_c64(bytes, row.cell_height);
        // ASSERT, since the loop below indexes as many pictures as the row expects.
        ASSERT_EQ(read.pictures.size(), row.pictures);
        const std::size_t screen = formats::c64.screen_size(row.cell_height);
        for (std::size_t p = 0; p < row.pictures; ++p) {
            // Comparing addresses, not contents, shows that the pictures are views into `bytes`,
            // which must stay alive while they are used. With cells of 8, picture 1 has its odd
            // screen at 18000 and its even one at 27000.
            EXPECT_EQ(read.pictures[p].odd.data(), bytes.data() + 2 * p * screen);
            EXPECT_EQ(read.pictures[p].even.data(), bytes.data() + (2 * p + 1) * screen);
            EXPECT_EQ(read.pictures[p].even.size(), screen);
        }
        std::vector<std::string> faults;
        // The fault of an empty file belongs to no picture, so `where` is empty and the expected
        // text begins with the colon.
        for (const formats::fault& fault : read.faults) faults.push_back(fault.where + ": " + fault.message);
        EXPECT_EQ(faults, row.faults);
    }
}

}  // namespace
