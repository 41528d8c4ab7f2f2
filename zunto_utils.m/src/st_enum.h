// Enumeration values of the exchange file, held as integer codes.
//
// St_Enum holds one code. fetchEnum turns a literal as read (dots included,
// exact and case-sensitive) into its code; fetchString gives the literal of a
// code back. Entity classes compare codes, never texts.
//
// Literals the code table lacks (".MADE.", ".BOUGHT.", ...) read as code 0,
// so callers that compare codes see "unknown". Their text is not dropped:
// a text of the literal syntax, "." then a letter or "_", then letters,
// digits and "_", then "." (either case is kept as read), is entered in the
// pool of unknown literals the caller gives (a reader's: one per document)
// and the value keeps the pool's text, so fetchString writes the same
// literal back while the pool lives. Any other text (no dots, inner
// blanks, quotes, brackets, "*", a number, an embedded NUL) keeps no text and
// writes " ": written verbatim where an enumeration stands it could break the
// record or change its meaning (a "#12" would read as a reference), and the
// writer has no way to renumber or re-escape it. Generic values keep their own
// token text instead and take only the table's codes (fetchCode).
//
// A pool is bounded: at most St_EnumLiteralPool::kMaxTexts distinct texts of
// at most kMaxLength characters (dots included).
// A literal that does not fit reads as a plain 0, writes " " and is reported
// as a warning ("Enumeration literal not kept: ..."), so the loss is never
// silent. Real AP203/AP214 files use a few dozen unknown literals at most.
#pragma once

#include "Zr_String.h"

#include <cstddef>
#include <cstdint>
#include <memory>

class St_EnumLiteralPool;

class St_Enum {
public:
    // The codes; 0, 75 and 79 have no literal.
    enum Desc : int32_t {
        E_NONE = 0,
        // Logical values.
        E_T = 1,
        E_F = 2,
        E_NOT_KNOWN = 3,
        E_U = 4,
        // Transition codes.
        E_DISCONTINUOUS = 5,
        E_CONT_SAME_GRADIENT_SAME_CURVATURE = 6,
        E_CONT_SAME_GRADIENT = 7,
        E_CONTINUOUS = 8,
        // Curve forms.
        E_ELLIPTIC_ARC = 9,
        E_POLYLINE_FORM = 10,
        E_PARABOLIC_ARC = 11,
        E_CIRCULAR_ARC = 12,
        E_UNSPECIFIED_CURVE_FORM = 13,
        E_HYPERBOLIC_ARC = 14,
        // Surface forms.
        E_SURF_OF_LINEAR_EXTRUSION = 15,
        E_PLANE_SURF = 16,
        E_GENERALISED_CONE = 17,
        E_TOROIDAL_SURF = 18,
        E_CONICAL_SURF = 19,
        E_SPHERICAL_SURF = 20,
        E_UNSPECIFIED_SURFACE_FORM = 21,
        E_RULED_SURF = 22,
        E_SURF_OF_REVOLUTION = 23,
        E_CYLINDRICAL_SURF = 24,
        E_QUADRATIC_SURF = 25,
        // Knot types.
        E_UNIFORM_KNOTS = 26,
        E_QUASI_UNIFORM_KNOTS = 27,
        E_PIECEWISE_BEZIER_KNOTS = 28,
        E_UNSPECIFIED_KNOT_TYPE = 29,
        // SI prefixes (not in order of size).
        E_EXA = 30,
        E_PICO = 31,
        E_MEGA = 32,
        E_FEMTO = 33,
        E_ATTO = 34,
        E_CENTI = 35,
        E_NANO = 36,
        E_HECTO = 37,
        E_MICRO = 38,
        E_TERA = 39,
        E_GIGA = 40,
        E_MILLI = 41,
        E_PETA = 42,
        E_DECI = 43,
        E_KILO = 44,
        E_DECA = 45,
        // The omitted value, written "$".
        E_OMITTED = 46,
        // SI unit names.
        E_HERTZ = 47,
        E_DEGREE_CELSIUS = 48,
        E_SIEMENS = 49,
        E_SIEVERT = 50,
        E_LUX = 51,
        E_WATT = 52,
        E_OHM = 53,
        E_SECOND = 54,
        E_BECQUEREL = 55,
        E_PASCAL = 56,
        E_HENRY = 57,
        E_TESLA = 58,
        E_VOLT = 59,
        E_JOULE = 60,
        E_KELVIN = 61,
        E_AMPERE = 62,
        E_GRAM = 63,
        E_STERADIAN = 64,
        E_MOLE = 65,
        E_LUMEN = 66,
        E_GRAY = 67,
        E_CANDELA = 68,
        E_FARAD = 69,
        E_RADIAN = 70,
        E_NEWTON = 71,
        E_METRE = 72,
        E_WEBER = 73,
        E_COULOMB = 74,
        // Preferred curve representations.
        E_PCURVE_S2 = 76,
        E_PCURVE_S1 = 77,
        E_CURVE_3D = 78,
        // Sign of a time-zone offset.
        E_AHEAD = 80,
        E_BEHIND = 81,
        // Trimming preferences.
        E_CARTESIAN = 82,
        E_PARAMETER = 83,
        E_UNSPECIFIED_TRIM = 84,
        // ".INVALID", without a trailing dot.
        E_INVALID = 85,
        // Surface sides.
        E_POSITIVE = 86,
        E_NEGATIVE = 87,
        E_BOTH = 88,
        // Colour and shading kinds.
        E_CONSTANT_COLOUR = 89,
        E_LINEAR_COLOUR = 90,
        E_CONSTANT_SHADING = 91,
        E_COLOUR_SHADING = 92,
        E_DOT_SHADING = 93,
        E_NORMAL_SHADING = 94
    };
    static constexpr int32_t kLastCode = 94;

    St_Enum(int32_t code = E_NONE) : m_value(codeValue(code)) {}

    Desc getEnum() const {
        return (m_value & 1u) ? E_NONE : static_cast<Desc>(static_cast<int32_t>(static_cast<uint32_t>(m_value >> 1)));
    }
    // Sets the code; an unknown literal the value kept is dropped.
    void setEnum(int32_t code) { m_value = codeValue(code); }

    // The unknown literal this value keeps (code 0 only), or null.
    const char* unknownLiteral() const {
        return (m_value & 1u) ? reinterpret_cast<const char*>(static_cast<uintptr_t>(m_value & ~uint64_t{1})) : nullptr;
    }

    // The code of the literal; 0 (with the literal kept in pool, see above)
    // when the table lacks it.
    static St_Enum fetchEnum(const Zr_String& text, St_EnumLiteralPool& pool) {
        return fetchEnum(text.c_str(), text.length(), pool);
    }
    static St_Enum fetchEnum(const char* text, size_t n, St_EnumLiteralPool& pool);
    // The code of the literal in the table alone, 0 when the table lacks it;
    // nothing is entered in the pool.
    static St_Enum fetchCode(const char* text, size_t n);
    // The literal of the value: the table's literal of its code, the unknown
    // literal it keeps, or " " (one blank).
    static const char* fetchString(const St_Enum& value);

private:
    static uint64_t codeValue(int32_t code) { return static_cast<uint64_t>(static_cast<uint32_t>(code)) << 1; }
    // A code shifted left by one, or the address of a pool's text (8-aligned)
    // with the low bit set.
    uint64_t m_value;
};

// Bounded intern pool of the literals the code table lacks. Ids start at 1;
// texts live as long as the pool. Slots are never reused or moved, so a text
// handed out stays valid.
class St_EnumLiteralPool {
public:
    static constexpr uint32_t kMaxTexts = 4096;
    static constexpr size_t kMaxLength = 256;

    explicit St_EnumLiteralPool(uint32_t capacity = kMaxTexts);
    ~St_EnumLiteralPool();
    St_EnumLiteralPool(const St_EnumLiteralPool&) = delete;
    St_EnumLiteralPool& operator=(const St_EnumLiteralPool&) = delete;

    // Id of the text [text, text+n), entered when new; 0 when the text is
    // longer than kMaxLength or the pool is full.
    uint32_t intern(const char* text, size_t n);
    // Text of an id, or null for 0 and ids never given.
    const char* text(uint32_t id) const;
    uint32_t size() const;
    uint32_t capacity() const { return m_capacity; }

private:
    struct Index;

    const uint32_t m_capacity;
    // Each text in words, so that its address is 8-aligned (St_Enum).
    std::unique_ptr<std::unique_ptr<uint64_t[]>[]> m_texts;
    std::unique_ptr<Index> m_index;
    uint32_t m_count = 0;
};
