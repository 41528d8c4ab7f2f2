/*
 * Turns enumeration literals into integer codes and back through one code-indexed table and a hash
 * map built from it on first use. Reading tries the map first. A text the map lacks but whose
 * syntax is valid goes into the caller's pool, and the value then carries the address of the
 * pool's copy instead of a code. Writing goes the other way, from table to kept text to a single
 * blank. Values that carry a pool address must not outlive that pool.
 */
#include "st_enum.h"

#include "TARVHashMap.h"
#include "Zr_ErrMgr.h"

#include <cstring>

namespace {

// Literal of each code; null where a code has none.
constexpr const char* kLiterals[St_Enum::kLastCode + 1] = {
    nullptr,
    ".T.", ".F.", ".NOT_KNOWN.", ".U.",
    ".DISCONTINUOUS.", ".CONT_SAME_GRADIENT_SAME_CURVATURE.", ".CONT_SAME_GRADIENT.", ".CONTINUOUS.",
    ".ELLIPTIC_ARC.", ".POLYLINE_FORM.", ".PARABOLIC_ARC.", ".CIRCULAR_ARC.", ".UNSPECIFIED.", ".HYPERBOLIC_ARC.",
    ".SURF_OF_LINEAR_EXTRUSION.", ".PLANE_SURF.", ".GENERALISED_CONE.", ".TOROIDAL_SURF.", ".CONICAL_SURF.",
    ".SPHERICAL_SURF.", ".UNSPECIFIED.", ".RULED_SURF.", ".SURF_OF_REVOLUTION.", ".CYLINDRICAL_SURF.",
    ".QUADRATIC_SURF.",
    ".UNIFORM_KNOTS.", ".QUASI_UNIFORM_KNOTS.", ".PIECEWISE_BEZIER_KNOTS.", ".UNSPECIFIED.",
    ".EXA.", ".PICO.", ".MEGA.", ".FEMTO.", ".ATTO.", ".CENTI.", ".NANO.", ".HECTO.", ".MICRO.", ".TERA.",
    ".GIGA.", ".MILLI.", ".PETA.", ".DECI.", ".KILO.", ".DECA.",
    "$",
    ".HERTZ.", ".DEGREE_CELSIUS.", ".SIEMENS.", ".SIEVERT.", ".LUX.", ".WATT.", ".OHM.", ".SECOND.",
    ".BECQUEREL.", ".PASCAL.", ".HENRY.", ".TESLA.", ".VOLT.", ".JOULE.", ".KELVIN.", ".AMPERE.", ".GRAM.",
    ".STERADIAN.", ".MOLE.", ".LUMEN.", ".GRAY.", ".CANDELA.", ".FARAD.", ".RADIAN.", ".NEWTON.", ".METRE.",
    ".WEBER.", ".COULOMB.",
    nullptr,
    ".PCURVE_S2.", ".PCURVE_S1.", ".CURVE_3D.",
    nullptr,
    ".AHEAD.", ".BEHIND.",
    ".CARTESIAN.", ".PARAMETER.", ".UNSPECIFIED.",
    ".INVALID",
    ".POSITIVE.", ".NEGATIVE.", ".BOTH.",
    ".CONSTANT_COLOUR.", ".LINEAR_COLOUR.", ".CONSTANT_SHADING.", ".COLOUR_SHADING.", ".DOT_SHADING.",
    ".NORMAL_SHADING.",
};

constexpr bool sameText(const char* a, const char* b) {
    while (*a && *a == *b) ++a, ++b;
    return *a == *b;
}
// Spot checks that catch an entry added or dropped in the table, since that shifts the later ones.
// Two neighbours swapped between the checked positions would still pass.
static_assert(sameText(kLiterals[13], ".UNSPECIFIED.") && sameText(kLiterals[46], "$") &&
                  sameText(kLiterals[72], ".METRE.") && sameText(kLiterals[85], ".INVALID") &&
                  sameText(kLiterals[94], ".NORMAL_SHADING.") && !kLiterals[75] && !kLiterals[79],
              "code table out of step");

// Text with its length; the caller's text need not end in a NUL.
struct TextKey {
    const char* text = nullptr;
    size_t length = 0;
};

struct TextKeyTraits {
    static uint32_t hash(const TextKey& k) { return TARVHashText(k.text, k.length); }
    static bool equal(const TextKey& a, const TextKey& b) {
        // Comparing by length and bytes lets a text with an embedded NUL differ from its prefix;
        // the zero test keeps a null pointer away from memcmp.
        return a.length == b.length && (a.length == 0 || std::memcmp(a.text, b.text, a.length) == 0);
    }
};

// The pool's index takes texts from files: a hash that mixes every byte into
// all bits, so that literals made to collide under a simple multiply-add hash
// spread over the table. Fixed constants: the same text hashes the same in
// every run.
uint64_t mix64(uint64_t k) {
    // Each step can be undone (xor with a shifted copy, multiplication by an odd number), so two
    // different inputs never give the same 64-bit result.
    k ^= k >> 33;
    k *= 0xff51afd7ed558ccdull;
    k ^= k >> 33;
    k *= 0xc4ceb9fe1a85ec53ull;
    k ^= k >> 33;
    return k;
}

struct MixedTextKeyTraits {
    static uint32_t hash(const TextKey& k) {
        // The length goes into the seed because the tail is padded with zeros: "A" and "A"
        // followed by a NUL would otherwise mix the same words.
        uint64_t h = 0x9e3779b97f4a7c15ull ^ (k.length * 0x100000001b3ull);
        size_t i = 0;
        for (; i + 8 <= k.length; i += 8) {
            uint64_t chunk;
            std::memcpy(&chunk, k.text + i, 8);
            h = mix64(h ^ chunk) + 0x9e3779b97f4a7c15ull;
        }
        uint64_t tail = 0;
        // With 11 bytes, the loop above takes 0 to 7 and bytes 8 to 10 land in bits 0 to 23. The
        // unsigned cast stops a byte above 127 from being sign-extended over the others.
        for (size_t j = 0; i + j < k.length; ++j) tail |= static_cast<uint64_t>(static_cast<unsigned char>(k.text[i + j])) << (8 * j);
        h = mix64(h ^ tail);
        return static_cast<uint32_t>(h ^ (h >> 32));
    }
    static bool equal(const TextKey& a, const TextKey& b) { return TextKeyTraits::equal(a, b); }
};

using LiteralMap = TARVHashMap<TextKey, int32_t, TextKeyTraits>;

// Codes are entered in this order and a literal already present is refused,
// so ".UNSPECIFIED." reads as 13, the curve form.
const LiteralMap& literalMap() {
    // Built once, on the first call, and never deleted, so the reference stays good even during
    // static destruction. The keys point straight at the string literals.
    static const LiteralMap* map = [] {
        auto* m = new LiteralMap();
        auto enter = [m](int32_t from, int32_t to) {
            for (int32_t c = from; c <= to; ++c)
                if (kLiterals[c]) m->putUnique(TextKey{kLiterals[c], std::strlen(kLiterals[c])}, c);
        };
        enter(1, 12);
        enter(14, 14);
        enter(13, 13);
        enter(15, 20);
        enter(22, 25);
        // Codes 21, 29 and 84 share their text with 13 and are refused here, so they can be
        // written but come back as 13.
        enter(21, 21);
        enter(26, 29);
        enter(47, 74);
        enter(30, 46);
        enter(76, 78);
        enter(80, 94);
        return m;
    }();
    return *map;
}

bool isWordChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// "." (letter | "_") {letter | digit | "_"} "."; a digit first (".5.")
// would not read back as a literal.
bool isLiteralSyntax(const char* s, size_t n) {
    // The shortest text accepted is ".A."; "..." passes this line but fails in the loop, as the
    // middle dot is no word character.
    if (n < 3 || s[0] != '.' || s[n - 1] != '.' || (s[1] >= '0' && s[1] <= '9')) return false;
    for (size_t i = 1; i + 1 < n; ++i)
        if (!isWordChar(s[i])) return false;
    return true;
}

} // namespace

// Maps a text to its id. The keys borrow the bytes held in m_texts, so an entry is valid only
// while its slot is.
struct St_EnumLiteralPool::Index {
    TARVHashMap<TextKey, uint32_t, MixedTextKeyTraits> map;
};

St_EnumLiteralPool::St_EnumLiteralPool(uint32_t capacity)
    : m_capacity(capacity), m_texts(new std::unique_ptr<uint64_t[]>[capacity]), m_index(new Index()) {}

// Defined here, where Index is complete, because unique_ptr needs the full type to delete it.
St_EnumLiteralPool::~St_EnumLiteralPool() = default;

uint32_t St_EnumLiteralPool::intern(const char* text, size_t n) {
    if (!text || n == 0 || n > kMaxLength) return 0;
    // Looked up before the capacity test, so a full pool still gives the id of a text it already
    // holds.
    if (const uint32_t* id = m_index->map.get(TextKey{text, n})) return *id;
    if (m_count >= m_capacity) return 0;
    // Zeroed words with room for at least one NUL: 7 characters take one word, 8 take two. This
    // lets text() return a C string.
    std::unique_ptr<uint64_t[]> copy(new uint64_t[n / 8 + 1]());
    char* kept = reinterpret_cast<char*>(copy.get());
    std::memcpy(kept, text, n);
    m_texts[m_count] = std::move(copy);
    // The key must use the pool's copy, since the caller's buffer may go away. The id is the slot
    // plus one, which leaves 0 free to mean failure.
    m_index->map.put(TextKey{kept, n}, m_count + 1);
    return ++m_count;
}

const char* St_EnumLiteralPool::text(uint32_t id) const {
    if (id == 0 || id > m_count) return nullptr;
    return reinterpret_cast<const char*>(m_texts[id - 1].get());
}

uint32_t St_EnumLiteralPool::size() const { return m_count; }

St_Enum St_Enum::fetchEnum(const char* text, size_t n, St_EnumLiteralPool& pool) {
    if (!text) return St_Enum();
    // The table comes before the syntax test because "$" and ".INVALID" are valid codes that the
    // test would reject.
    if (const int32_t* code = literalMap().get(TextKey{text, n})) return St_Enum(*code);
    if (!isLiteralSyntax(text, n)) return St_Enum();
    St_Enum value;
    if (const char* kept = pool.text(pool.intern(text, n))) {
        // The copy starts on a word boundary, so its low bit is free to mark an address. Codes are
        // stored doubled and stay even: 13 is held as 26.
        value.m_value = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(kept)) | 1u;
    } else {
        const int shown = n > 64 ? 64 : static_cast<int>(n);
        TARVWarning::Printf("Enumeration literal not kept: %.*s%s", shown, text, n > 64 ? "..." : "");
    }
    return value;
}

St_Enum St_Enum::fetchCode(const char* text, size_t n) {
    if (!text) return St_Enum();
    if (const int32_t* code = literalMap().get(TextKey{text, n})) return St_Enum(*code);
    return St_Enum();
}

const char* St_Enum::fetchString(const St_Enum& value) {
    const int32_t code = value.getEnum();
    // The range test is needed because a value can be built from any integer. Code 0 has no
    // literal and falls through to the kept text; 75, 79 or 200 end at the blank.
    if (code >= 0 && code <= kLastCode && kLiterals[code]) return kLiterals[code];
    if (const char* text = value.unknownLiteral()) return text;
    return " ";
}
