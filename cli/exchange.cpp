#include "exchange.h"

#include "TARVFile.h"
#include "TARVFileHeader.h"
#include "TARVStringISO1030321.h"
#include "Zr_ErrMgr.h"
#include "records.h"
#include "st_document.h"
#include "st_fileoutput.h"
#include "st_contexts.h"
#include "st_generic.h"
#include "st_headerentities.h"
#include "st_product.h"
#include "st_progress.h"
#include "st_reader.h"
#include "st_source.h"
#include "st_tags.h"
#include "st_writer.h"

#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// The parts of a complex instance, or null when the element is none.
const St_Value* complexParts(St_DataElement* e) {
    if (!e->isGeneric()) return nullptr;
    const char* n = e->name();
    if (n && *n) return nullptr;
    // A class may answer isGeneric for a complex instance it writes itself.
    const auto* g = dynamic_cast<const St_GenericDataElement*>(e);
    if (!g) return nullptr;
    const St_Value& list = g->values();
    if (list.size() == 0 || list[0].kind() != St_Value::Compound) return nullptr;
    return &list[0];
}

// Entity names interned to dense ids (from 0), so that elements are counted
// in an array; a complex instance is interned as the sequence of its parts'
// ids. Texts are hashed once per element; a run of elements naming the same
// text (typed classes hand out one static name) skips even that.
class NameIds {
public:
    uint32_t of(const char* text) {
        if (text == lastText_ && text) return lastId_;
        // Names are stable texts (a class's own, or the one copy of a
        // document's arena): a text met before is known by its address.
        Seen& seen = seen_[(reinterpret_cast<uintptr_t>(text) >> 3) & (kSeen - 1)];
        if (text && seen.text == text) {
            lastText_ = text;
            lastId_ = seen.id;
            return seen.id;
        }
        const std::string_view key = text ? std::string_view(text) : std::string_view();
        auto it = byText_.find(key);
        uint32_t id;
        if (it != byText_.end()) {
            id = it->second;
        } else {
            id = add(std::string(key));
            byText_.emplace(std::string_view(names_[id]), id);
        }
        lastText_ = text;
        lastId_ = id;
        seen = Seen{text, id};
        return id;
    }
    // The id of the parts' names joined by "+" (parts without name left out).
    uint32_t ofParts(const St_Value& parts) {
        seq_.clear();
        for (size_t i = 0; i < parts.partCount(); ++i) {
            const St_DataElement* p = parts.part(i);
            const char* pn = p ? p->name() : nullptr;
            if (pn) seq_.push_back(of(pn));
        }
        auto it = bySeq_.find(seq_);
        if (it != bySeq_.end()) return it->second;
        std::string joined;
        for (uint32_t part : seq_) {
            if (!joined.empty()) joined += '+';
            joined += names_[part];
        }
        // A joined name may equal a plain one (one part, or none): one id.
        const auto plain = byText_.find(std::string_view(joined));
        const uint32_t id = plain != byText_.end() ? plain->second : add(std::move(joined));
        if (plain == byText_.end()) byText_.emplace(std::string_view(names_[id]), id);
        bySeq_.emplace(seq_, id);
        return id;
    }
    const std::string& text(uint32_t id) const { return names_[id]; }

private:
    struct SeqHash {
        size_t operator()(const std::vector<uint32_t>& v) const {
            uint64_t h = 1469598103934665603ull;
            for (uint32_t x : v) h = (h ^ x) * 1099511628211ull;
            return static_cast<size_t>(h);
        }
    };
    uint32_t add(std::string text) {
        names_.push_back(std::move(text));
        return static_cast<uint32_t>(names_.size() - 1);
    }

    std::deque<std::string> names_; // stable addresses: byText_ views them
    std::unordered_map<std::string_view, uint32_t> byText_;
    std::unordered_map<std::vector<uint32_t>, uint32_t, SeqHash> bySeq_;
    std::vector<uint32_t> seq_;
    const char* lastText_ = nullptr;
    uint32_t lastId_ = 0;
    struct Seen {
        const char* text;
        uint32_t id;
    };
    static constexpr size_t kSeen = 1024;
    std::vector<Seen> seen_ = std::vector<Seen>(kSeen, Seen{nullptr, 0});
};

// The bytes of a file as the record lexer sees them, every byte above 0x7F
// read as "_" (which the lexer makes of it, here without its warnings),
// counting the bytes taken.
class PlainFileStream : public TARVInputStream {
public:
    explicit PlainFileStream(std::FILE* file) : file_(file) {}
    bool fill() override {
        base_ += static_cast<uint64_t>(end_ - windowStart_);
        const size_t n = std::fread(buf_, 1, sizeof buf_, file_);
        for (size_t i = 0; i < n; ++i)
            if (static_cast<unsigned char>(buf_[i]) > 0x7F) buf_[i] = '_';
        setWindow(buf_, buf_ + n);
        return n > 0;
    }
    uint64_t position() const { return base_ + static_cast<uint64_t>(cur_ - windowStart_); }

private:
    std::FILE* file_;
    char buf_[4096];
    uint64_t base_ = 0;
};

// The record of the file that the reader was in when it stopped after
// `stop` bytes: where it begins and its text; or the end of the input.
struct Located {
    bool found = false;
    uint64_t start = 0; // of the record, past blanks and comments
    std::string text;
};

// Puts the recorder back as it was when made: what the lexer reports while
// a file is read again for a message is said once already, or is no news.
class RecorderSnapshot {
public:
    RecorderSnapshot() : records_(TARVRecorder::records()) {
        for (int k = 0; k < kKinds; ++k) seen_[k] = TARVRecorder::count(static_cast<TARVRecordKind>(k));
    }
    ~RecorderSnapshot() {
        if (!armed_) return;
        TARVRecorder::clear();
        size_t kept[kKinds] = {};
        for (TARVRecord& r : records_) {
            ++kept[static_cast<int>(r.kind)];
            TARVRecorder::add(r.kind, std::move(r.text));
        }
        for (int k = 0; k < kKinds; ++k)
            for (size_t n = kept[k]; n < seen_[k]; ++n) TARVRecorder::skip(static_cast<TARVRecordKind>(k));
    }
    RecorderSnapshot(const RecorderSnapshot&) = delete;
    RecorderSnapshot& operator=(const RecorderSnapshot&) = delete;
    // Keeps what was recorded since.
    void keep() { armed_ = false; }

private:
    bool armed_ = true;
    static constexpr int kKinds = static_cast<int>(TARVRecordKind::Observable) + 1;
    std::vector<TARVRecord> records_;
    size_t seen_[kKinds] = {};
};

// Reads f (closed here) from its start.
Located locateRecord(std::FILE* f, uint64_t stop) {
    Located r;
    if (!f) return r;
    const RecorderSnapshot keep;
    PlainFileStream in(f);
    St_Source lexer(&in);
    lexer.source().setSkipSet(";");
    St_Record rec;
    try {
        for (;;) {
            const char* prev = lexer.source().setSkipSet(" \t\r\n");
            lexer.skipComment();
            lexer.source().setSkipSet(prev);
            const uint64_t start = in.position();
            if (!lexer.GetNextRecord(rec)) break;
            if (in.position() >= stop) {
                r.found = true;
                r.start = start;
                r.text = rec.text().c_str();
                break;
            }
        }
    } catch (const std::exception&) {
        // A record too long for the lexer: nothing to say about it.
    }
    std::fclose(f);
    return r;
}

// The line (from 1) of the byte at the offset; a line ends at LF, CR or CR LF.
// 0 when the file cannot be read.
uint64_t lineOf(std::FILE* f, uint64_t offset) {
    if (!f) return 0;
    uint64_t line = 1, pos = 0;
    char prev = 0;
    char buf[1 << 16];
    size_t n;
    while (pos < offset && (n = std::fread(buf, 1, sizeof buf, f)) > 0) {
        for (size_t i = 0; i < n && pos < offset; ++i, ++pos) {
            const char c = buf[i];
            if (c == '\r' || (c == '\n' && prev != '\r')) ++line;
            prev = c;
        }
    }
    std::fclose(f);
    return line;
}

// What the head of a record says of its instance number: "#n", or with
// badId why the reader refused it.
std::string instanceOf(const std::string& text, const St_Repository& repository, bool badId) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    if (i == text.size() || text[i] != '#') return badId ? "no instance number" : std::string();
    ++i;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    size_t j = i;
    while (j < text.size() && text[j] >= '0' && text[j] <= '9') ++j;
    if (j == i) return badId ? "no instance number" : std::string();
    std::string digits = text.substr(i, j - i);
    while (digits.size() > 1 && digits[0] == '0') digits.erase(0, 1);
    if (!badId) return "#" + digits;
    if (digits.size() > 10) return "#" + digits.substr(0, 12) + "... is not a valid instance number";
    const uint64_t id = std::strtoull(digits.c_str(), nullptr, 10);
    if (id == 0 || id > INT32_MAX) return "#" + digits + " is not a valid instance number";
    for (const St_DataElement* e : repository.elements())
        if (e && static_cast<uint64_t>(e->getID()) == id) return "#" + digits + " is given twice";
    return "#" + digits;
}

// Forgets the last error recorded with the text (the command line reports
// it itself); everything else stays as recorded.
void forgetError(const std::string& text) {
    constexpr int kKinds = static_cast<int>(TARVRecordKind::Observable) + 1;
    std::vector<TARVRecord> records = TARVRecorder::records();
    size_t seen[kKinds] = {};
    for (int k = 0; k < kKinds; ++k) seen[k] = TARVRecorder::count(static_cast<TARVRecordKind>(k));
    size_t at = records.size();
    for (size_t i = records.size(); i-- > 0;)
        if (records[i].kind == TARVRecordKind::Error && records[i].text == text) {
            at = i;
            break;
        }
    if (at == records.size()) return;
    records.erase(records.begin() + static_cast<std::ptrdiff_t>(at));
    --seen[static_cast<int>(TARVRecordKind::Error)];
    TARVRecorder::clear();
    size_t kept[kKinds] = {};
    for (TARVRecord& r : records) {
        ++kept[static_cast<int>(r.kind)];
        TARVRecorder::add(r.kind, std::move(r.text));
    }
    for (int k = 0; k < kKinds; ++k)
        for (size_t n = kept[k]; n < seen[k]; ++n) TARVRecorder::skip(static_cast<TARVRecordKind>(k));
}

// A C stream over an open file that shows the progress of the phase while
// the translator reads or writes through it, on the translator's own
// thread. Closing it leaves the file open.
class ProgressStream {
public:
    ProgressStream(std::FILE* file, const char* verb, const char* observable, long long whole, bool byBytes)
        : file_(file), progress_(stderr, verb, observable, ZuntoProgress::Clock::now()), whole_(whole), byBytes_(byBytes) {
        cookie_io_functions_t io{};
        io.read = &ProgressStream::read;
        io.write = &ProgressStream::write;
        io.seek = &ProgressStream::seek;
        io.close = &ProgressStream::close;
        stream_ = fopencookie(this, byBytes ? "rb" : "wb", io);
    }
    ~ProgressStream() {
        if (stream_) std::fclose(stream_);
        progress_.finish();
    }
    ProgressStream(const ProgressStream&) = delete;
    ProgressStream& operator=(const ProgressStream&) = delete;

    std::FILE* stream() const { return stream_; }
    // Flushes and lets go of the stream; false when a write failed.
    bool close() {
        const bool ok = stream_ && std::fclose(stream_) == 0;
        stream_ = nullptr;
        progress_.finish();
        return ok;
    }
    bool failed() const { return failed_; }

private:
    void tick() {
        const long long part = byBytes_ ? bytes_ : progress_.records();
        progress_.update(part, whole_, ZuntoProgress::Clock::now());
    }
    static ssize_t read(void* cookie, char* buf, size_t n) {
        auto* s = static_cast<ProgressStream*>(cookie);
        const size_t got = std::fread(buf, 1, n, s->file_);
        if (got == 0 && std::ferror(s->file_)) {
            s->failed_ = true;
            return -1;
        }
        s->bytes_ += static_cast<long long>(got);
        s->tick();
        return static_cast<ssize_t>(got);
    }
    static ssize_t write(void* cookie, const char* buf, size_t n) {
        auto* s = static_cast<ProgressStream*>(cookie);
        const size_t put = std::fwrite(buf, 1, n, s->file_);
        s->bytes_ += static_cast<long long>(put);
        s->tick();
        if (put != n) s->failed_ = true;
        return put == 0 && n > 0 ? -1 : static_cast<ssize_t>(put);
    }
    static int seek(void* cookie, off64_t* offset, int whence) {
        auto* s = static_cast<ProgressStream*>(cookie);
        if (fseeko(s->file_, static_cast<off_t>(*offset), whence) != 0) return -1;
        const off_t at = ftello(s->file_);
        if (at < 0) return -1;
        *offset = at;
        if (s->byBytes_) s->bytes_ = at;
        return 0;
    }
    static int close(void* cookie) {
        auto* s = static_cast<ProgressStream*>(cookie);
        return std::fflush(s->file_) == 0 ? 0 : -1;
    }

    std::FILE* file_;
    std::FILE* stream_ = nullptr;
    ZuntoProgress progress_;
    long long whole_;
    bool byBytes_;
    long long bytes_ = 0;
    bool failed_ = false;
};

} // namespace

ZuntoExchange::ZuntoExchange() {
    TARVDocument* made = nullptr;
    if (TARVStepCreateReaderDocument(&made) == 0 && made) {
        handle_ = TARVReferenceHandle<TARVDocument>(made);
        doc_ = dynamic_cast<St_DocumentTag*>(made);
    }
}

ZuntoExchange::~ZuntoExchange() {
    handle_ = TARVReferenceHandle<TARVDocument>();
    doc_ = nullptr;
    if (stdinStream_) std::fclose(stdinStream_);
}

void ZuntoExchange::releaseDocument() {
    handle_ = TARVReferenceHandle<TARVDocument>();
    doc_ = nullptr;
}

std::FILE* ZuntoExchange::openInput() const {
    if (!fromStdin_) return std::fopen(path_.c_str(), "rb");
    // A stream over no bytes is not made by every C library.
    if (stdinData_.empty()) return std::fopen("/dev/null", "rb");
    return fmemopen(const_cast<char*>(stdinData_.data()), stdinData_.size(), "rb");
}

bool ZuntoExchange::readStdin() {
    stdinData_.clear();
    char buf[1 << 16];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, stdin)) > 0) stdinData_.append(buf, n);
    if (std::ferror(stdin)) {
        error_ = std::string("cannot read standard input: ") + std::strerror(errno);
        return false;
    }
    if (stdinStream_) std::fclose(stdinStream_);
    stdinStream_ = openInput();
    if (!stdinStream_) {
        error_ = std::string("cannot read standard input: ") + std::strerror(errno);
        return false;
    }
    return true;
}

St_Repository& ZuntoExchange::repository() { return doc_ ? doc_->getRepository() : emptyRepository_; }
const St_Repository& ZuntoExchange::repository() const { return doc_ ? doc_->getRepository() : emptyRepository_; }
St_Header& ZuntoExchange::header() { return doc_ ? doc_->header() : emptyHeader_; }
const St_Header& ZuntoExchange::header() const { return doc_ ? doc_->getHeader() : emptyHeader_; }

void ZuntoExchange::setUserOption(const TARVString& key, const TARVValue& value) {
    if (doc_) doc_->SetUserOption(key, value);
}

bool ZuntoExchange::processUserOptions() { return doc_ && doc_->ProcessUserOptions().IsSuccess(); }

bool ZuntoExchange::read(const std::string& path, bool progress) {
    const auto t0 = std::chrono::steady_clock::now();
    error_.clear();
    detail_.clear();
    inData_ = atEnd_ = false;
    endLine_ = 0;
    fromStdin_ = path == "-";
    path_ = path;
    shownName_ = fromStdin_ ? "standard input" : path;
    if (!doc_) {
        error_ = "cannot make a reader document";
        return false;
    }
    struct stat st;
    std::FILE* f = nullptr;
    if (fromStdin_) {
        if (!readStdin()) return false;
        f = stdinStream_;
    } else {
        if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
            error_ = "cannot open " + path + ": is a directory";
            return false;
        }
        f = std::fopen(path.c_str(), "rb");
        if (!f) {
            error_ = "cannot open " + path + ": " + std::strerror(errno);
            return false;
        }
    }
    const std::vector<std::string> errorsBefore = TARVRecorder::texts(TARVRecordKind::Error);
    // What a file that is no exchange file makes the lexer say (a binary
    // file: a warning per byte above 0x7F) is no news beside the error.
    RecorderSnapshot before;
    QELMResult r;
    if (progress) {
        // The host's stream road: the document reads through a stream that
        // shows how far it got.
        std::unique_ptr<ProgressStream> shown;
        const long long size = fromStdin_ ? static_cast<long long>(stdinData_.size())
                               : ::fstat(fileno(f), &st) == 0 ? static_cast<long long>(st.st_size) : -1;
        if (size >= 0) shown = std::make_unique<ProgressStream>(f, "reading", "ReadPhase", size, true);
        if (shown && shown->stream()) {
            r = doc_->LoadHeader(TARVFileHandle::OnStream(shown->stream()));
            // The stream goes now: the document keeps the file by its path
            // (standard input by the stream over its bytes).
            doc_->SetFileHandle(fromStdin_ ? TARVFileHandle::OnStream(stdinStream_) : TARVFileHandle::OnPath(path.c_str()));
            shown.reset();
            if (!fromStdin_) std::fclose(f);
        } else {
            shown.reset();
            if (fromStdin_) {
                r = doc_->LoadHeader(TARVFileHandle::OnStream(stdinStream_));
            } else {
                std::fclose(f);
                r = doc_->LoadHeader(TARVFileHandle::OnPath(path.c_str()));
            }
        }
    } else if (fromStdin_) {
        r = doc_->LoadHeader(TARVFileHandle::OnStream(stdinStream_));
    } else {
        std::fclose(f);
        r = doc_->LoadHeader(TARVFileHandle::OnPath(path.c_str()));
    }
    seconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (r.IsSuccess()) {
        before.keep();
        return true;
    }
    // The document reports what ended the parse as an error; the command
    // line names it itself.
    const std::vector<std::string> errors = TARVRecorder::texts(TARVRecordKind::Error);
    if (errors.size() > errorsBefore.size()) error_ = errors.back();
    if (error_ == "STEP_BAD_FILE") {
        struct stat in;
        const bool empty = fromStdin_ ? stdinData_.empty() : ::stat(path.c_str(), &in) == 0 && in.st_size == 0;
        detail_ = empty ? "the file is empty" : "line 1";
        return false; // the recorder goes back as it was
    }
    before.keep();
    if (!error_.empty()) forgetError(error_);
    if (r == QELMResult(QELMResult::CannotOpenFile) && error_.empty()) error_ = "cannot open " + shownName_;
    describeFailure();
    if (error_.empty()) error_ = "STEP_BAD_FILE";
    return false;
}

void ZuntoExchange::describeFailure() {
    // Where the parse stopped, from a reading of the file of its own: what
    // it reports is said already.
    const RecorderSnapshot keep;
    std::FILE* f = openInput();
    if (!f) return;
    St_Header header;
    St_Repository repository;
    std::string error;
    TARVFileInputStream file(f);
    TARVPacketInputStream packets(file);
    TARVIndexedInputStream in(packets);
    bool ok = false;
    bool inData = false;
    try {
        St_Reader reader(nullptr, &in, &header);
        inData = true;
        ok = repository.readDataSection(&reader);
        if (!ok) error = repository.lastError().isEmpty() ? "STEP_BAD_DATA" : repository.lastError().c_str();
    } catch (const TARVAbortException&) {
        std::fclose(f);
        throw;
    } catch (const std::exception& e) {
        error = e.what();
    }
    const int readErrno = file.failed() ? errno : 0;
    std::fclose(f);
    if (ok) return;
    if (error_.empty()) error_ = error;
    describeStop(in.position(), readErrno, repository, inData);
}

void ZuntoExchange::describeStop(uint64_t stop, int readErrno, const St_Repository& read, bool inData) {
    inData_ = inData;
    if (readErrno != 0) {
        detail_ = std::string("read error: ") + std::strerror(readErrno);
        return;
    }
    const Located at = locateRecord(openInput(), stop);
    if (!at.found) {
        long long size = static_cast<long long>(stdinData_.size());
        struct stat st;
        if (!fromStdin_) {
            if (::stat(path_.c_str(), &st) != 0) return;
            size = static_cast<long long>(st.st_size);
        }
        atEnd_ = true;
        if (size == 0) {
            detail_ = "the file is empty";
        } else {
            endLine_ = lineOf(openInput(), static_cast<uint64_t>(size) - 1);
            detail_ = "the file ends at line " + std::to_string(endLine_);
        }
        return;
    }
    detail_ = "line " + std::to_string(lineOf(openInput(), at.start));
    const std::string instance = instanceOf(at.text, read, error_ == "BAD_ENTITY_ID");
    if (!instance.empty()) detail_ += ", " + instance;
}

std::string ZuntoExchange::errorWords() const {
    const char* section = inData_ ? "DATA" : "HEADER";
    std::string words;
    if (error_ == "STEP_BAD_FILE") {
        return detail_ == "the file is empty" ? detail_ : "not a STEP file (it does not begin with ISO-10303-21;)";
    } else if (error_ == "Possible incomplete file") {
        if (endLine_ == 0 && atEnd_) return "the file is empty";
        words = std::string("the file ends inside the ") + section + " section";
        if (atEnd_) return words + " at line " + std::to_string(endLine_);
    } else if (error_ == "STEP_BAD_HEADER") {
        words = "the HEADER section is missing or not well formed";
    } else if (error_ == "ST_INVALIDDATA") {
        if (atEnd_) return std::string("the file ends inside the ") + section + " section at line " + std::to_string(endLine_);
        words = "a record is not well formed";
    } else if (error_ == "STEP_BAD_DATA") {
        words = "the DATA section is missing or not well formed";
    } else if (error_ == "BAD_ENTITY_ID") {
        words = "bad instance number";
    } else if (error_ == "BAD_ENTITY_NAME") {
        words = "a record names no entity";
    } else if (error_ == "STEP_DEEP_NESTING") {
        words = "a record nests its parameters too deeply";
    } else {
        return errorMessage();
    }
    return detail_.empty() ? words : words + " (" + detail_ + ")";
}
bool ZuntoExchange::write(const std::string& path, bool progress) {
    if (path == "-") {
        bool ok;
        {
            St_Writer writer(nullptr, stdout);
            ok = writer.writeExchangeFile(repository(), &header(), true);
        }
        if (std::fflush(stdout) != 0 || std::ferror(stdout)) ok = false;
        if (!ok) error_ = "writing to standard output failed: the output is incomplete";
        return ok;
    }
    // Written as a document saves to a path: a regular file is replaced only
    // once every byte was written, a FIFO or a device is written in place.
    TARVFileHandle target = TARVFileHandle::OnPath(path.c_str());
    TARVFile* file = target.get();
    std::FILE* f = nullptr;
    if (!file || !file->OpenForWriting(f).IsSuccess() || !f) {
        error_ = "cannot open " + path + " for writing: " + std::strerror(errno);
        return false;
    }
    const bool inPlace = file->IsWritingInPlace();
    bool ok;
    {
        std::unique_ptr<ProgressStream> shown;
        if (progress) shown = std::make_unique<ProgressStream>(f, "writing", "WritePhase", static_cast<long long>(instanceCount()), false);
        std::FILE* out = shown && shown->stream() ? shown->stream() : f;
        {
            St_Writer writer(nullptr, out);
            ok = writer.writeExchangeFile(repository(), &header(), true);
        }
        if (shown && (!shown->close() || shown->failed())) ok = false;
    }
    if (ok) {
        ok = file->CommitWriting().IsSuccess();
    } else {
        file->DiscardWriting();
    }
    if (!ok) error_ = "writing " + path + " failed: " + (inPlace ? "the output is incomplete" : "the file is left as it was");
    return ok;
}

std::string ZuntoExchange::schema() const {
    const St_HeaderFileSchema* fs = header().getHeaderFileSchema();
    if (!fs) return std::string();
    std::string out;
    for (const Zr_String& s : fs->getSchemas()) {
        if (!out.empty()) out += ", ";
        out += s.c_str();
    }
    return out;
}

std::vector<std::pair<std::string, std::string>> ZuntoExchange::fileHeader() const {
    std::vector<std::pair<std::string, std::string>> out;
    TARVFileHeader* fh = nullptr;
    if (!doc_ || !doc_->GetFileHeader(fh).IsSuccess() || !fh) return out;
    for (int i = 0; i < fh->GetCount(); ++i) {
        TARVString key;
        TARVValue value;
        if (!fh->GetEntryAt(i, key, value).IsSuccess()) continue;
        TARVString text;
        if (value.GetType() == TARVValue::String) {
            // The file's own text, with its escapes.
            Zr_String raw;
            value.GetValue(raw);
            TARVStringISO1030321Reader::ConvertFromASCII(raw, text);
        } else {
            value.GetValue(text);
        }
        out.emplace_back(key.toUtf8(), text.toUtf8());
    }
    return out;
}

ZuntoExchange::Census ZuntoExchange::census() const {
    Census c;
    NameIds ids;
    std::vector<size_t> counts;
    auto count = [&counts](uint32_t id, size_t n) {
        if (id >= counts.size()) counts.resize(id + 1, 0);
        counts[id] += n;
    };
    auto one = [&](St_DataElement* e) {
        if (!e) return;
        if (e->isGeneric()) ++c.generic;
        const St_Value* parts = complexParts(e);
        uint32_t id = parts ? ids.ofParts(*parts) : ids.of(e->name());
        // Complex as before: an instance whose parts give a name.
        if (parts && !ids.text(id).empty()) ++c.complex;
        else if (parts) id = ids.of(e->name());
        count(id, 1);
    };
    // The counts the read kept by name, and the unnamed elements one by one;
    // else (elements no read filed) every element.
    if (const St_ReadTally* tally = repository().readTally()) {
        for (const St_ReadTally::Name& n : tally->names()) {
            c.generic += n.generic;
            count(ids.of(n.name), n.count);
        }
        for (St_DataElement* e : tally->unnamed()) one(e);
    } else {
        for (St_DataElement* e : repository().elements()) one(e);
    }
    for (uint32_t id = 0; id < counts.size(); ++id)
        if (counts[id] != 0) c.entities.emplace(ids.text(id), counts[id]);
    return c;
}

ZuntoExchange::Units ZuntoExchange::units() const {
    Units u;
    St_ContextUnits c;
    if (!St_FirstContextUnits(repository(), c)) return u;
    u.found = true;
    // Named as the host file header names units; the file's own name beside.
    TARVUnit sending = TARVUnitUnknown, document = TARVUnitUnknown;
    St_DocumentTag::unitCodeFromFactor(c.lengthFactor, sending, document);
    u.length = TARVUnitValue::GetUnitAsString(sending).toUtf8();
    u.lengthName = c.lengthName.c_str();
    u.lengthFactor = c.lengthFactor;
    u.angleFactor = c.angleFactor;
    return u;
}

std::vector<std::pair<std::string, std::string>> ZuntoExchange::products() const {
    std::vector<std::pair<std::string, std::string>> out;
    for (const St_ProductListEntry& p : St_ListProducts(repository())) out.emplace_back(p.idText.toUtf8(), p.nameText.toUtf8());
    return out;
}

bool ZuntoExchange::bodies(std::vector<St_BodySummary>& out) {
    out.clear();
    if (!doc_) return false;
    if (doc_->LoadEntities().code() != 0) {
        error_ = "the full load of the document failed";
        detail_.clear();
        return false;
    }
    for (int i = 0; i < doc_->GetNumberOfSolids(); ++i)
        if (St_BodyTag* body = doc_->GetSolidAt(i)) out.push_back(St_SummariseBody(*body));
    return true;
}

bool ZuntoExchange::tree(std::vector<St_AssemblyNode>& roots) {
    roots.clear();
    if (!doc_) return false;
    std::string error;
    if (St_AssemblyWalk::walk(*doc_, roots, error)) return true;
    error_ = error;
    detail_.clear();
    return false;
}
