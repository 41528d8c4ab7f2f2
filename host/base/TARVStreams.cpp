/*
 * Refills and drains the buffers behind the inline byte reads and writes. A refill returns at once
 * while unread bytes remain; otherwise it points the window at fresh bytes and reports whether
 * there are any. Output gathers in a packet buffer on its way to a sink.
 */
#include "TARVStreams.h"

#include <cstring>

TARVOutputStream::~TARVOutputStream() = default;

size_t TARVFileInputStream::readBytes(char* buf, size_t n) {
    if (!file_) return 0;
    return std::fread(buf, 1, n, file_);
}

bool TARVFileInputStream::failed() const { return file_ && std::ferror(file_) != 0; }

bool TARVPacketInputStream::fill() {
    if (cur_ < end_) return true;
    const size_t n = src_.readBytes(buf_.data(), buf_.size());
    setWindow(buf_.data(), buf_.data() + n);
    return n > 0;
}

bool TARVIndexedInputStream::fill() {
    if (cur_ < end_) return true;
    // base_ must grow before start_ moves, because position() adds cur_ - start_ to it: 10 bytes
    // taken from this window raise base_ by 10.
    base_ += static_cast<uint64_t>(cur_ - start_);
    // Hand back only what was taken: at the start the inner stream may still
    // hold unread bytes in its window.
    inner_.consume(static_cast<size_t>(cur_ - start_));
    if (!inner_.fill()) {
        setWindow(nullptr, nullptr);
        start_ = nullptr;
        return false;
    }
    start_ = inner_.windowBegin();
    setWindow(start_, inner_.windowEnd());
    return true;
}

TARVStringInputStream::TARVStringInputStream(const Zr_String& text) : own_(new char[text.length() + 1]) {
    std::memcpy(own_.get(), text.c_str(), text.length() + 1);
    begin_ = own_.get();
    stop_ = begin_ + text.length();
    setWindow(begin_, stop_);
}

TARVPacketOutputStream::~TARVPacketOutputStream() = default;

void TARVPacketOutputStream::write(const char* bytes, size_t n) {
    while (n > 0) {
        const size_t room = static_cast<size_t>(end_ - cur_);
        const size_t k = n < room ? n : room;
        std::memcpy(cur_, bytes, k);
        cur_ += k;
        bytes += k;
        n -= k;
        // A packet that is exactly full goes out at once: from an empty 2048-byte buffer, 5000
        // bytes leave as two packets and 904 stay buffered.
        if (cur_ == end_) emit();
    }
}

void TARVPacketOutputStream::emit() {
    const size_t n = fill();
    if (n == 0) return;
    cur_ = buf_.data();
    sink_.write(buf_.data(), n);
}

void TARVPacketOutputStream::flush() {
    emit();
    sink_.flush();
}

bool TARVFileDescriptor::write(const char* bytes, size_t n) {
    if (!acceptsOutput()) return false;
    // A short write sets failed_, and acceptsOutput then refuses later writes and commits.
    if (n > 0 && std::fwrite(bytes, 1, n, file_) != n) failed_ = true;
    return !failed_;
}

bool TARVFileDescriptor::commit() {
    if (!acceptsOutput()) return false;
    if (std::fflush(file_) != 0 || std::ferror(file_)) failed_ = true;
    return !failed_;
}
