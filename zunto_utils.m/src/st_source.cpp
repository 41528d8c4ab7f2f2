#include "st_source.h"

#include "Zr_ErrMgr.h"
#include "st_stringout.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
// The 32-byte scan: only its own functions are compiled for the processors
// that have it, and it is taken where the processor running has it.
#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define ST_SOURCE_WIDE_SCAN 1
#include <immintrin.h>
#define ST_SOURCE_WIDE __attribute__((target("avx2")))
#endif

// Always inlined: so also into the wide scan's function, compiled for
// another processor, where its vector steps can then be inlined too.
#if defined(__GNUC__) || defined(__clang__)
#define ST_SOURCE_INLINE __attribute__((always_inline))
#else
#define ST_SOURCE_INLINE
#endif

St_Source::~St_Source() = default;

St_Source::CommentPair St_Source::setEmbeddedComment(const char* opener, const char* closer) {
    CommentPair prev{opener_, closer_};
    if (opener && closer && std::strlen(opener) == 2 && std::strlen(closer) == 2) {
        opener_ = opener;
        closer_ = closer;
        slashStar_ = opener[0] == '/' && opener[1] == '*';
    }
    return prev;
}

const char* St_Source::setTailComment(const char* tail) {
    const char* prev = tail_;
    tail_ = tail;
    return prev;
}

void St_Source::skipComment() {
    for (;;) {
        source_.skipWhite();
        const int a = source_.get();
        if (a != opener_[0]) {
            source_.unget(a);
            return;
        }
        const int b = source_.get();
        if (b != opener_[1]) {
            source_.unget(b);
            source_.unget(a);
            return;
        }
        // Inside the comment: up to the closer; "/*/" opens and closes.
        int prev = b;
        for (;;) {
            const int c = source_.get();
            if (c == Zr_Source::kEnd) return;
            if (prev == closer_[0] && c == closer_[1]) break;
            prev = c;
        }
    }
}

namespace {

// Bytes that need a look: the record end, the apostrophe, a comment start,
// line ends and bytes above 0x7F (inside strings ";" and "/" are plain, the
// scans pass over them there). Runs of other bytes are taken as they stand.
// follows: the bytes after an apostrophe that end a string (a comment
// opener aside).
struct ByteClasses {
    bool special[256];
    bool follows[256];
    // special and the other bytes below 0x20: what the window scan marks.
    bool marked[256];
    // What stands between records: blanks, tabs and line ends.
    bool between[256];
    constexpr ByteClasses() : special(), follows(), marked(), between() {
        for (int b = 0; b < 0x20; ++b) marked[b] = true;
        for (int b = 0x80; b < 256; ++b) special[b] = marked[b] = true;
        for (unsigned char c : {';', '/', '\''}) marked[c] = true;
        for (unsigned char c : {';', '/', '\'', '\n', '\r'}) special[c] = true;
        for (unsigned char c : {',', ')', ' ', '\t', ';'}) follows[c] = true;
        for (unsigned char c : {' ', '\t', '\r', '\n'}) between[c] = true;
    }
};
constexpr ByteClasses kByteClasses{};

// Bytes looked at in one step by the masks below, one bit each.
constexpr size_t kBlock = 64;
using BlockBits = uint64_t;

#if defined(__SSE2__)
// The marked bytes of 16: ";", the apostrophe, "/", and every byte below
// 0x20 or above 0x7F (one signed compare takes those together).
inline uint32_t markedMask16(const char* p) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    // The apostrophe (0x27) and "/" (0x2F) differ only in bit 3.
    const __m128i quoteOrSlash = _mm_cmpeq_epi8(_mm_or_si128(v, _mm_set1_epi8(0x08)), _mm_set1_epi8(0x2F));
    const __m128i semi = _mm_cmpeq_epi8(v, _mm_set1_epi8(';'));
    const __m128i low = _mm_cmplt_epi8(v, _mm_set1_epi8(0x20));
    return static_cast<uint32_t>(_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(quoteOrSlash, semi), low)));
}
#endif

// The marked bytes of [p, p + n), n at most kBlock, byte by byte: nothing
// past p + n is read.
inline BlockBits markedTail(const char* p, size_t n) {
    BlockBits m = 0;
    for (size_t i = 0; i < n; ++i)
        if (kByteClasses.marked[static_cast<unsigned char>(p[i])]) m |= BlockBits{1} << i;
    return m;
}

// The mask of a whole block, bit i for byte i: in four steps of 16 bytes.
struct NarrowMask {
    static BlockBits block(const char* p) {
#if defined(__SSE2__)
        const uint32_t low = markedMask16(p) | markedMask16(p + 16) << 16;
        const uint32_t high = markedMask16(p + 32) | markedMask16(p + 48) << 16;
        return low | BlockBits{high} << 32;
#else
        return markedTail(p, kBlock);
#endif
    }
};

#if defined(ST_SOURCE_WIDE_SCAN)
// The bytes the wide mask compares with, 32 of each.
struct alignas(32) WideBytes {
    char eight[32], slash[32], semi[32], space[32];
    constexpr WideBytes() : eight(), slash(), semi(), space() {
        for (int i = 0; i < 32; ++i) {
            eight[i] = 0x08;
            slash[i] = 0x2F;
            semi[i] = ';';
            space[i] = 0x20;
        }
    }
};
constexpr WideBytes kWideBytes{};

// The same mask of a block in two steps of 32 bytes. Inlined only into
// functions compiled for the same processor.
struct WideMask {
    ST_SOURCE_WIDE static BlockBits block(const char* p) { return half(p) | BlockBits{half(p + 32)} << 32; }
    ST_SOURCE_WIDE static uint32_t half(const char* p) {
        // The compared bytes are read from memory, where each load folds
        // into its compare: built in registers, each costs three
        // instructions at every record's start.
        const WideBytes* k = &kWideBytes;
        __asm__("" : "+r"(k));
        const __m256i* b = reinterpret_cast<const __m256i*>(k);
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        const __m256i quoteOrSlash = _mm256_cmpeq_epi8(_mm256_or_si256(v, _mm256_load_si256(b)), _mm256_load_si256(b + 1));
        const __m256i semi = _mm256_cmpeq_epi8(v, _mm256_load_si256(b + 2));
        const __m256i low = _mm256_cmpgt_epi8(_mm256_load_si256(b + 3), v);
        return static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_or_si256(_mm256_or_si256(quoteOrSlash, semi), low)));
    }
};

bool detectWideScan() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}
#endif

// The marked bytes of [p, p + n), bit i for byte i; n is at most kBlock
// and no byte past p + n is read.
template <class Mask>
ST_SOURCE_INLINE inline BlockBits markedMask(const char* p, size_t n) {
    return n == kBlock ? Mask::block(p) : markedTail(p, n);
}

inline unsigned lowestBit(BlockBits bits) {
#if defined(__GNUC__) || defined(__clang__)
    return static_cast<unsigned>(__builtin_ctzll(bits));
#else
    unsigned i = 0;
    while (!(bits & 1u)) {
        bits >>= 1;
        ++i;
    }
    return i;
#endif
}

// The marked bytes of a window ending at e, a block of kBlock at a time
// (the window's last block may be shorter): the block held and its mask.
// Inlined, so that the block and its mask stay in registers.
template <class Mask>
struct BlockScan {
    const char* block;
    const char* const e;
    BlockBits mask;

    ST_SOURCE_INLINE BlockScan(const char* from, const char* end) : block(from), e(end), mask(load()) {}
    ST_SOURCE_INLINE BlockScan(const char* from, const char* end, BlockBits bits) : block(from), e(end), mask(bits) {}

    ST_SOURCE_INLINE BlockBits load() const {
        const size_t left = static_cast<size_t>(e - block);
        return markedMask<Mask>(block, left < kBlock ? left : kBlock);
    }
    // The next block; false when the window ends with this one.
    ST_SOURCE_INLINE bool advance() {
        if (static_cast<size_t>(e - block) <= kBlock) return false;
        block += kBlock;
        mask = load();
        return true;
    }
    // The first marked byte from next on, or e.
    ST_SOURCE_INLINE const char* seek(const char* next) {
        const size_t k = static_cast<size_t>(next - block);
        BlockBits bits;
        if (k < kBlock) {
            bits = mask & (~BlockBits{0} << k);
        } else {
            block = next;
            bits = mask = load();
        }
        while (!bits) {
            if (!advance()) return e;
            bits = mask;
        }
        return block + lowestBit(bits);
    }
};

// The first byte of [p, e) that needs a look in the given state, or e.
const char* findSpecial(const char* p, const char* e, bool inString) {
    while (p < e) {
        const size_t n = e - p < static_cast<std::ptrdiff_t>(kBlock) ? static_cast<size_t>(e - p) : kBlock;
        for (BlockBits bits = markedMask<NarrowMask>(p, n); bits; bits &= bits - 1) {
            const char* q = p + lowestBit(bits);
            if (!kByteClasses.special[static_cast<unsigned char>(*q)]) continue;
            if (!inString || (*q != ';' && *q != '/')) return q;
        }
        p += n;
    }
    return e;
}

} // namespace

// A run of bytes above 0x7F inside a string, c its first: the run is
// appended in its ISO 10303-21 encoding, with one warning. A long run goes
// in chunks, each cut where a character begins.
void St_Source::keepHighBytes(int c, Zr_String& text) {
    constexpr size_t kChunk = 64 * 1024;
    std::string run;
    for (; c > 0x7F; c = source_.get()) {
        if (run.size() >= kChunk && ((c & 0xC0) != 0x80 || run.size() >= kChunk + 3)) break;
        run.push_back(static_cast<char>(c));
    }
    source_.unget(c);
    std::string code;
    St_EncodeHighBytes(reinterpret_cast<const unsigned char*>(run.data()), run.size(), code);
    text.append(code.data(), code.size());
    if (text.length() > kMaxRecordLength) Zr_ErrMgr::raise("Possible incomplete file");
    if (!TARVRecorder::keeps(TARVRecordKind::Warning)) {
        TARVRecorder::skip(TARVRecordKind::Warning);
        return;
    }
    // The instance, when the record is one ("#12=..."), names the place.
    const char* t = text.c_str();
    while (*t == ' ' || *t == '\t') ++t;
    std::string where;
    if (*t == '#') {
        const char* d = t + 1;
        while (*d >= '0' && *d <= '9' && d - t < 11) ++d;
        if (d > t + 1) where = " in " + std::string(t, static_cast<size_t>(d - t));
    }
    constexpr size_t kShown = 48;
    if (code.size() > kShown) code = code.substr(0, kShown) + "...";
    TARVWarning::Printf("Unsupported character detected (0x%.2X)%s - kept as %s", static_cast<unsigned>(
                            static_cast<unsigned char>(run[0])), where.c_str(), code.c_str());
}

St_Record St_Source::GetNextRecord() {
    St_Record r;
    GetNextRecord(r);
    return r;
}

// The record read straight from the stream's window, as readRest reads it:
// answers 1 or 0 (the record is complete; what GetNextRecord answers), or
// -1 when the rest is readRest's (the window ends, a comment, a byte above
// 0x7F, an apostrophe whose meaning lies beyond the window). What was taken
// is in the record's text, with the string state.
//
// The window goes in blocks of 64 bytes: one mask per block marks the bytes
// that need a look, and the scan jumps from one marked byte to the next.
// Nothing is copied while the record stands unchanged in the window: such a
// record ends as a slice of it. From the first change on (a line end
// dropped, a blank put in, the rest handed over) the bytes go into the text
// in runs.
//
// Mask makes the mask of a whole block (NarrowMask, WideMask). Once a
// record: inlined into nextRecord, its only caller.
template <class Mask>
ST_SOURCE_INLINE inline int St_Source::scanWindow(St_Record& out, bool& inString, bool& any, const ScanAt* at) {
    TARVInputStream* stream = source_.stream();
    if (!at && (!stream || !slashStar_ || !source_.noPushback())) return -1;
    const char* const start = stream->windowBegin();
    const char* const e = stream->windowEnd();
    const ByteClasses& classes = kByteClasses;
    const char* p = start;
    if (at) {
        p = at->begin;
    } else {
        while (p < e && classes.between[static_cast<unsigned char>(*p)]) ++p;
        if (p == e || *p == '/') {
            stream->consume(static_cast<size_t>(p - start));
            return -1;
        }
    }
    Zr_String& text = out.text_;
    // The text never outgrows the bytes taken from the window (a blank
    // stands for at least one line end dropped): only a window longer than
    // the limit needs the length watched.
    const bool watchLength = text.length() + static_cast<size_t>(e - p) > kMaxRecordLength;
    // The string state in a register while the scan runs.
    bool quoted = at ? at->inString : inString;
    const char* run = p; // start of the bytes not yet in text
    const char* q = p;
    // The block held, [block, block + kBlock) or the window's shorter tail,
    // and the mask of its bytes that need a look.
    BlockScan<Mask> blocks = at ? BlockScan<Mask>(at->block, e, at->mask) : BlockScan<Mask>(p, e);
    auto seek = [&](const char* next)
        ST_SOURCE_INLINE
    { return blocks.seek(next); };
    q = at ? at->at : seek(p);
    auto flush = [&](const char* to) {
        if (to > run) text.append(run, static_cast<size_t>(to - run));
        run = to;
    };
    // Hands the rest to readRest at q.
    auto handOver = [&]() {
        flush(q);
        stream->consume(static_cast<size_t>(q - start));
        inString = quoted;
        any = true;
        return -1;
    };
    for (;;) {
        if (q == e || (watchLength && text.length() + static_cast<size_t>(q - run) > kMaxRecordLength)) return handOver();
        const char c = *q;
        if (c == '\'') {
            if (!quoted) {
                // An empty string is the common case.
                if (e - q > 2 && q[1] == '\'' && classes.follows[static_cast<unsigned char>(q[2])]) {
                    q = seek(q + 2);
                } else {
                    quoted = true;
                    q = seek(q + 1);
                }
                continue;
            }
            // A closing candidate: what follows decides, as readRest decides.
            if (q + 1 == e) return handOver();
            const char n = q[1];
            if (n == '\'') {
                q = seek(q + 2);
            } else if (classes.follows[static_cast<unsigned char>(n)]) {
                quoted = false;
                q = seek(q + 1);
            } else if (n == '\r' || n == '\n') {
                // A blank keeps the line end's part.
                flush(q + 1);
                text.append(' ');
                quoted = false;
                run = q + 2;
                q = seek(run);
            } else if (n == '/') {
                if (q + 2 >= e) return handOver();
                if (q[2] == '*') quoted = false;
                q = seek(q + 1);
            } else {
                // Unescaped apostrophe inside the text.
                q = seek(q + 1);
            }
            continue;
        }
        if (c == ';') {
            if (quoted) {
                q = seek(q + 1);
                continue;
            }
            if (run == p) {
                // Unchanged: the record is the window's bytes.
                out.slice_ = p;
                out.size_ = static_cast<size_t>(q - p);
            } else {
                flush(q);
            }
            stream->consume(static_cast<size_t>(q + 1 - start));
            return 1;
        }
        if (c == '\n' || c == '\r') {
            flush(q);
            // Nor may dropping it make "/" and "*" a comment opener.
            if (!quoted && !text.isEmpty() && text.str().back() == '/') text.append(' ');
            // A line feed after a carriage return changes nothing more.
            run = c == '\r' && q + 1 < e && q[1] == '\n' ? q + 2 : q + 1;
            q = seek(run);
            continue;
        }
        if (c == '/') {
            if (!quoted && (q + 1 == e || q[1] == '*')) return handOver();
            q = seek(q + 1);
            continue;
        }
        if (static_cast<unsigned char>(c) < 0x80) {
            // A tab or another control byte: plain.
            q = seek(q + 1);
            continue;
        }
        return handOver(); // a byte above 0x7F
    }
}

// A record: its characters up to the ";" that stands outside every string,
// without line ends. Comments outside strings are replaced by one blank, so
// that they can separate tokens but never become part of one. Bytes above
// 0x7F are no characters of the format: inside strings they are kept in
// their encoding (see st_source.h), elsewhere they become "_"; either way
// with a warning.
//
// A string ends at an apostrophe that is not doubled and is followed by a
// character that can follow a string in valid text (",", ")", blank, tab, line
// end, ";" or a comment); an apostrophe followed by anything else is taken as
// part of the text, a tolerance for writers that leave it unescaped. A line
// end that ends a string leaves a blank in the record, so that the parameter
// readers (st_tokenscan.h) see the string end where this lexer does.
template <class Mask>
ST_SOURCE_INLINE inline bool St_Source::nextRecord(St_Record& out, const ScanAt* at) {
    out.slice_ = nullptr;
    out.size_ = 0;
    Zr_String& text = out.text_;
    text.clear();
    bool inString = false;
    bool any = false;
    const int done = scanWindow<Mask>(out, inString, any, at);
    if (done >= 0) return done != 0;
    if (!any) {
        const char* prevSkip = source_.setSkipSet(" \t\r\n");
        skipComment();
        source_.setSkipSet(prevSkip);
    }
    return readRest(text, inString, any);
}

// The common record first: one that stands unchanged in the window, with
// nothing between it and the previous record but blanks and line ends. The
// scan is the one of scanWindow, up to the first byte that would change the
// record or that lies beyond what the window shows; from there the record is
// nextRecord's, from where this scan stands (or from the start when nothing
// was scanned). A loop of its own, so that the common record's scan holds
// few values.
template <class Mask>
ST_SOURCE_INLINE inline bool St_Source::sliceRecord(St_Record& out) {
    TARVInputStream* const stream = source_.stream();
    ScanAt here;
    const ScanAt* at = nullptr;
    if (stream && slashStar_ && source_.noPushback()) {
        const char* const start = stream->windowBegin();
        const char* const e = stream->windowEnd();
        const ByteClasses& classes = kByteClasses;
        const char* b = start;
        while (b < e && classes.between[static_cast<unsigned char>(*b)]) ++b;
        // A window longer than the limit: the length is nextRecord's to watch.
        if (b != e && *b != '/' && static_cast<size_t>(e - b) <= kMaxRecordLength) {
            BlockScan<Mask> blocks(b, e);
            // The block's marked bytes not passed yet.
            BlockBits bits = blocks.mask;
            bool quoted = false;
            const char* q = e;
            for (;;) {
                if (!bits) {
                    if (!blocks.advance()) {
                        q = e;
                        break;
                    }
                    bits = blocks.mask;
                    continue;
                }
                q = blocks.block + lowestBit(bits);
                const char c = *q;
                // The apostrophe after q is passed with it.
                bool pair = false;
                if (c == ';') {
                    if (!quoted) {
                        out.text_.clear();
                        out.slice_ = b;
                        out.size_ = static_cast<size_t>(q - b);
                        stream->consume(static_cast<size_t>(q + 1 - start));
                        return true;
                    }
                } else if (c == '\'') {
                    const size_t left = static_cast<size_t>(e - q);
                    if (!quoted) {
                        // An empty string is the common case.
                        if (left > 2 && q[1] == '\'' && classes.follows[static_cast<unsigned char>(q[2])]) pair = true;
                        else quoted = true;
                    } else {
                        if (left == 1) break;
                        const char n = q[1];
                        if (n == '\'') {
                            pair = true;
                        } else if (classes.follows[static_cast<unsigned char>(n)]) {
                            quoted = false;
                        } else if (n == '/') {
                            if (left == 2) break;
                            if (q[2] == '*') quoted = false;
                        } else if (n == '\r' || n == '\n') {
                            break;
                        }
                    }
                } else if (c == '/') {
                    if (!quoted && (q + 1 == e || q[1] == '*')) break;
                } else if (c == '\n' || c == '\r' || static_cast<unsigned char>(c) > 0x7F) {
                    break;
                }
                bits &= bits - 1;
                if (pair) {
                    if (static_cast<size_t>(q + 1 - blocks.block) < kBlock) {
                        bits &= bits - 1;
                    } else {
                        // The second apostrophe opens the next block.
                        q = blocks.seek(q + 2);
                        if (q == e) break;
                        bits = blocks.mask & (~BlockBits{0} << (q - blocks.block));
                    }
                }
            }
            here = ScanAt{b, q, blocks.block, blocks.mask, quoted};
            at = &here;
        }
    }
    return nextRecord<Mask>(out, at);
}

bool St_Source::GetNextRecord(St_Record& out) {
#if defined(ST_SOURCE_WIDE_SCAN)
    if (wide_) return nextWide(out);
#endif
    return nextNarrow(out);
}

bool St_Source::nextNarrow(St_Record& out) { return sliceRecord<NarrowMask>(out); }

#if defined(ST_SOURCE_WIDE_SCAN)
ST_SOURCE_WIDE bool St_Source::nextWide(St_Record& out) { return sliceRecord<WideMask>(out); }
#endif

bool St_Source::wideScanAvailable() {
#if defined(ST_SOURCE_WIDE_SCAN)
    static const bool available = detectWideScan();
    return available;
#else
    return false;
#endif
}

bool St_Source::useWideScan(bool on) {
    const bool prev = wide_;
    wide_ = on && wideScanAvailable();
    return prev;
}

// The rest of a record through the character source, from the state given.
bool St_Source::readRest(Zr_String& text, bool inString, bool any) {
    TARVInputStream* stream = source_.stream();
    const bool fastComment = opener_[0] == '/';
    for (;;) {
        if (stream && fastComment && source_.noPushback()) {
            const char* p = stream->windowBegin();
            const char* e = stream->windowEnd();
            const char* q = findSpecial(p, e, inString);
            if (q > p) {
                text.append(p, static_cast<size_t>(q - p));
                stream->consume(static_cast<size_t>(q - p));
                any = true;
                // A statement this long is no statement of a valid file (a
                // string or a ";" that never closes): the input ends here.
                if (text.length() > kMaxRecordLength) Zr_ErrMgr::raise("Possible incomplete file");
                if (q == e) continue;
            }
        }
        int c = source_.get();
        if (c == Zr_Source::kEnd) break;
        any = true;
        if (c > 0x7F && inString) {
            keepHighBytes(c, text);
            continue;
        }
        if (c > 0x7F) {
            // Past the recorder's limit the warning is only counted, not
            // formatted.
            if (TARVRecorder::keeps(TARVRecordKind::Warning))
                TARVWarning::Printf("Unsupported character detected (0x%.2X) - converting to '_'", static_cast<unsigned>(c));
            else
                TARVRecorder::skip(TARVRecordKind::Warning);
            c = '_';
        }
        if (c == '\'') {
            text.append('\'');
            if (!inString) {
                inString = true;
                continue;
            }
            const int n = source_.get();
            if (n == Zr_Source::kEnd) break;
            if (n == '\'') {
                text.append('\'');
                continue;
            }
            if (n == '\r' || n == '\n') {
                // A blank keeps the line end's part: it ends the string for
                // the parameter readers too, which never see line ends.
                inString = false;
                text.append(' ');
                continue;
            }
            if (n == ',' || n == ')' || n == ' ' || n == '\t' || n == ';') {
                inString = false;
                source_.unget(n);
                continue;
            }
            if (n == opener_[0]) {
                const int m = source_.get();
                source_.unget(m);
                if (m == opener_[1]) {
                    inString = false;
                    source_.unget(n);
                    continue;
                }
            }
            // Unescaped apostrophe inside the text.
            source_.unget(n);
            continue;
        }
        if (!inString) {
            if (c == ';') return true;
            if (c == opener_[0]) {
                const int n = source_.get();
                if (n == opener_[1]) {
                    int prev = n;
                    for (;;) {
                        const int k = source_.get();
                        if (k == Zr_Source::kEnd) break;
                        if (prev == closer_[0] && k == closer_[1]) break;
                        prev = k;
                    }
                    text.append(' ');
                    continue;
                }
                source_.unget(n);
            }
        }
        if (c == '\n' || c == '\r') {
            // Nor may dropping it make "/" and "*" a comment opener.
            if (!inString && text.length() > 0 && text[text.length() - 1] == opener_[0]) text.append(' ');
            continue;
        }
        text.append(static_cast<char>(c));
        if (text.length() > kMaxRecordLength) Zr_ErrMgr::raise("Possible incomplete file");
    }
    return any && !text.isEmpty();
}

bool St_Record::checkString(const char* keyword) const {
    // Scan the text in place: one word between blanks, tabs and line ends.
    const char* s = data();
    const size_t n = size();
    auto white = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    size_t i = 0;
    while (i < n && white(s[i])) ++i;
    size_t j = i;
    while (j < n && !white(s[j])) ++j;
    if (j == i) Zr_ErrMgr::raise("ST_INVALIDDATA");
    const size_t k = std::strlen(keyword);
    if (j - i != k || std::memcmp(s + i, keyword, k) != 0) return false;
    while (j < n && white(s[j])) ++j;
    return j == n;
}
