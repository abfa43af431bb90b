// scrview used carelessly: folders and endless devices among the files,
// inputs of one stem, a full disk, empty files, names with raw bytes.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <thread>

#include "tests/scrview/scrview_support.h"

namespace {

using namespace scrview_test;

// Frames of random samples and attributes, whose pictures do not compress away.
std::vector<std::uint8_t> stream_records(int frames) {
    std::mt19937 random(static_cast<unsigned>(frames));
    std::vector<std::uint8_t> bytes;
    for (int f = 1; f <= frames; ++f) {
        std::vector<std::uint8_t> record(2560);
        for (auto& byte : record) byte = static_cast<std::uint8_t>(random());
        const std::string name = "0000000" + std::to_string(f) + ".png";
        std::fill(record.begin() + 768, record.begin() + 1024, 0);
        std::copy(name.begin(), name.end(), record.begin() + 768);
        bytes.insert(bytes.end(), record.begin(), record.end());
    }
    return bytes;
}

std::size_t files_in(const std::filesystem::path& folder) {
    return static_cast<std::size_t>(
        std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()));
}

TEST(ScrviewRobustness, AFolderAmongTheFilesIsOneErrorLine) {
    scratch_dir dir;
    test_support::write_file(dir / "pv.tap", make_random_picture({}, 1).file);
    test_support::write_file(dir / "st.bin", stream_records(2));
    std::filesystem::create_directory(dir / "somedir");
    const auto run = run_scrview(dir, {"-o", "out", "pv.tap", "somedir", "st.bin"});
    EXPECT_EQ(run.status, 1);
    EXPECT_FALSE(run.signalled);
    EXPECT_EQ(run.err, "scrview: somedir: cannot read the file: Is a directory\n");
    EXPECT_NE(run.out.find("pv.tap: 1 ZX Spectrum picture(s), 3 PNG file(s) written to out"), std::string::npos);
    EXPECT_NE(run.out.find("st.bin: 2 stream frame(s), 3 PNG file(s) written to out"), std::string::npos);
}

TEST(ScrviewRobustness, AnEndlessDeviceIsRefusedAtTheLimit) {
    scratch_dir dir;
    const auto run = run_scrview(dir, {"-t", "stream", "/dev/zero"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "scrview: /dev/zero: the file is larger than 256 MiB, the most scrview reads\n");
    EXPECT_LT(run.peak_memory_kb, 1024 * 1024);
}

TEST(ScrviewRobustness, InputsOfOneStemGetTheirOwnNames) {
    scratch_dir dir;
    std::filesystem::create_directories(dir / "a");
    std::filesystem::create_directories(dir / "b");
    test_support::write_file(dir / "a/pv.tap", make_random_picture({}, 1).file);
    test_support::write_file(dir / "b/pv.tap", make_random_picture({}, 2).file);
    test_support::write_file(dir / "stream.bin", stream_records(3));
    test_support::write_file(dir / "pv-2.tap", make_random_picture({"-a2"}, 3).file);
    const auto run = run_scrview(dir, {"-o", "out", "a/pv.tap", "b/pv.tap", "pv-2.tap", "stream.bin", "a/pv.tap"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("b/pv.tap: named pv-3, since a/pv.tap has the stem pv"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("a/pv.tap: named pv-4, since a/pv.tap has the stem pv"), std::string::npos) << run.out;
    // Every picture once: 4 pictures of three files and 3 frames with their sheet.
    EXPECT_EQ(files_in(dir / "out"), 4u * 3 + 4);
    const auto first = test_support::read_png_rgb(dir / "out/pv-001-blend.png");
    const auto second = test_support::read_png_rgb(dir / "out/pv-3-001-blend.png");
    const auto again = test_support::read_png_rgb(dir / "out/pv-4-001-blend.png");
    EXPECT_NE(first.pixels, second.pixels);
    EXPECT_EQ(first.pixels, again.pixels);
    EXPECT_TRUE(std::filesystem::exists(dir / "out/pv-2-001-blend.png"));
}

// Found by a user: a stream a-001.bin and the first picture of a.tap both
// wanted a-001.gif, and the later one was refused. The later one now gets a
// name of its own and says so, as inputs of one stem do.
TEST(ScrviewRobustness, ExportsOfDifferentInputsThatWantOneNameGetTheirOwn) {
    const struct {
        std::vector<std::string> inputs;
        std::string told;
        std::string stream_gif;
    } rows[] = {
        {{"a.tap", "a-001.bin"},
         "a-001.bin: a-001.gif named a-001-2.gif, since a.tap has written a-001.gif\n",
         "a-001-2.gif"},
        {{"a-001.bin", "a.tap"},
         "a.tap: a-001.gif named a-001-2.gif, since a-001.bin has written a-001.gif\n",
         "a-001.gif"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.inputs[0]);
        scratch_dir dir;
        test_support::write_file(dir / "a.tap", make_random_picture({}, 1).file);
        test_support::write_file(dir / "a-001.bin", stream_records(2));
        std::vector<std::string> args = {"--export", "gif", "-o", "out"};
        args.insert(args.end(), row.inputs.begin(), row.inputs.end());
        const auto run = run_scrview(dir, args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.out.find(row.told), std::string::npos) << run.out;
        EXPECT_EQ(files_in(dir / "out"), 2u);
        // The stream's GIF has its two frames; a picture's GIF too, its two screens.
        const std::vector<std::uint8_t> gif = test_support::read_file(dir / "out" / row.stream_gif);
        const std::vector<std::uint8_t> picture_gif =
            test_support::read_file(dir / "out" / (row.stream_gif == "a-001.gif" ? "a-001-2.gif" : "a-001.gif"));
        EXPECT_FALSE(gif.empty());
        EXPECT_NE(gif, picture_gif);
    }
}

// Found by a user: a stream too long for a GIF was refused at 512 MiB after
// minutes of work. A few frames spread over the stream tell it at once,
// before its frames are encoded one by one.
TEST(ScrviewRobustness, AStreamTooLongForAGifIsRefusedBeforeItsFramesAreEncoded) {
    scratch_dir dir;
    // Some 97 KB a frame at scale 4: 6000 frames pass 512 MiB.
    const std::vector<std::uint8_t> frame = stream_records(1);
    std::vector<std::uint8_t> stream;
    for (int n = 0; n < 6000; ++n) stream.insert(stream.end(), frame.begin(), frame.end());
    test_support::write_file(dir / "x.bin", stream);
    const auto run = run_scrview(dir, {"--export", "gif", "-s", "4", "x.bin"});
    EXPECT_EQ(run.status, 1);
    const std::string start =
        "scrview: x.bin: x.gif: the GIF would grow past 512 MiB: 6000 frames, and the smallest "
        "of 8 frames spread over them takes ";
    EXPECT_EQ(run.err.rfind(start, 0), 0u) << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "no frame encoded before: " << run.err;
    EXPECT_NE(run.out.find("x.bin: 6000 stream frame(s), 0 GIF file(s) written to ."), std::string::npos) << run.out;
    EXPECT_FALSE(std::filesystem::exists(dir / "x.gif"));
}

// A file system that takes no more than a few kilobytes from the program:
// `ulimit -f`, whose signal the program must not die of, so that writes
// fail with "File too large" as they fail with "No space left on device".
test_support::run_result run_with_file_limit(const scratch_dir& dir, int blocks, const std::vector<std::string>& args) {
    return run_shell(dir, "ulimit -f " + std::to_string(blocks) + "; exec \"$0\" \"$@\"", args);
}

TEST(ScrviewRobustness, AFailedWriteLeavesNoFileAndKeepsTheOldOne) {
    scratch_dir dir;
    test_support::write_file(dir / "st.bin", stream_records(3));
    ASSERT_EQ(run_scrview(dir, {"-o", "out", "st.bin"}).status, 0);
    const std::vector<std::uint8_t> good = test_support::read_file(dir / "out/st-00002.png");
    ASSERT_GT(good.size(), 2048u);

    const auto run = run_with_file_limit(dir, 2, {"-o", "out", "st.bin"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("scrview: st.bin: cannot write out/st-00001.png: File too large"), std::string::npos)
        << run.err;
    EXPECT_NE(run.out.find("st.bin: 3 stream frame(s), 0 PNG file(s) written to out"), std::string::npos) << run.out;
    EXPECT_EQ(test_support::read_file(dir / "out/st-00002.png"), good);
    EXPECT_EQ(files_in(dir / "out"), 4u);  // no temporary file left behind

    scratch_dir fresh;
    test_support::write_file(fresh / "st.bin", stream_records(2));
    const auto empty_folder = run_with_file_limit(fresh, 2, {"--export", "png,scr", "-o", "out", "st.bin"});
    EXPECT_EQ(empty_folder.status, 1);
    EXPECT_EQ(files_in(fresh / "out"), 0u);
}

// Found by a user: a signal while a picture was being written left its
// temporary file in the folder. The traced program is held just after the
// temporary file's creation while SIGTERM comes: the picture is finished,
// and the run ends there.
TEST(ScrviewRobustness, AnInterruptLetsTheFileBeingWrittenFinishAndEndsTheRun) {
    scratch_dir dir;
    test_support::write_file(dir / "st.bin", stream_records(3));
    test_support::run_options options;
    options.cwd = dir.path();
    test_support::running_program traced(
        STRACE_PROGRAM, test_support::traced_with_delay(SCRVIEW_PROGRAM, {"-o", "out", "st.bin"}, "fchmod", 1000000),
        options);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!(std::filesystem::is_directory(dir / "out") && files_in(dir / "out") > 0) &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_FALSE(std::filesystem::exists(dir / "out/st-00001.png")) << "the write was not held";
    ASSERT_GT(traced.first_child(), 0);
    kill(traced.first_child(), SIGTERM);
    const auto run = traced.finish(std::chrono::seconds(60));
    EXPECT_FALSE(run.signalled);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "scrview: interrupted (Terminated)\n");
    EXPECT_EQ(files_in(dir / "out"), 1u) << "the first picture, and no temporary file";
    EXPECT_TRUE(std::filesystem::exists(dir / "out/st-00001.png"));
}

// Found by a user: the temporary name is 8 bytes longer than the file's, so
// names the folder takes failed with "File name too long". Here the contact
// sheet's name is as long as a name may be (255 bytes).
TEST(ScrviewRobustness, TheLongestNamesAFolderTakesAreWritten) {
    scratch_dir dir;
    const std::string stem(243, 's');
    test_support::write_file(dir / (stem + ".bin"), stream_records(2));
    const auto run = run_scrview(dir, {"-o", "out", stem + ".bin"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(files_in(dir / "out"), 3u);
    EXPECT_TRUE(std::filesystem::exists(dir / "out" / (stem + "-contact.png")));
}

TEST(ScrviewRobustness, WrittenFilesGetTheUsualPermissions) {
    scratch_dir dir;
    test_support::write_file(dir / "st.bin", stream_records(1));
    const auto run = run_shell(dir, "umask 022; exec \"$0\" st.bin");
    ASSERT_EQ(run.status, 0) << run.err;
    struct stat info {};
    ASSERT_EQ(::stat((dir / "st-00001.png").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);
}

TEST(ScrviewRobustness, AFileWithNothingInItIsAFault) {
    scratch_dir dir;
    test_support::write_file(dir / "empty", {});
    for (const char* type : {"stream", "tap", "c64"}) {
        const auto run = run_scrview(dir, {"-t", type, "empty"});
        EXPECT_EQ(run.status, 1) << type;
        EXPECT_NE(run.err.find("scrview: empty: "), std::string::npos) << type << ": " << run.err;
    }
    EXPECT_NE(run_scrview(dir, {"-t", "tap", "empty"}).err.find("the file holds no picture or frame"),
              std::string::npos);
}

TEST(ScrviewRobustness, RawBytesInNamesAreShownEscaped) {
    scratch_dir dir;
    std::vector<std::uint8_t> file = make_random_picture({}, 1).file;
    file.resize(21);  // only the first screen's header block
    test_support::write_file(dir / "cut.tap", file);
    const auto run = run_scrview(dir, {"cut.tap"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("the data block of \"Parvolin \\xAA\" is missing"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find('\xAA'), std::string::npos);

    test_support::write_file(dir / "line\nbreak.tap", {});
    const auto named = run_scrview(dir, {"line\nbreak.tap"});
    EXPECT_NE(named.err.find("scrview: line\\x0Abreak.tap: "), std::string::npos) << named.err;
}

#if !defined(__SANITIZE_ADDRESS__)
// The sanitizers map more address space than any limit leaves room for.
TEST(ScrviewRobustness, MemoryRunningOutIsOneErrorLine) {
    scratch_dir dir;
    test_support::write_file(dir / "big.bin", stream_records(1));
    std::filesystem::resize_file(dir / "big.bin", 200u << 20);
    test_support::write_file(dir / "small.bin", stream_records(1));
    test_support::run_options options;
    options.cwd = dir.path();
    options.address_space_limit = 150u << 20;
    const auto run = test_support::run_program(SCRVIEW_PROGRAM, {"big.bin", "small.bin"}, options);
    EXPECT_EQ(run.status, 1);
    EXPECT_FALSE(run.signalled);
    EXPECT_NE(run.err.find("scrview: big.bin: "), std::string::npos) << run.err;
    EXPECT_TRUE(std::filesystem::exists(dir / "small-00001.png"));
}
#endif

}  // namespace
