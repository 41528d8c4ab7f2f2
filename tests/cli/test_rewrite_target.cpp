// Where zunto rewrite puts its output: a regular file is replaced only once
// every byte was written, a FIFO is written in place and stays a FIFO.
#include "zunto_run.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

const std::string kSample = std::string(ZUNTO_SOURCE_DIR) + "/samples/red_cube_blue_cylinder.step";

class CliRewriteTarget : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::remove_all(dir_);
        ASSERT_TRUE(std::filesystem::create_directory(dir_));
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    // The names in the folder, sorted.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(dir_)) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
    const std::string dir_ = tempPath("rewrite_target");
};

TEST_F(CliRewriteTarget, AFifoStaysAFifoAndItsReaderGetsTheFile) {
    const std::string plain = dir_ + "/plain.stp";
    ASSERT_EQ(runProgram(ZUNTO_CLI, {"rewrite", kSample, plain}).exitCode, 0);
    const std::string expected = readWholeFile(plain);
    ASSERT_FALSE(expected.empty());
    const std::string fifo = dir_ + "/out.stp";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Held open for reading and writing, the FIFO has a reader when zunto
    // opens it and keeps the bytes (less than a pipe holds) until read here.
    const int held = open(fifo.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(held, 0);
    ASSERT_GT(fcntl(held, F_GETPIPE_SZ), static_cast<int>(expected.size()));
    const RunResult r = runProgram(ZUNTO_CLI, {"rewrite", kSample, fifo});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::string got;
    char buf[4096];
    ssize_t n;
    while ((n = read(held, buf, sizeof buf)) > 0) got.append(buf, static_cast<size_t>(n));
    close(held);
    EXPECT_TRUE(got == expected) << got.size() << " bytes of " << expected.size();
    struct stat st;
    ASSERT_EQ(lstat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(names(), (std::vector<std::string>{"out.stp", "plain.stp"}));
}

// A write that fails (here past the file size limit, which stops root too)
// leaves the old file whole and no temporary file beside it.
TEST_F(CliRewriteTarget, AFailedWriteLeavesTheOldFile) {
    const std::string out = dir_ + "/out.stp";
    ASSERT_TRUE(writeWholeFile(out, "old contents\n"));
    // 512 or 1024 bytes at most (as the shell counts blocks), the signal of
    // the limit ignored so that the write fails instead.
    const RunResult r = runProgram("/bin/sh", {"-c", "trap '' XFSZ; ulimit -f 1 && exec \"$0\" rewrite \"$1\" \"$2\"",
                                               ZUNTO_CLI, kSample, out});
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.err.find("zunto: writing " + out + " failed: the file is left as it was\n"), std::string::npos) << r.err;
    EXPECT_EQ(readWholeFile(out), "old contents\n");
    EXPECT_EQ(names(), std::vector<std::string>{"out.stp"});
}

} // namespace
