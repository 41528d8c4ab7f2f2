// File handles of the host document library: the path road and the stream
// road give a reader the same bytes, and a write replaces its target only
// when it is committed.
#include "TARVFile.h"
#include "TARVStreams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::string readAll(std::FILE* f) {
    TARVFileInputStream src(f);
    TARVPacketInputStream in(src);
    std::string out;
    for (int c = in.read(); c != TARVInputStream::kEnd; c = in.read()) out.push_back(static_cast<char>(c));
    return out;
}

std::string slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

void spit(const std::string& path, const std::string& text) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << text;
}

bool writeText(std::FILE* f, const std::string& text) { return std::fwrite(text.data(), 1, text.size(), f) == text.size(); }

class HostDocumentFileWrite : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/tarvfileXXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        target_ = dir_ + "/out.stp";
    }
    void TearDown() override {
        for (const std::string& n : names()) {
            const std::string p = dir_ + "/" + n;
            struct stat st;
            if (lstat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
                rmdir(p.c_str());
            else
                unlink(p.c_str());
        }
        rmdir(dir_.c_str());
    }
    // The names in the folder, sorted.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        if (DIR* d = opendir(dir_.c_str())) {
            while (dirent* e = readdir(d)) {
                const std::string n = e->d_name;
                if (n != "." && n != "..") out.push_back(n);
            }
            closedir(d);
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    // Whether the folder's file system makes files without a name.
    bool unnamedFiles() const {
        const int fd = open(dir_.c_str(), O_TMPFILE | O_WRONLY, 0600);
        if (fd < 0) return false;
        close(fd);
        return true;
    }
    std::string dir_, target_;
};

} // namespace

TEST(HostDocumentFiles, PathAndStreamRoadsReadTheSameBytes) {
    const std::string path = std::string(ZUNTO_CORPUS_DIR) + "/axom__sliced_cylinder.step";
    const std::string bytes = slurp(path);
    if (bytes.empty()) GTEST_SKIP() << "corpus file missing: " << path;

    // Path road: the reader opens the path itself.
    TARVFileHandle byPath = TARVFileHandle::OnPath(path.c_str());
    TARVFile* file = nullptr;
    ASSERT_TRUE(byPath.GetFile(file).IsSuccess());
    TARVFilePath p;
    ASSERT_TRUE(file->GetFilePath(p).IsSuccess());
    ASSERT_TRUE(p.IsValid());
    std::FILE* none = reinterpret_cast<std::FILE*>(1);
    EXPECT_EQ(file->GetFilePointer(none).code(), QELMResult::NotDone);
    EXPECT_EQ(none, nullptr);
    std::FILE* f = p.OpenFile("rb");
    ASSERT_NE(f, nullptr);
    const std::string viaPath = readAll(f);
    std::fclose(f);

    // Stream road, in memory: no path, an open stream over the bytes.
    TARVFileHandle inMemory = TARVFileHandle::OnBytes(bytes);
    ASSERT_TRUE(inMemory.GetFile(file).IsSuccess());
    EXPECT_FALSE(file->GetFilePath(p).IsSuccess());
    EXPECT_FALSE(p.IsValid());
    std::FILE* s = nullptr;
    ASSERT_TRUE(file->GetFilePointer(s).IsSuccess());
    ASSERT_NE(s, nullptr);
    const std::string viaMemory = readAll(s);
    // A reader rewinds the host's stream after its parse and reads it again.
    std::rewind(s);
    std::FILE* again = nullptr;
    ASSERT_TRUE(file->GetFilePointer(again).IsSuccess());
    EXPECT_EQ(again, s);
    const std::string secondRead = readAll(again);

    // Stream road, a stream the host opened.
    std::FILE* host = std::fopen(path.c_str(), "rb");
    ASSERT_NE(host, nullptr);
    std::string viaHost;
    {
        TARVFileHandle onHost = TARVFileHandle::OnStream(host);
        std::FILE* h = nullptr;
        ASSERT_TRUE(onHost.get()->GetFilePointer(h).IsSuccess());
        EXPECT_EQ(h, host);
        viaHost = readAll(h);
    }
    // The host's stream outlives the handle.
    EXPECT_EQ(std::fseek(host, 0, SEEK_SET), 0);
    EXPECT_EQ(std::fgetc(host), static_cast<unsigned char>(bytes[0]));
    std::fclose(host);

    EXPECT_EQ(viaPath.size(), bytes.size());
    EXPECT_TRUE(viaPath == bytes);
    EXPECT_TRUE(viaMemory == bytes);
    EXPECT_TRUE(secondRead == bytes);
    EXPECT_TRUE(viaHost == bytes);
}

TEST(HostDocumentFiles, HandlesThatYieldNothing) {
    struct Case {
        const char* what;
        TARVFileHandle handle;
        bool file, path, stream;
    };
    const Case cases[] = {
        {"empty handle", TARVFileHandle(), false, false, false},
        {"empty path", TARVFileHandle::OnPath(""), true, false, false},
        {"null host stream", TARVFileHandle::OnStream(nullptr), true, false, false},
        {"empty bytes", TARVFileHandle::OnBytes(std::string()), true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TARVFile* file = nullptr;
        EXPECT_EQ(c.handle.GetFile(file).IsSuccess(), c.file);
        // The handle answers for its file, and for the lack of one.
        TARVFilePath hp("kept");
        std::FILE* hs = reinterpret_cast<std::FILE*>(1);
        EXPECT_EQ(c.handle.GetFilePath(hp).IsSuccess(), c.path);
        EXPECT_EQ(hp.IsValid(), c.path);
        EXPECT_EQ(c.handle.GetFilePointer(hs).IsSuccess(), c.stream);
        EXPECT_EQ(hs != nullptr, c.stream);
        if (!file) continue;
        TARVFilePath p;
        file->GetFilePath(p);
        EXPECT_EQ(p.IsValid(), c.path);
        std::FILE* s = nullptr;
        EXPECT_EQ(file->GetFilePointer(s).IsSuccess(), c.stream);
        EXPECT_EQ(s != nullptr, c.stream);
        if (s) {
            EXPECT_EQ(std::fgetc(s), EOF);
        }
    }
}

TEST(HostDocumentFiles, CopiesOfAHandleShareTheFile) {
    TARVFileHandle a = TARVFileHandle::OnBytes("ISO-10303-21;");
    TARVFileHandle b = a;
    EXPECT_EQ(a, b);
    EXPECT_NE(a, TARVFileHandle::OnBytes("ISO-10303-21;"));
    std::FILE* s1 = nullptr;
    std::FILE* s2 = nullptr;
    a.get()->GetFilePointer(s1);
    b.get()->GetFilePointer(s2);
    EXPECT_EQ(s1, s2);
}

TEST(HostDocumentFiles, PathDirectory) {
    struct Case {
        const char* path;
        const char* dir;
    };
    const Case cases[] = {
        {"/data/parts/a.stp", "/data/parts"},
        {"C:\\parts\\a.stp", "C:\\parts"},
        {"rel/sub\\a.stp", "rel/sub"},
        {"a.stp", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(TARVFilePath(c.path).GetDirectory().GetNativePath(), c.dir);
    }
    // An 8-bit path comes back byte for byte through its 16-bit text.
    const char latin[] = "/tmp/\xe9t\xe9.stp";
    EXPECT_EQ(TARVFilePath(latin).GetPath().toZrString().str(), latin);
}

TEST_F(HostDocumentFileWrite, CommitReplacesTheFileInOneStep) {
    spit(target_, "old contents\n");
    TARVFile file{TARVFilePath(target_.c_str())};
    std::FILE* f = nullptr;
    ASSERT_TRUE(file.OpenForWriting(f).IsSuccess());
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(writeText(f, "new contents\n"));
    std::fflush(f);
    // Until the commit the old file is what a reader sees; the new bytes
    // have no name (a temporary one where the file system cannot make a
    // file without one).
    EXPECT_EQ(slurp(target_), "old contents\n");
    EXPECT_EQ(names().size(), unnamedFiles() ? 1u : 2u);
    ASSERT_TRUE(file.CommitWriting().IsSuccess());
    EXPECT_EQ(slurp(target_), "new contents\n");
    EXPECT_EQ(names(), std::vector<std::string>{"out.stp"});
    EXPECT_FALSE(file.IsWriting());
    EXPECT_EQ(file.CommitWriting().code(), QELMResult::NotDone);
}

TEST_F(HostDocumentFileWrite, AFailedWriteLeavesTheOldFile) {
    // A save that stops half way discards its write, or the file goes away
    // (an exception past the writer) while the write is open.
    for (int way = 0; way < 2; ++way) {
        SCOPED_TRACE(way);
        spit(target_, "old contents\n");
        TARVFile* file = new TARVFile(TARVFilePath(target_.c_str()));
        TARVFileHandle handle(file);
        std::FILE* f = nullptr;
        ASSERT_TRUE(file->OpenForWriting(f).IsSuccess());
        ASSERT_TRUE(writeText(f, "ISO-10303-21;\nHEADER;\n"));
        if (way == 0)
            file->DiscardWriting();
        else
            handle = TARVFileHandle();
        EXPECT_EQ(slurp(target_), "old contents\n");
        EXPECT_EQ(names(), std::vector<std::string>{"out.stp"});
    }
}

TEST_F(HostDocumentFileWrite, ANewFileIsMadeOnlyOnCommit) {
    TARVFile file{TARVFilePath(target_.c_str())};
    std::FILE* f = nullptr;
    ASSERT_TRUE(file.OpenForWriting(f).IsSuccess());
    writeText(f, "x");
    file.DiscardWriting();
    EXPECT_TRUE(names().empty());

    ASSERT_TRUE(file.OpenForWriting(f).IsSuccess());
    // A second open while one is going is refused and keeps the first.
    std::FILE* g = nullptr;
    EXPECT_EQ(file.OpenForWriting(g).code(), QELMResult::Failure);
    EXPECT_EQ(g, nullptr);
    writeText(f, "y");
    ASSERT_TRUE(file.CommitWriting().IsSuccess());
    EXPECT_EQ(slurp(target_), "y");
    // A new file gets the permissions of any new file.
    const mode_t mask = umask(0);
    umask(mask);
    struct stat st;
    ASSERT_EQ(stat(target_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
}

TEST_F(HostDocumentFileWrite, TheReplacedFileKeepsPermissionsAndLinks) {
    const std::string real = dir_ + "/real.stp";
    spit(real, "old");
    ASSERT_EQ(chmod(real.c_str(), 0640), 0);
    ASSERT_EQ(symlink("real.stp", target_.c_str()), 0);
    TARVFile file{TARVFilePath(target_.c_str())};
    std::FILE* f = nullptr;
    ASSERT_TRUE(file.OpenForWriting(f).IsSuccess());
    writeText(f, "new");
    ASSERT_TRUE(file.CommitWriting().IsSuccess());
    struct stat st;
    ASSERT_EQ(lstat(target_.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(slurp(real), "new");
    ASSERT_EQ(stat(real.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(names(), (std::vector<std::string>{"out.stp", "real.stp"}));
}

// A FIFO, by its path or through a link, is written in place: it stays a
// FIFO with its mode, and its reader gets the bytes.
TEST_F(HostDocumentFileWrite, AFifoIsWrittenInPlace) {
    ASSERT_EQ(mkfifo(target_.c_str(), 0620), 0);
    ASSERT_EQ(chmod(target_.c_str(), 0620), 0);
    const std::string link = dir_ + "/link.stp";
    ASSERT_EQ(symlink("out.stp", link.c_str()), 0);
    for (const std::string& path : {target_, link}) {
        SCOPED_TRACE(path);
        // Held open for reading and writing, the FIFO has a reader when the
        // write opens it and keeps the bytes until they are read here.
        const int held = open(target_.c_str(), O_RDWR | O_NONBLOCK);
        ASSERT_GE(held, 0);
        TARVFile file{TARVFilePath(path.c_str())};
        std::FILE* f = nullptr;
        ASSERT_TRUE(file.OpenForWriting(f).IsSuccess());
        EXPECT_TRUE(file.IsWritingInPlace());
        ASSERT_TRUE(writeText(f, "ISO-10303-21;\n"));
        EXPECT_TRUE(file.CommitWriting().IsSuccess());
        char buf[64] = {};
        EXPECT_EQ(read(held, buf, sizeof buf), 14);
        EXPECT_STREQ(buf, "ISO-10303-21;\n");
        close(held);
        struct stat st;
        ASSERT_EQ(lstat(target_.c_str(), &st), 0);
        EXPECT_TRUE(S_ISFIFO(st.st_mode));
        EXPECT_EQ(st.st_mode & 07777, 0620u);
        ASSERT_EQ(lstat(link.c_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode));
        EXPECT_EQ(names(), (std::vector<std::string>{"link.stp", "out.stp"}));
    }
}

TEST_F(HostDocumentFileWrite, WhatCannotBeReplacedStaysAndLeavesNoTemporary) {
    // The target is a folder: nothing is opened.
    ASSERT_EQ(mkdir(target_.c_str(), 0755), 0);
    TARVFile file{TARVFilePath(target_.c_str())};
    std::FILE* f = nullptr;
    EXPECT_EQ(file.OpenForWriting(f).code(), QELMResult::CannotOpenFile);
    EXPECT_EQ(errno, EISDIR);
    EXPECT_EQ(f, nullptr);
    struct stat st;
    ASSERT_EQ(stat(target_.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(names(), std::vector<std::string>{"out.stp"});

    // A folder that does not exist: nothing can be opened.
    TARVFile nowhere{TARVFilePath((dir_ + "/missing/out.stp").c_str())};
    EXPECT_EQ(nowhere.OpenForWriting(f).code(), QELMResult::CannotOpenFile);
    EXPECT_EQ(f, nullptr);
    TARVFile empty{TARVFilePath("")};
    EXPECT_EQ(empty.OpenForWriting(f).code(), QELMResult::CannotOpenFile);
}

TEST(HostDocumentFiles, MemoryOutputAndHostStreamWrites) {
    TARVFileHandle out = TARVFileHandle::ForMemoryOutput();
    std::FILE* f = nullptr;
    ASSERT_TRUE(out.get()->OpenForWriting(f).IsSuccess());
    writeText(f, "ISO-10303-21;\n");
    ASSERT_TRUE(out.get()->CommitWriting().IsSuccess());
    EXPECT_EQ(out.get()->GetBytes(), "ISO-10303-21;\n");
    ASSERT_TRUE(out.get()->OpenForWriting(f).IsSuccess());
    writeText(f, "partial");
    out.get()->DiscardWriting();
    EXPECT_EQ(out.get()->GetBytes(), "");

    // The stream road of a save: the handle's own stream, flushed as written.
    TARVFileHandle direct = TARVFileHandle::ForMemoryOutput();
    std::FILE* s = nullptr;
    ASSERT_TRUE(direct.get()->GetFilePointer(s).IsSuccess());
    writeText(s, "END-ISO-10303-21;\n");
    EXPECT_EQ(direct.get()->GetBytes(), "END-ISO-10303-21;\n");

    // Bytes given for reading are not a place to write.
    TARVFileHandle in = TARVFileHandle::OnBytes("abc");
    EXPECT_EQ(in.get()->OpenForWriting(f).code(), QELMResult::NotDone);
    EXPECT_EQ(in.get()->GetBytes(), "abc");

    // A host stream is written in place and stays open after the commit.
    std::FILE* host = std::tmpfile();
    ASSERT_NE(host, nullptr);
    {
        TARVFileHandle h = TARVFileHandle::OnStream(host);
        ASSERT_TRUE(h.get()->OpenForWriting(f).IsSuccess());
        EXPECT_EQ(f, host);
        writeText(f, "DATA;");
        EXPECT_TRUE(h.get()->CommitWriting().IsSuccess());
    }
    EXPECT_GE(std::fputs("ENDSEC;", host), 0);
    std::rewind(host);
    EXPECT_EQ(readAll(host), "DATA;ENDSEC;");
    std::fclose(host);
}
