// The picture files as one table: every row writes and reads back its
// screens, is told apart from every other row by its size and load address,
// and refuses screens and files that are not its own.

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>

#include "formats/parvolin_file.h"
#include "formats/picture_forms.h"

namespace {

using bytes = std::vector<std::uint8_t>;
using spans = std::vector<std::span<const std::uint8_t>>;

// A screen whose every byte differs from its neighbours and from the same
// byte of the other screen, and is never zero: a lost or moved byte shows.
bytes patterned_screen(std::size_t size, unsigned screen) {
    bytes out(size);
    for (std::size_t i = 0; i < size; ++i) out[i] = static_cast<std::uint8_t>((i * 7 + screen * 101) % 255 + 1);
    return out;
}

TEST(PictureForms, EveryRowReadsBackWhatItWrites) {
    for (const formats::picture_form& form : formats::picture_forms()) {
        SCOPED_TRACE(form.name);
        ASSERT_TRUE(form.target->takes(form.cell_height));
        const bytes even = patterned_screen(form.screen_size(), 1), odd = patterned_screen(form.screen_size(), 2);
        const spans screens = form.pair ? spans{even, odd} : spans{even};
        const bytes file = form.write(screens);
        ASSERT_EQ(file.size(), form.file_size);
        if (form.load_address) {
            EXPECT_EQ(file[0] | file[1] << 8, *form.load_address);
        }
        // Only this row takes the file: the size and load address alone tell it.
        EXPECT_EQ(formats::forms_fitting(formats::picture_forms(), file),
                  std::vector<const formats::picture_form*>{&form});
        const std::optional<formats::form_screens> back = form.read(file);
        ASSERT_TRUE(back);
        const formats::form_screens written =
            form.pair ? formats::form_screens{even, odd} : formats::form_screens{even};
        EXPECT_EQ(*back, written);
    }
}

TEST(PictureForms, FilesOfAnotherSizeOrLoadAddressAreNotTheRows) {
    for (const formats::picture_form& form : formats::picture_forms()) {
        SCOPED_TRACE(form.name);
        bytes file(form.file_size + 1, 0);
        if (form.load_address) {
            file[0] = static_cast<std::uint8_t>(*form.load_address & 0xFF);
            file[1] = static_cast<std::uint8_t>(*form.load_address >> 8);
        }
        EXPECT_FALSE(form.fits(file));
        EXPECT_FALSE(form.read(file));
        file.pop_back();
        EXPECT_TRUE(form.fits(file));
        file.pop_back();
        EXPECT_FALSE(form.read(file));
        EXPECT_FALSE(form.read({}));
        if (form.load_address) {
            file.push_back(0);
            file[1] ^= 0x80;
            EXPECT_FALSE(form.fits(file));
            EXPECT_FALSE(form.read(file));
        }
    }
}

TEST(PictureForms, ScreensTheRowCannotHoldAreRefused) {
    for (const formats::picture_form& form : formats::picture_forms()) {
        SCOPED_TRACE(form.name);
        const bytes screen = patterned_screen(form.screen_size(), 1);
        const bytes finer = patterned_screen(form.target->screen_size(form.cell_height == 1 ? 2 : 1), 1);
        EXPECT_THROW(form.write(form.pair ? spans{screen} : spans{screen, screen}), std::invalid_argument);
        EXPECT_THROW(form.write(form.pair ? spans{screen, finer} : spans{finer}), std::invalid_argument);
    }
}

TEST(PictureForms, NamesAndExtensionsAreOneRowEach) {
    std::set<std::string> names, extensions;
    for (const formats::picture_form& form : formats::picture_forms()) {
        EXPECT_TRUE(names.insert(form.name).second) << form.name;
        EXPECT_TRUE(extensions.insert(form.extension).second) << form.extension;
        EXPECT_EQ(formats::find_picture_form(form.name), &form);
    }
    EXPECT_EQ(formats::find_picture_form("png"), nullptr);
    EXPECT_EQ(formats::find_picture_form(""), nullptr);
}

// scrview tries the picture files before raw C-64 screens, which fit by
// their size alone: no row may be a whole number of raw pictures.
TEST(PictureForms, NoRowIsAWholeNumberOfRawC64Pictures) {
    for (const formats::picture_form& form : formats::picture_forms()) {
        for (const int cell_height : formats::c64.cell_heights) {
            EXPECT_NE(form.file_size % formats::parvolin_file::picture_size(formats::c64, cell_height), 0u)
                << form.name << " with cells of " << cell_height;
        }
    }
}

TEST(PictureForms, RowsSharingASizeAreToldApartByTheLoadAddressAlone) {
    const formats::picture_form& art = *formats::find_picture_form("art");
    formats::picture_form loose = art, elsewhere = art;
    loose.load_address.reset();
    elsewhere.load_address = 0x6000;
    const formats::picture_form table[] = {art, loose, elsewhere};
    bytes file = art.write(spans{patterned_screen(art.screen_size(), 1)});
    EXPECT_EQ(formats::forms_fitting(table, file), (std::vector<const formats::picture_form*>{&table[0], &table[1]}));
    file[1] = 0x60;
    EXPECT_EQ(formats::forms_fitting(table, file), (std::vector<const formats::picture_form*>{&table[1], &table[2]}));
    file.pop_back();
    EXPECT_TRUE(formats::forms_fitting(table, file).empty());
}

}  // namespace
