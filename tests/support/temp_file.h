// A file with the given text in a new folder of its own; both go with the
// object (the file earlier through remove).
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

class TempFile {
public:
    explicit TempFile(const std::string& text, const char* name = "part.stp") {
        char dir[] = "/tmp/zunto_test_XXXXXX";
        if (!mkdtemp(dir)) return;
        dir_ = dir;
        path_ = dir_ + "/" + name;
        if (std::FILE* f = std::fopen(path_.c_str(), "wb")) {
            std::fwrite(text.data(), 1, text.size(), f);
            std::fclose(f);
        }
    }
    ~TempFile() {
        remove();
        if (!dir_.empty()) rmdir(dir_.c_str());
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    const std::string& path() const { return path_; }
    void remove() {
        if (!path_.empty()) std::remove(path_.c_str());
    }

private:
    std::string dir_;
    std::string path_;
};
