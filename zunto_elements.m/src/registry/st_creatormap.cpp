/*
 * Finds the table entry of an entity key through an index worked out entirely at compile time.
 * makeIndex runs hashKey over kKeys and notes which entry owns each hash value, and the
 * static_asserts stop the build if two different keys collide. At run time findCreator applies the
 * same hashKey to the text it is given, goes to that one slot and confirms the candidate by
 * comparison. g_words runs parallel to kKeys, so one entry number serves both, and its creator
 * pointers are the only state here that can change while the program runs.
 */
#include "st_creatormap.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <utility>

namespace {

// Key texts in table order. A key that stands twice does so in adjacent
// entries.
constexpr const char* kKeys[St_CreatorMap::kEntryCount] = {
    "A2PL2D", "A2PL3D", "ABSR", "ADATA", "ADVANCED_BREP_REPRESENTATION", "ADVANCED_BREP_SHAPE_REPRESENTATION",
    "ADVANCED_FACE", "ADVFC", "APAOA", "APAPAS", "APGRAS", "APPLIED_APPROVAL_ASSIGNMENT",
    "APPLIED_DATE_AND_TIME_ASSIGNMENT", "APPLIED_GROUP_ASSIGNMENT",
    "APPLIED_PERSON_AND_ORGANIZATION_ASSIGNMENT", "APPLIED_SECURITY_CLASSIFICATION_ASSIGNMENT",
    "APPROXIMATION_TOLERANCE", "ASCA", "AX1PLC", "AXIS1_PLACEMENT", "AXIS2_PLACEMENT_2D", "AXIS2_PLACEMENT_3D",
    "BEZIER_CURVE", "BEZIER_SURFACE", "BNDCRV", "BOUNDARY_CURVE", "BREP_WITH_VOIDS", "BRWTVD", "BSCWK", "BSSWK",
    "BZRCRV", "BZRSRF", "B_SPLINE_CURVE_WITH_KNOTS", "B_SPLINE_SURFACE_WITH_KNOTS", "CARTESIAN_POINT",
    "CARTESIAN_TRANSFORMATION_OPERATOR_3D", "CCDSAP", "CC_DESIGN_APPROVAL",
    "CC_DESIGN_DATE_AND_TIME_ASSIGNMENT", "CC_DESIGN_PERSON_AND_ORGANIZATION_ASSIGNMENT",
    "CC_DESIGN_SECURITY_CLASSIFICATION", "CDDATA", "CDPAOA", "CDSC", "CDSR", "CIRCLE", "CLOSED_SHELL", "CLRRGB",
    "CLRSPC", "CLSSHL", "CMCRSG", "CNCSRF", "CNEDST", "CNFCST", "COLOUR", "COLOUR_RGB", "COLOUR_SPECIFICATION",
    "COMPOSITE_CURVE", "COMPOSITE_CURVE_SEGMENT", "CONICAL_SURFACE", "CONNECTED_EDGE_SET", "CONNECTED_FACE_SET",
    "CONTEXT_DEPENDENT_SHAPE_REPRESENTATION", "CRBNSR", "CRSTRN", "CRTPNT", "CRVRPL", "CRVSTY", "CTOPD",
    "CURVE", "CURVE_BOUNDED_SURFACE", "CURVE_REPLICA", "CURVE_STYLE", "CURVE_STYLE_RENDERING",
    "CYLINDRICAL_SURFACE", "CYLSRF", "DCMNT", "DCMTYP", "DEGENERATE_TOROIDAL_SURFACE", "DESIGN_CONTEXT",
    "DGTRSR", "DIMENSIONAL_EXPONENTS", "DIRECTION", "DMNEXP", "DOCUMENT", "DOCUMENT_TYPE", "DPDC", "DPDCF",
    "DRAUGHTING_MODEL", "DRAUGHTING_PRE_DEFINED_COLOUR", "DRAUGHTING_PRE_DEFINED_CURVE_FONT", "DRCTN", "DSGCNT",
    "EBWM", "EBWSR", "EDGCRV", "EDGE_BASED_WIREFRAME_MODEL", "EDGE_BASED_WIREFRAME_SHAPE_REPRESENTATION",
    "EDGE_CURVE", "EDGE_LOOP", "EDGLP", "ELLIPSE", "ELLPS", "FACETED_BREP", "FACETED_BREP_SHAPE_REPRESENTATION",
    "FACE_BASED_SURFACE_MODEL", "FACE_BOUND", "FACE_OUTER_BOUND", "FACE_SURFACE", "FASC", "FBSM", "FBSR",
    "FCBND", "FCOTBN", "FCSRF", "FCTBR", "FILE_DESCRIPTION", "FILE_NAME", "FILE_SCHEMA", "FILL_AREA_STYLE",
    "FILL_AREA_STYLE_COLOUR", "FLARST", "GBSSR", "GBWSR", "GEOMETRICALLY_BOUNDED_SURFACE_SHAPE_REPRESENTATION",
    "GEOMETRICALLY_BOUNDED_WIREFRAME_SHAPE_REPRESENTATION", "GEOMETRIC_CURVE_SET", "GEOMETRIC_SET", "GMCRST",
    "GMTST", "GROUP", "GROUP", "HYPERBOLA", "HYPRBL", "INTCRV", "INTERSECTION_CURVE", "ITDFTR",
    "ITEM_DEFINED_TRANSFORMATION", "LENGTH_MEASURE_WITH_UNIT", "LGHSRC", "LIGHT_SOURCE", "LINE", "LMWU",
    "MANIFOLD_SOLID_BREP", "MANIFOLD_SURFACE_SHAPE_REPRESENTATION", "MAPPED_ITEM", "MCHCNT", "MDGPR",
    "MECHANICAL_CONTEXT", "MECHANICAL_DESIGN_GEOMETRIC_PRESENTATION_REPRESENTATION", "MNSLBR", "MPPITM", "MSSR",
    "NAUO", "NEXT_ASSEMBLY_USAGE_OCCURRENCE", "NMSSR", "NON_MANIFOLD_SURFACE_SHAPE_REPRESENTATION",
    "OBJECT_ROLE", "OBJRL", "OFFSET_SURFACE", "OFFSRF", "OPEN_SHELL", "OPNSHL", "ORCLSH",
    "ORIENTED_CLOSED_SHELL", "ORIENTED_EDGE", "ORIENTED_FACE", "ORNEDG", "ORSI", "OTBNCR",
    "OUTER_BOUNDARY_CURVE", "OVER_RIDING_STYLED_ITEM", "PAMWU", "PARABOLA", "PDFWSS", "PDPS", "PDWAD", "PLANE",
    "PLANE_ANGLE_MEASURE_WITH_UNIT", "PLYLN", "PLYLP", "PNONCR", "PNONSR", "PNTRPL", "PNTSTY", "POINT_ON_CURVE",
    "POINT_ON_SURFACE", "POINT_REPLICA", "POINT_STYLE", "POLYLINE", "POLY_LOOP", "PRBL", "PRCTRL", "PRDCNT",
    "PRDCT", "PRDCTG", "PRDDFN", "PRDFCL", "PRDFCN", "PRDFCN", "PRDFFR", "PRDFIT", "PRDFMR", "PRDFSH",
    "PRESENTATION_LAYER_ASSIGNMENT", "PRESENTATION_STYLE_ASSIGNMENT", "PRE_DEFINED_COLOUR", "PRE_DEFINED_ITEM",
    "PRE_DEFINED_MARKER", "PRE_DEFINED_PRESENTATION_STYLE", "PRLYAS", "PRODUCT", "PRODUCT_CATEGORY",
    "PRODUCT_CATEGORY_RELATIONSHIP", "PRODUCT_CONTEXT", "PRODUCT_DEFINITION", "PRODUCT_DEFINITION_CONTEXT",
    "PRODUCT_DEFINITION_CONTEXT", "PRODUCT_DEFINITION_FORMATION",
    "PRODUCT_DEFINITION_FORMATION_WITH_SPECIFIED_SOURCE", "PRODUCT_DEFINITION_SHAPE",
    "PRODUCT_DEFINITION_WITH_ASSOCIATED_DOCUMENTS", "PRODUCT_RELATED_PRODUCT_CATEGORY", "PROPERTY_DEFINITION",
    "PRPC", "PRPDFN", "PRSTAS", "QSUNCR", "QSUNSR", "QUASI_UNIFORM_CURVE", "QUASI_UNIFORM_SURFACE", "RCCMSR",
    "RCTRSR", "RECTANGULAR_COMPOSITE_SURFACE", "RECTANGULAR_TRIMMED_SURFACE", "REPRESENTATION_MAP",
    "REPRESENTATION_RELATIONSHIP", "RLASS", "ROLE_ASSOCIATION", "RPRMP", "RPRRLT", "SBSM", "SBWM", "SBWSR",
    "SEAM_CURVE", "SEAM_CURVE", "SHAPE_ASPECT", "SHAPE_DEFINITION_REPRESENTATION", "SHAPE_REPRESENTATION",
    "SHAPE_REPRESENTATION_RELATIONSHIP", "SHDFRP", "SHELL_BASED_SURFACE_MODEL", "SHELL_BASED_WIREFRAME_MODEL",
    "SHELL_BASED_WIREFRAME_SHAPE_REPRESENTATION", "SHPASP", "SHPRPR", "SHRPRL", "SI_UNIT", "SL", "SMCRV",
    "SMCRV", "SPHERICAL_SURFACE", "SPHSRF", "SRFCRV", "SRFPTC", "SRFRPL", "SROFRV", "SRRNPR", "SRSDST",
    "SRSTBN", "SRSTRN", "SRSTSL", "SRSTUS", "SSCG", "SSFA", "SSPL", "SSRA", "SSRAD", "SSRADS", "SSSC", "STYITM",
    "STYLED_ITEM", "SUNT", "SURFACE_CURVE", "SURFACE_OF_LINEAR_EXTRUSION", "SURFACE_OF_REVOLUTION",
    "SURFACE_PATCH", "SURFACE_RENDERING_PROPERTIES", "SURFACE_REPLICA", "SURFACE_SIDE_STYLE",
    "SURFACE_STYLE_BOUNDARY", "SURFACE_STYLE_CONTROL_GRID", "SURFACE_STYLE_FILL_AREA",
    "SURFACE_STYLE_PARAMETER_LINE", "SURFACE_STYLE_REFLECTANCE_AMBIENT",
    "SURFACE_STYLE_REFLECTANCE_AMBIENT_DIFFUSE", "SURFACE_STYLE_REFLECTANCE_AMBIENT_DIFFUSE_SPECULAR",
    "SURFACE_STYLE_RENDERING", "SURFACE_STYLE_SEGMENTATION_CURVE", "SURFACE_STYLE_SILHOUETTE",
    "SURFACE_STYLE_USAGE", "SYMBOL_COLOUR", "SYMBOL_STYLE", "SYMCLR", "SYMSTY", "TEXT_STYLE",
    "TOROIDAL_SURFACE", "TRDSRF", "TRIMMED_CURVE", "TRMCRV", "TXTSTY", "UMWU", "UNCERTAINTY_MEASURE_WITH_UNIT",
    "UNFCRV", "UNFSRF", "UNIFORM_CURVE", "UNIFORM_SURFACE", "VECTOR", "VERTEX_LOOP", "VERTEX_POINT", "VRTLP",
    "VRTPNT", "WIRE_SHELL", "WIRSHL",
    // Parts of complex instances.
    "BNDCRcompound_data", "BNDSRFcompound_data", "BOUNDED_CURVEcompound_data", "BOUNDED_SURFACEcompound_data",
    "BSCWKcompound_data", "BSPCRcompound_data", "BSPSRcompound_data", "BSSWKcompound_data",
    "B_SPLINE_CURVEcompound_data", "B_SPLINE_CURVE_WITH_KNOTScompound_data", "B_SPLINE_SURFACEcompound_data",
    "B_SPLINE_SURFACE_WITH_KNOTScompound_data", "CNBSUNcompound_data", "CONVERSION_BASED_UNITcompound_data",
    "GCcompound_data", "GLOBAL_UNCERTAINTY_ASSIGNED_CONTEXTcompound_data",
    "GLOBAL_UNIT_ASSIGNED_CONTEXTcompound_data", "GUACcompound_data", "PLANE_ANGLE_UNITcompound_data",
    "PLANUNcompound_data", "RATIONAL_B_SPLINE_CURVEcompound_data", "RATIONAL_B_SPLINE_SURFACEcompound_data",
    "RBSCcompound_data", "RBSScompound_data", "REPRESENTATION_CONTEXTcompound_data",
    "REPRESENTATION_RELATIONSHIP_WITH_TRANSFORMATIONcompound_data", "RPRCNTcompound_data", "RRWTcompound_data",
    "SHAPE_REPRESENTATION_RELATIONSHIPcompound_data", "SHRPRLcompound_data", "SI_UNITcompound_data",
    "SRFCcompound_data", "SRFCRVcompound_data", "SUNTcompound_data", "SURFACEcompound_data",
    "SURFACE_CURVEcompound_data",
};

// Weight of each byte; 5527 for bytes that occur in no key, which puts the
// hash of any text holding one past the last slot.
constexpr uint32_t kNoKey = 5527;
// One number is both the weight of a foreign byte and the slot count, so a single such byte in the
// sum already gives at least 5527, which the h >= kSlots tests turn away before the index is read.
constexpr uint32_t kSlots = kNoKey;

// All bytes start at kNoKey and only the characters listed get a real weight. A new key with, say,
// a '4' among its hashed characters therefore fails the build until that character is given one.
constexpr std::array<uint16_t, 256> makeWeights() {
    std::array<uint16_t, 256> w{};
    for (uint16_t& v : w) v = kNoKey;
    const std::pair<char, uint16_t> given[] = {
        {'1', 0},   {'2', 10},  {'3', 15},  {'A', 0},   {'B', 165}, {'C', 35},  {'D', 80},  {'E', 0},
        {'F', 486}, {'G', 293}, {'H', 320}, {'I', 0},   {'J', 10},  {'K', 90},  {'L', 473}, {'M', 263},
        {'N', 467}, {'O', 153}, {'P', 310}, {'Q', 30},  {'R', 0},   {'S', 274}, {'T', 0},   {'U', 0},
        {'V', 420}, {'W', 150}, {'X', 45},  {'Y', 365}, {'Z', 60},  {'_', 0},   {'a', 0},   {'c', 0},
        {'d', 0},   {'m', 0},   {'n', 10},  {'o', 0},   {'p', 0},   {'t', 215}, {'u', 0},
    };
    for (const auto& g : given) w[static_cast<unsigned char>(g.first)] = g.second;
    return w;
}
constexpr std::array<uint16_t, 256> kWeights = makeWeights();

// n plus the weights of the last character and of the first thirty.
constexpr uint32_t hashKey(const char* key, uint32_t n) {
    // Needs n of at least 1, since it reads key[n - 1]. The cast keeps bytes from 0x80 up from
    // becoming negative indexes where char is signed. LINE gives 4 for its length, 0 for the last
    // E and 473 + 0 + 467 + 0 for its letters: 944.
    uint32_t h = n + kWeights[static_cast<unsigned char>(key[n - 1])];
    // Characters after the thirtieth, the last one apart, leave no trace in the hash, so only the
    // comparison in findCreator sees a difference there. SURFACE_STYLE_REFLECTANCE_AMBIENT and its
    // two longer forms agree in the first thirty and end in letters of weight 0; their lengths 33,
    // 41 and 50 alone keep their hashes apart.
    const uint32_t m = n < 30 ? n : 30;
    for (uint32_t i = 0; i < m; ++i) h += kWeights[static_cast<unsigned char>(key[i])];
    return h;
}

constexpr uint32_t textLength(const char* s) {
    uint32_t n = 0;
    while (s[n]) ++n;
    return n;
}

constexpr bool sameText(const char* a, const char* b) {
    while (*a && *a == *b) ++a, ++b;
    // True only if both texts ended together: for EDGE against EDGE_LOOP the loop stops at NUL and
    // '_', which differ.
    return *a == *b;
}

// Slot of each hash value: the entry with that hash, or -1.
struct Index {
    // Entry numbers run to 359, so int16_t holds them and leaves -1 free for an empty slot.
    int16_t entry[kSlots];
    // Lets a lookup compare lengths without scanning the key text; a byte is enough for the 60
    // allowed.
    uint8_t length[St_CreatorMap::kEntryCount];
    uint32_t minHash;
    uint32_t maxHash;
    uint32_t twins;
    bool sound; // keys in bounds, distinct keys on distinct hashes, twins adjacent
};

constexpr Index makeIndex() {
    Index x{};
    // Value initialization left zeros, and zero would name entry 0, A2PL2D, in slots that belong
    // to no key.
    for (int16_t& e : x.entry) e = -1;
    x.minHash = kSlots;
    x.sound = true;
    for (uint32_t i = 0; i < St_CreatorMap::kEntryCount; ++i) {
        // If kEntryCount exceeds the number of texts, the rest of kKeys is null, and reading
        // through null here is not a constant expression, so the build stops.
        const uint32_t n = textLength(kKeys[i]);
        x.length[i] = static_cast<uint8_t>(n);
        // Tested before hashing because hashKey reads the last character and so cannot take an
        // empty text.
        if (n < St_CreatorMap::kMinKeyLength || n > St_CreatorMap::kMaxKeyLength) {
            x.sound = false;
            continue;
        }
        const uint32_t h = hashKey(kKeys[i], n);
        if (h >= kSlots) {
            x.sound = false;
            continue;
        }
        if (h < x.minHash) x.minHash = h;
        if (h > x.maxHash) x.maxHash = h;
        // The first entry with a hash keeps the slot. A repeat is accepted only directly after it,
        // as with the two GROUP entries; a third copy would stand two places away and clears
        // sound, just as a different key with the same hash does.
        const int16_t taken = x.entry[h];
        if (taken < 0) {
            x.entry[h] = static_cast<int16_t>(i);
        } else if (sameText(kKeys[taken], kKeys[i]) && static_cast<uint32_t>(taken) + 1 == i) {
            ++x.twins; // the second of two adjacent equal entries is never yielded
        } else {
            x.sound = false;
        }
    }
    return x;
}
constexpr Index kIndex = makeIndex();
static_assert(kIndex.sound, "keyword table: keys out of bounds or sharing a hash value");
static_assert(kIndex.twins == 5, "keyword table: five keys stand twice");
// ADATA marks the lower end: 5 for its length plus 80 for the D makes 85. The upper end uses the
// last slot, so entry has no idle tail. New keys or weights that move either end need these
// numbers changed with them.
static_assert(kIndex.minHash == 85 && kIndex.maxHash == kSlots - 1, "keyword table: hash range");

template <size_t... I>
constexpr std::array<St_HashPair, sizeof...(I)> makeWords(std::index_sequence<I...>) {
    return {{St_HashPair{kKeys[I], nullptr}...}};
}

// Constant-initialized: complete before any registration runs.
std::array<St_HashPair, St_CreatorMap::kEntryCount> g_words =
    makeWords(std::make_index_sequence<St_CreatorMap::kEntryCount>{});

} // namespace

// Forwards to the function that filled kIndex; a separate run-time formula could send a lookup to
// another slot than the one chosen at build time.
uint32_t St_CreatorMap::hash(const char* key, uint32_t n) { return hashKey(key, n); }

St_HashPair* St_CreatorMap::findCreator(const char* key, uint32_t length) {
    // The limits are shifted by one for the NUL, so lengths 3 to 61 pass. Turning away 0 here also
    // keeps length - 1 from wrapping round to a huge count of characters to read.
    if (!key || length < kMinKeyLength + 1 || length > kMaxKeyLength + 1) return nullptr;
    const uint32_t n = length - 1;
    const uint32_t h = hash(key, n);
    // Taken for characters without a weight: "Line" contains i and e, each of which adds 5527.
    // Without this test the read of entry would run past its end.
    if (h >= kSlots) return nullptr;
    const int16_t e = kIndex.entry[h];
    if (e < 0) return nullptr;
    const char* text = kKeys[e];
    // The slot only names a candidate: "LNIE" also sums to 944 and lands on LINE, and the
    // comparison rejects it. Checking the length first keeps memcmp inside the stored text, and n
    // - 1 is at least 1 because shorter keys were refused above.
    if (kIndex.length[e] != n || key[0] != text[0] || std::memcmp(key + 1, text + 1, n - 1) != 0) return nullptr;
    // The entry is handed out writable, so a caller can set its creator and later lookups of the
    // key see it. For a key that stands twice this is the first entry; the second is reached only
    // by number.
    return &g_words[static_cast<size_t>(e)];
}

// Numbers from 360 up give null, so a walk over the table may stop at the count or at the first
// null.
St_HashPair* St_CreatorMap::entryAt(uint32_t i) { return i < kEntryCount ? &g_words[i] : nullptr; }
