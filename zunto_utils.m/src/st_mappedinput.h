// The bytes of an open regular file read in place: the file is mapped into
// memory and shown in windows of kWindow bytes, so that no byte is copied
// into a buffer of our own. Each window's pages are mapped in one step when
// it comes, and those of the window before are let go (the resident set holds
// about one window of the file, as a buffered read holds its buffer).
//
// A file that shrinks while it is read ends the process no more than a short
// read does: while a mapped input lives, a bus error on its pages (the pages
// past the file's new end) maps zero pages over the rest of the mapping and
// the input ends at the next window. A zero byte ends no record, so the
// record cut off is left open, as at the end of a short file.
#pragma once

#include "TARVStreams.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

class St_MappedInput : public TARVInputStream {
public:
    // Bytes shown at a time.
    static constexpr size_t kWindow = size_t{1} << 20;

    // The rest of the file from its current position, or null where the
    // buffered road must read it: no regular file, nothing left to read, or
    // a mapping refused. The stream is not owned; its position is left alone.
    static std::unique_ptr<St_MappedInput> open(std::FILE* file, size_t window = kWindow);
    ~St_MappedInput() override;
    St_MappedInput(const St_MappedInput&) = delete;
    St_MappedInput& operator=(const St_MappedInput&) = delete;

    bool fill() override;
    // Whether the file was found shorter than it was mapped.
    bool cut() const;
    // Bytes mapped from the starting position on.
    uint64_t size() const { return static_cast<uint64_t>(stop_ - first_); }

    // How the guard's state is kept: one per mapped input, found from the
    // bus error's address.
    struct Guard;

private:
    St_MappedInput() = default;
    // Shows the window from `from`, its pages mapped, the window before let go.
    void show(const char* from);

    int fd_ = -1;
    char* base_ = nullptr;      // the mapping, page aligned
    size_t length_ = 0;         // of the mapping
    const char* first_ = nullptr; // the byte at the starting position
    const char* stop_ = nullptr;  // one past the last byte mapped
    size_t window_ = kWindow;
    uint64_t fileEnd_ = 0; // the file's size when mapped
    std::unique_ptr<Guard> guard_;
};
