// A regular file read in place (st_mappedinput.h): the same bytes and the
// same read as through the buffered road, whatever the file's size beside
// the page size; the buffered road still reads what cannot be mapped; a file
// cut short while it is read ends the input, never the process.
#include "st_mappedinput.h"
#include "temp_file.h"
#include "test_file_read.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

size_t pageSize() {
    const long p = sysconf(_SC_PAGESIZE);
    return p > 0 ? static_cast<size_t>(p) : 4096;
}

// Every byte the stream gives until its end.
std::string drain(TARVInputStream& in) {
    std::string out;
    for (int c = in.read(); c != TARVInputStream::kEnd; c = in.read()) out.push_back(static_cast<char>(c));
    return out;
}

// An exchange file of exactly `size` bytes (at least some hundred): points,
// then blanks before the closing keyword, which ends the file with or
// without a line end.
std::string sizedFile(size_t size, bool finalLineEnd) {
    std::string records;
    for (int i = 1; records.size() + 400 < size && i < 100000; ++i)
        records += "#" + std::to_string(i) + "=CARTESIAN_POINT('p" + std::to_string(i) + "',(" + std::to_string(i) +
                   ".,2.5,-3.E-2));\n";
    std::string text = testfile::exchangeText(records);
    while (!text.empty() && text.back() == '\n') text.pop_back();
    const size_t tail = finalLineEnd ? 1 : 0;
    if (text.size() + tail < size) text.insert(text.rfind("ENDSEC;"), size - text.size() - tail, ' ');
    if (finalLineEnd) text += '\n';
    return text;
}

// The read through the reader's file input next to the read of the same
// text in memory: the same outcome, messages and records written back.
void expectSameRead(const std::string& path, const std::string& text, const std::string& what) {
    const auto byFile = testfile::readFileStream(path);
    ASSERT_TRUE(byFile) << what;
    const auto inMemory = testfile::readText(text);
    EXPECT_TRUE(inMemory->ok) << what;
    EXPECT_EQ(byFile->ok, inMemory->ok) << what;
    EXPECT_EQ(byFile->warnings, inMemory->warnings) << what;
    EXPECT_EQ(byFile->errors, inMemory->errors) << what;
    EXPECT_EQ(byFile->repo.elements().size(), inMemory->repo.elements().size()) << what;
    EXPECT_EQ(testfile::writeText(byFile->repo, &byFile->header), testfile::writeText(inMemory->repo, &inMemory->header))
        << what;
}

TEST(MappedInput, FilesAroundPageEndsReadAsInMemory) {
    const size_t page = pageSize();
    struct Case {
        size_t size;
        bool finalLineEnd;
    };
    // Ending on the last byte of a page (the byte after it is not mapped),
    // one byte either side, and over several pages.
    const Case cases[] = {{page, false},         {page, true},          {page - 1, false}, {page + 1, false},
                          {3 * page, false},     {3 * page + 7, true}, {40 * page, false}};
    for (const Case& c : cases) {
        const std::string text = sizedFile(c.size, c.finalLineEnd);
        ASSERT_EQ(text.size(), c.size);
        const TempFile file(text);
        expectSameRead(file.path(), text, "size " + std::to_string(c.size) + (c.finalLineEnd ? " with" : " without") +
                                              " a final line end");
    }
}

TEST(MappedInput, AFifoIsReadThroughTheBufferedRoad) {
    const std::string text = sizedFile(5 * pageSize() + 3, false);
    const TempFile dir("", "unused.stp");
    const std::string fifo = dir.path() + ".fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // A reader that stops early must not end the test with the writer's
    // broken pipe.
    void (*const pipeWas)(int) = std::signal(SIGPIPE, SIG_IGN);
    auto write = [&] {
        if (std::FILE* w = std::fopen(fifo.c_str(), "wb")) {
            std::fwrite(text.data(), 1, text.size(), w);
            std::fclose(w);
        }
    };
    std::thread writer(write);
    if (std::FILE* r = std::fopen(fifo.c_str(), "rb")) {
        EXPECT_EQ(St_MappedInput::open(r), nullptr);
        std::string got(text.size() + 1, '\0');
        got.resize(std::fread(&got[0], 1, got.size(), r));
        EXPECT_EQ(got, text);
        std::fclose(r);
    } else {
        ADD_FAILURE() << "cannot open the FIFO";
    }
    writer.join();
    // The reader's own file input over the FIFO reads all of it.
    std::thread again(write);
    expectSameRead(fifo, text, "FIFO");
    again.join();
    std::signal(SIGPIPE, pipeWas);
    std::remove(fifo.c_str());
}

TEST(MappedInput, TheRestFromTheStreamsPositionInWindows) {
    const size_t page = pageSize();
    std::string text;
    for (size_t i = 0; text.size() < 5 * page + 11; ++i) text += static_cast<char>('a' + i % 23);
    const TempFile file(text);
    // From the start, from inside the first page and from past it, in
    // windows that cut pages and in one.
    for (size_t skip : {size_t{0}, size_t{5}, page + 3}) {
        for (size_t window : {size_t{1000}, page, size_t{1} << 20}) {
            std::FILE* f = std::fopen(file.path().c_str(), "rb");
            ASSERT_NE(f, nullptr);
            std::string head(skip, '\0');
            ASSERT_EQ(std::fread(&head[0], 1, skip, f), skip);
            {
                const std::unique_ptr<St_MappedInput> in = St_MappedInput::open(f, window);
                ASSERT_NE(in, nullptr) << skip << ", " << window;
                EXPECT_EQ(in->size(), text.size() - skip);
                EXPECT_EQ(drain(*in), text.substr(skip)) << skip << ", " << window;
                EXPECT_FALSE(in->cut());
            }
            std::fclose(f);
        }
    }
}

TEST(MappedInput, WhatCannotBeMappedIsLeftToTheBufferedRoad) {
    const TempFile empty("");
    const TempFile one("x");
    struct Case {
        const char* what;
        std::string path;
        bool readAll; // the stream stands at its end
    };
    const Case cases[] = {{"an empty file", empty.path(), false},
                          {"a file read to its end", one.path(), true},
                          {"a device", "/dev/null", false}};
    for (const Case& c : cases) {
        std::FILE* f = std::fopen(c.path.c_str(), "rb");
        ASSERT_NE(f, nullptr) << c.what;
        if (c.readAll) {
            char b;
            ASSERT_EQ(std::fread(&b, 1, 1, f), 1u);
        }
        EXPECT_EQ(St_MappedInput::open(f), nullptr) << c.what;
        std::fclose(f);
    }
    EXPECT_EQ(St_MappedInput::open(nullptr), nullptr);
}

TEST(MappedInput, AFileCutShortWhileReadEndsTheInput) {
    const size_t page = pageSize();
    const std::string text(4 * page, 'k');
    // Cut inside the window being read (the pages past the new end fault)
    // and before the next window (the window change finds the file shorter).
    struct Case {
        size_t window;
        size_t cutAt;
        size_t readBefore;
    };
    const Case cases[] = {{4 * page, page + page / 2, 10}, {page, 2 * page + 5, page}};
    for (const Case& c : cases) {
        const TempFile file(text);
        std::FILE* f = std::fopen(file.path().c_str(), "rb");
        ASSERT_NE(f, nullptr);
        {
            const std::unique_ptr<St_MappedInput> in = St_MappedInput::open(f, c.window);
            ASSERT_NE(in, nullptr);
            std::string got;
            for (size_t i = 0; i < c.readBefore; ++i) got.push_back(static_cast<char>(in->read()));
            ASSERT_EQ(truncate(file.path().c_str(), static_cast<off_t>(c.cutAt)), 0);
            got += drain(*in);
            EXPECT_TRUE(in->cut()) << "window " << c.window;
            // What the file still holds comes as it was; anything after it
            // is zero bytes, up to the end of the window at most.
            ASSERT_GE(got.size(), std::min(c.cutAt, c.readBefore));
            const size_t kept = std::min(got.size(), c.cutAt);
            EXPECT_EQ(got.substr(0, kept), text.substr(0, kept));
            EXPECT_EQ(got.find_first_not_of('\0', kept), std::string::npos) << "window " << c.window;
            EXPECT_LE(got.size(), c.window);
        }
        std::fclose(f);
    }
}

void noteBusError(int) {}

TEST(MappedInput, TheBusErrorHandlingIsPutBack) {
    struct sigaction mine{};
    mine.sa_handler = &noteBusError;
    sigemptyset(&mine.sa_mask);
    struct sigaction before{};
    ASSERT_EQ(sigaction(SIGBUS, &mine, &before), 0);
    const TempFile file("ISO-10303-21;");
    for (int round = 0; round < 2; ++round) {
        std::FILE* f = std::fopen(file.path().c_str(), "rb");
        ASSERT_NE(f, nullptr);
        {
            // Two at once: the first to go leaves the handling to the other.
            const std::unique_ptr<St_MappedInput> a = St_MappedInput::open(f);
            const std::unique_ptr<St_MappedInput> b = St_MappedInput::open(f);
            ASSERT_NE(a, nullptr);
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(drain(*a), "ISO-10303-21;");
            EXPECT_EQ(drain(*b), "ISO-10303-21;");
        }
        std::fclose(f);
        struct sigaction now{};
        ASSERT_EQ(sigaction(SIGBUS, nullptr, &now), 0);
        EXPECT_EQ(now.sa_handler, &noteBusError) << "round " << round;
    }
    sigaction(SIGBUS, &before, nullptr);
}

} // namespace
