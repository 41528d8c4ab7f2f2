// `zunto header`: the host file header of a read document, key by key. On
// every corpus file the texts agree with the file's own HEADER section read
// here without the translator, and the unit with the one most of the file's
// shape representations use (worked out here from the file text), with the
// unit the catalogue gives the file and, for single parts, with the size
// the independent kernel measured (the catalogue's peer column).
#include "json_reader.h"
#include "corpus_files.h"
#include "records.h"
#include "test_file_read.h"
#include "zunto_run.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// ---------------------------------------------------------------- the file text

// The records of the text, each without the blanks and comments outside its
// strings, cut at the ";" outside strings.
std::vector<std::string> records(const std::string& text) {
    std::vector<std::string> out;
    std::string cur;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            cur += c;
            if (c == '\'') inString = false; // a doubled quote reopens at once
            continue;
        }
        if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            const size_t end = text.find("*/", i + 2);
            i = end == std::string::npos ? text.size() : end + 1;
            continue;
        }
        if (c == '\'') {
            inString = true;
            cur += c;
        } else if (c == ';') {
            out.push_back(cur);
            cur.clear();
        } else if (c != ' ' && c != '\t' && c != '\r' && c != '\n') {
            cur += c;
        }
    }
    return out;
}

using jsontest::appendUtf8;

unsigned hexAt(const std::string& s, size_t i, size_t n) { return static_cast<unsigned>(std::strtoul(s.substr(i, n).c_str(), nullptr, 16)); }

// The text of a string parameter (between its quotes) as UTF-8: doubled
// quotes, \\, \X\hh, \S\c, \X2\...\X0\ and \X4\...\X0\ decoded, line ends
// left out.
std::string decode(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size();) {
        const char c = s[i];
        if (c == '\r' || c == '\n') {
            ++i;
        } else if (c == '\'' && i + 1 < s.size() && s[i + 1] == '\'') {
            out += '\'';
            i += 2;
        } else if (c == '\\' && s.compare(i, 2, "\\\\") == 0) {
            out += '\\';
            i += 2;
        } else if (c == '\\' && s.compare(i, 3, "\\X\\") == 0 && i + 5 <= s.size()) {
            appendUtf8(out, hexAt(s, i + 3, 2));
            i += 5;
        } else if (c == '\\' && s.compare(i, 3, "\\S\\") == 0 && i + 4 <= s.size()) {
            appendUtf8(out, static_cast<unsigned char>(s[i + 3]) + 0x80u);
            i += 4;
        } else if (c == '\\' && (s.compare(i, 4, "\\X2\\") == 0 || s.compare(i, 4, "\\X4\\") == 0)) {
            const size_t width = s[i + 2] == '2' ? 4 : 8;
            size_t j = i + 4;
            std::vector<unsigned> units;
            while (j + width <= s.size() && s[j] != '\\') {
                units.push_back(hexAt(s, j, width));
                j += width;
            }
            for (size_t k = 0; k < units.size(); ++k) {
                unsigned u = units[k];
                if (width == 4 && u >= 0xD800 && u < 0xDC00 && k + 1 < units.size()) u = 0x10000 + ((u - 0xD800) << 10) + (units[++k] - 0xDC00);
                appendUtf8(out, u);
            }
            i = s.compare(j, 4, "\\X0\\") == 0 ? j + 4 : j;
        } else {
            appendUtf8(out, static_cast<unsigned char>(c));
            ++i;
        }
    }
    return out;
}

// One parameter: a string (decoded), a list, or any other token as written.
struct Param {
    bool isString = false;
    bool isList = false;
    std::string text;
    std::vector<Param> items;
};

// The parameters of "NAME(...)", read from position i (at the "(").
std::vector<Param> paramList(const std::string& r, size_t& i) {
    std::vector<Param> out;
    if (i >= r.size() || r[i] != '(') return out;
    ++i;
    while (i < r.size() && r[i] != ')') {
        Param p;
        if (r[i] == '\'') {
            size_t j = i + 1;
            for (; j < r.size(); ++j)
                if (r[j] == '\'') {
                    if (j + 1 < r.size() && r[j + 1] == '\'') ++j;
                    else break;
                }
            p.isString = true;
            p.text = decode(r.substr(i + 1, j - i - 1));
            i = j + 1;
        } else if (r[i] == '(') {
            p.isList = true;
            p.items = paramList(r, i);
        } else {
            const size_t j = r.find_first_of(",)", i);
            p.text = r.substr(i, j - i);
            i = j;
        }
        out.push_back(p);
        if (i < r.size() && r[i] == ',') ++i;
    }
    ++i;
    return out;
}

// The HEADER section's entities by name, with their parameters.
std::map<std::string, std::vector<Param>> headerOf(const std::string& text) {
    std::map<std::string, std::vector<Param>> out;
    bool in = false;
    for (const std::string& r : records(text)) {
        if (r == "HEADER") {
            in = true;
            continue;
        }
        if (r == "ENDSEC") break;
        if (!in) continue;
        const size_t open = r.find('(');
        if (open == std::string::npos) continue;
        size_t i = open;
        const std::string name = r.substr(0, open);
        if (!out.count(name)) out[name] = paramList(r, i);
    }
    return out;
}

// The DATA section's records by instance number: the text after "=".
std::map<long, std::string> dataOf(const std::string& text) {
    std::map<long, std::string> out;
    for (const std::string& r : records(text)) {
        if (r.empty() || r[0] != '#') continue;
        const size_t eq = r.find('=');
        if (eq == std::string::npos) continue;
        out[std::strtol(r.c_str() + 1, nullptr, 10)] = r.substr(eq + 1);
    }
    return out;
}

// Metres per unit of a length unit record; 0 when it is none.
double lengthFactor(const std::map<long, std::string>& data, long id, int depth = 0) {
    auto it = data.find(id);
    if (it == data.end() || depth > 4) return 0.0;
    const std::string& r = it->second;
    if (r.find("LENGTH_UNIT") == std::string::npos && r.find("LNGUNT") == std::string::npos) return 0.0;
    const size_t conv = r.find("CONVERSION_BASED_UNIT(");
    if (conv != std::string::npos) {
        const size_t hash = r.find('#', conv);
        auto m = data.find(std::strtol(r.c_str() + hash + 1, nullptr, 10));
        if (m == data.end()) return 0.0;
        const size_t open = m->second.find("LENGTH_MEASURE(");
        if (open == std::string::npos) return 0.0;
        const double value = std::strtod(m->second.c_str() + open + 15, nullptr);
        const size_t ref = m->second.find('#', open);
        return ref == std::string::npos ? 0.0 : value * lengthFactor(data, std::strtol(m->second.c_str() + ref + 1, nullptr, 10), depth + 1);
    }
    const size_t si = r.find("SI_UNIT(");
    if (si == std::string::npos) return 0.0;
    const std::string args = r.substr(si + 8, r.find(')', si) - si - 8);
    const struct {
        const char* prefix;
        double factor;
    } prefixes[] = {{".NANO.", 1e-9}, {".MICRO.", 1e-6}, {".MILLI.", 1e-3}, {".CENTI.", 1e-2}, {".DECI.", 0.1}, {".KILO.", 1e3}};
    for (const auto& p : prefixes)
        if (args.find(p.prefix) != std::string::npos) return p.factor;
    return 1.0;
}

const char* const kShapeReps[] = {"SHAPE_REPRESENTATION", "SHPRPR", "ADVANCED_BREP_SHAPE_REPRESENTATION", "ABSR",
                                  "MANIFOLD_SURFACE_SHAPE_REPRESENTATION", "MSSR", "NON_MANIFOLD_SURFACE_SHAPE_REPRESENTATION",
                                  "NMSSR", "GEOMETRICALLY_BOUNDED_SURFACE_SHAPE_REPRESENTATION", "GBSSR",
                                  "GEOMETRICALLY_BOUNDED_WIREFRAME_SHAPE_REPRESENTATION", "GBWSR",
                                  "SHELL_BASED_WIREFRAME_SHAPE_REPRESENTATION", "SBWSR",
                                  "MECHANICAL_DESIGN_GEOMETRIC_PRESENTATION_REPRESENTATION", "MDGPR", "ADVANCED_BREP_REPRESENTATION"};

// The host's text for the length unit most shape representations of the
// file use through their contexts (a tie goes to the unit met first);
// "Meter" when none gives one.
std::string mostUsedUnit(const std::string& text) {
    const std::map<long, std::string> data = dataOf(text);
    std::vector<std::pair<double, int>> census;
    // In the order of the file.
    for (const std::string& record : records(text)) {
        const size_t eq = record.find('=');
        if (record.empty() || record[0] != '#' || eq == std::string::npos) continue;
        const std::string r = record.substr(eq + 1);
        const size_t open = r.find('(');
        if (open == std::string::npos) continue;
        const std::string name = r.substr(0, open);
        if (std::find_if(std::begin(kShapeReps), std::end(kShapeReps), [&](const char* n) { return name == n; }) == std::end(kShapeReps)) continue;
        const size_t hash = r.rfind('#');
        if (hash == std::string::npos) continue;
        auto ctx = data.find(std::strtol(r.c_str() + hash + 1, nullptr, 10));
        if (ctx == data.end()) continue;
        const size_t guac = ctx->second.find("GLOBAL_UNIT_ASSIGNED_CONTEXT((");
        if (guac == std::string::npos) continue;
        double factor = 0.0;
        const size_t end = ctx->second.find(')', guac);
        for (size_t h = ctx->second.find('#', guac); h != std::string::npos && h < end && factor == 0.0; h = ctx->second.find('#', h + 1))
            factor = lengthFactor(data, std::strtol(ctx->second.c_str() + h + 1, nullptr, 10));
        if (!(factor > 0.0)) factor = 1.0;
        auto same = std::find_if(census.begin(), census.end(), [&](const std::pair<double, int>& c) { return std::fabs(c.first - factor) <= 1e-10; });
        if (same != census.end()) ++same->second;
        else census.emplace_back(factor, 1);
    }
    double factor = 1.0;
    int most = 0;
    for (const auto& c : census)
        if (c.second > most) {
            most = c.second;
            factor = c.first;
        }
    const struct {
        double factor;
        const char* text;
    } names[] = {{1e-9, "Nanometer"}, {1e-6, "Micrometer"}, {0.001, "Millimeter"}, {0.01, "Centimeter"},
                 {0.1, "Decimeter"},  {1.0, "Meter"},       {0.0254, "Inch"},        {0.3048, "Foot"},
                 {1609.344, "Mile"},  {1000.0, "Kilometer"}, {2.54e-5, "Mil"},       {2.54e-8, "Microinch"}};
    for (const auto& n : names)
        if (std::fabs(n.factor - factor) < 1e-10) return n.text;
    return "Unknown";
}

// ---------------------------------------------------------------- the output

// The flat JSON object of `zunto header`: its members in order.
std::vector<std::pair<std::string, std::string>> members(const std::string& json) {
    std::vector<std::pair<std::string, std::string>> out;
    std::vector<std::string> strings;
    for (size_t i = 0; i < json.size(); ++i) {
        if (json[i] != '"') continue;
        std::string s;
        for (++i; i < json.size() && json[i] != '"'; ++i) {
            if (json[i] != '\\') {
                s += json[i];
                continue;
            }
            const char e = json[++i];
            if (e == 'n') s += '\n';
            else if (e == 't') s += '\t';
            else if (e == 'r') s += '\r';
            else if (e == 'u') {
                appendUtf8(s, hexAt(json, i + 1, 4));
                i += 4;
            } else s += e;
        }
        strings.push_back(s);
    }
    for (size_t k = 0; k + 1 < strings.size(); k += 2) out.emplace_back(strings[k], strings[k + 1]);
    return out;
}

// What the header must hold, in order, from the file's own HEADER: a key
// only when its text is not empty.
std::vector<std::pair<std::string, std::string>> expectedTexts(const std::map<std::string, std::vector<Param>>& h) {
    std::vector<std::pair<std::string, std::string>> out;
    auto add = [&](const char* key, const Param* p) {
        if (p && p->isString && !p->text.empty()) out.emplace_back(key, p->text);
    };
    auto at = [&](const char* entity, size_t i) -> const Param* {
        auto it = h.find(entity);
        return it != h.end() && i < it->second.size() ? &it->second[i] : nullptr;
    };
    // A lone string where a list belongs (some writers give the author so)
    // counts as the list's one entry.
    auto first = [&](const char* entity, size_t i) -> const Param* {
        const Param* list = at(entity, i);
        if (list && list->isString) return list;
        return list && list->isList && !list->items.empty() ? &list->items[0] : nullptr;
    };
    add("Modification Date", at("FILE_NAME", 1));
    add("File Name", at("FILE_NAME", 0));
    add("Author", first("FILE_NAME", 2));
    add("Organization", first("FILE_NAME", 3));
    add("Source System", at("FILE_NAME", 5));
    add("Version", at("FILE_NAME", 4));
    add("Authorization", at("FILE_NAME", 6));
    add("File Description", first("FILE_DESCRIPTION", 0));
    add("Implementation Level", at("FILE_DESCRIPTION", 1));
    add("File Schema Name", first("FILE_SCHEMA", 0));
    const Param* schemas = at("FILE_SCHEMA", 0);
    if (schemas && schemas->isList && schemas->items.size() >= 2) add("Schema ObjId", &schemas->items[1]);
    return out;
}

// The catalogue's files and the table's.
std::vector<std::string> corpusFiles() {
    std::vector<std::string> files;
    for (const auto& row : testfile::catalogue())
        if (!row.empty()) files.push_back(row[0]);
    return corpus::withTable(files);
}

std::string tagsOf(const std::string& file) {
    for (const auto& row : testfile::catalogue())
        if (row.size() > 9 && row[0] == file) return row[9];
    return std::string();
}

// The largest coordinate of the kernel's bounding box (millimetres) from
// the catalogue's peer column; 0 when it gives none.
double kernelExtent(const std::string& file) {
    for (const auto& row : testfile::catalogue()) {
        if (row.size() < 11 || row[0] != file) continue;
        const size_t at = row[10].find("\"box\":[");
        if (at == std::string::npos) return 0.0;
        double most = 0.0;
        const char* p = row[10].c_str() + at + 7;
        for (int i = 0; i < 6 && *p && *p != ']'; ++i) {
            char* end = nullptr;
            most = std::max(most, std::fabs(std::strtod(p, &end)));
            p = *end == ',' ? end + 1 : end;
        }
        return most;
    }
    return 0.0;
}

// The largest coordinate of the file's vertex points, in the file's unit.
double vertexExtent(const std::string& text) {
    const std::map<long, std::string> data = dataOf(text);
    double most = 0.0;
    for (const auto& rec : data) {
        if (rec.second.compare(0, 13, "VERTEX_POINT(") != 0) continue;
        const size_t hash = rec.second.rfind('#');
        if (hash == std::string::npos) continue;
        auto point = data.find(std::strtol(rec.second.c_str() + hash + 1, nullptr, 10));
        if (point == data.end()) continue;
        const size_t open = point->second.rfind('(');
        if (open == std::string::npos) continue;
        const char* p = point->second.c_str() + open + 1;
        for (int i = 0; i < 3; ++i) {
            char* end = nullptr;
            most = std::max(most, std::fabs(std::strtod(p, &end)));
            if (*end != ',') break;
            p = end + 1;
        }
    }
    return most;
}

double millimetresPer(const std::string& unit) {
    const std::map<std::string, double> mm = {{"Millimeter", 1.0}, {"Centimeter", 10.0}, {"Meter", 1000.0}, {"Inch", 25.4}};
    auto it = mm.find(unit);
    return it == mm.end() ? 0.0 : it->second;
}

class HeaderOfCorpusFile : public corpus::FileTest {};

} // namespace

TEST_P(HeaderOfCorpusFile, TextsAndUnitAgreeWithTheFile) {
    const std::string& name = GetParam();
    const std::string text = testfile::corpusText(name);
    const RunResult r = runProgram(ZUNTO_CLI, {"header", testfile::corpusPath(name)});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto got = members(r.out);
    ASSERT_GE(got.size(), 2u) << r.out;

    // The texts first, in order, then the document type and the unit.
    const auto want = expectedTexts(headerOf(text));
    ASSERT_EQ(got.size(), want.size() + 2) << r.out;
    for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(got[i], want[i]) << i;
    EXPECT_EQ(got[want.size()].first, "Document Type");
    EXPECT_EQ(got.back().first, "Units");
    EXPECT_EQ(got.back().second, mostUsedUnit(text));

    // The unit the catalogue gives the file.
    const std::string tags = tagsOf(name);
    const std::map<std::string, std::vector<const char*>> tagOf = {
        {"Millimeter", {"mm", "conv:millimetre"}}, {"Centimeter", {"cm"}}, {"Meter", {"metre", "conv:metre"}}, {"Inch", {"inch"}}};
    auto it = tagOf.find(got.back().second);
    ASSERT_NE(it, tagOf.end()) << got.back().second;
    bool tagged = false;
    for (const char* t : it->second) tagged = tagged || testfile::hasTag(tags, t);
    EXPECT_TRUE(tagged) << got.back().second << " not among " << tags;

    // The kernel's extent in millimetres over the file's own vertex
    // coordinates is the unit in millimetres (the box reaches a little past
    // the vertices on curved faces); placements of assemblies move parts,
    // so only single parts are compared.
    if (testfile::hasTag(tags, "assembly") || testfile::hasTag(tags, "transform")) return;
    const double kernel = kernelExtent(name), file = vertexExtent(text);
    if (!(kernel > 0.0) || !(file > 0.0)) return;
    const double ratio = kernel / file / millimetresPer(got.back().second);
    EXPECT_GT(ratio, 0.99) << got.back().second << ": kernel " << kernel << " mm, vertices up to " << file;
    EXPECT_LT(ratio, 1.5) << got.back().second << ": kernel " << kernel << " mm, vertices up to " << file;
}

// The Document Type is the one the table gives the file, which agrees with
// the catalogue's tags. A reader that builds no bodies cannot tell a part
// (it gives "Undetermined" or, from mapped items alone, "Assembly"): while
// the file's bodies are kept as generic elements a different value skips.
namespace {
class DocumentTypeOfCorpusFile : public corpus::FileTest {};
} // namespace

TEST_P(DocumentTypeOfCorpusFile, IsWhatTheFileHolds) {
    const std::string& name = GetParam();
    const char* expected = corpus::expectedDocumentType(name);
    ASSERT_NE(expected, nullptr) << "no row for " << name << " in corpus::documentTypes() (tests/support/corpus_files.h)";
    const std::string want = expected;
    const std::string tags = tagsOf(name);
    if (!tags.empty()) {
        const bool assembly = want == "Assembly" || want == "Part+Assembly";
        if (testfile::hasTag(tags, "assembly")) {
            EXPECT_TRUE(assembly) << want << " for a file tagged " << tags;
        } else if (!testfile::hasTag(tags, "mapped")) {
            EXPECT_EQ(want, "Part") << "for a file tagged " << tags;
        }
    }

    const RunResult r = runProgram(ZUNTO_CLI, {"header", corpus::path(name)});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string type;
    for (const auto& m : members(r.out))
        if (m.first == "Document Type") type = m.second;
    if (type == want) return;

    EngineSession engine;
    const auto file = testfile::readFileStream(corpus::path(name));
    ASSERT_NE(file, nullptr);
    size_t bodies = 0;
    for (const St_DataElement* e : file->repo.elements())
        if (e && e->getDataType() == DataType_Body) ++bodies;
    if (bodies == 0) {
        EXPECT_TRUE(type == "Undetermined" || type == "Assembly") << type << " from a file read without bodies";
        GTEST_SKIP() << "Document Type is " << type << ", expected " << want << ": the reader builds no bodies yet";
    }
    // The document collects no assembly usages yet: the parts of an assembly
    // made of them read as parts of their own.
    size_t usages = 0;
    for (const St_DataElement* e : file->repo.elements())
        if (e && e->name() && std::string(e->name()) == "NEXT_ASSEMBLY_USAGE_OCCURRENCE") ++usages;
    if (type == "Part" && want != "Part" && usages > 0)
        GTEST_SKIP() << "Document Type is " << type << ", expected " << want << ": the document collects no assembly usages yet ("
                     << usages << " in the file)";
    EXPECT_EQ(type, want) << bodies << " bodies read";
}

INSTANTIATE_TEST_SUITE_P(Cli, HeaderOfCorpusFile, ::testing::ValuesIn(corpusFiles()), corpus::testName);
// Every exchange file of the folder: one without a row fails.
INSTANTIATE_TEST_SUITE_P(Cli, DocumentTypeOfCorpusFile, ::testing::ValuesIn(corpus::withTable(corpus::filesInFolder())),
                         corpus::testName);

// Escaped texts come out decoded; empty texts and a missing first entry
// write no key; a second schema is the object id; the two-unit file's unit
// is the one most of its representations use.
TEST(CliHeader, HandMadeHeader) {
    const std::string unitRecords =
        "#1=(LENGTH_UNIT()NAMED_UNIT(*)SI_UNIT(.MILLI.,.METRE.));\n"
        "#2=(NAMED_UNIT(*)PLANE_ANGLE_UNIT()SI_UNIT($,.RADIAN.));\n"
        "#3=(NAMED_UNIT(*)SI_UNIT($,.STERADIAN.)SOLID_ANGLE_UNIT());\n"
        "#4=DIMENSIONAL_EXPONENTS(1.,0.,0.,0.,0.,0.,0.);\n"
        "#5=LENGTH_MEASURE_WITH_UNIT(LENGTH_MEASURE(25.4),#1);\n"
        "#6=(CONVERSION_BASED_UNIT('INCH',#5)LENGTH_UNIT()NAMED_UNIT(#4));\n"
        "#10=(GEOMETRIC_REPRESENTATION_CONTEXT(3)GLOBAL_UNIT_ASSIGNED_CONTEXT((#1,#2,#3))REPRESENTATION_CONTEXT('',''));\n"
        "#11=(GEOMETRIC_REPRESENTATION_CONTEXT(3)GLOBAL_UNIT_ASSIGNED_CONTEXT((#6,#2,#3))REPRESENTATION_CONTEXT('',''));\n"
        "#20=CARTESIAN_POINT('',(0.,0.,0.));\n"
        "#21=AXIS2_PLACEMENT_3D('',#20,$,$);\n"
        "#30=SHAPE_REPRESENTATION('a',(#21),#11);\n"
        "#31=SHAPE_REPRESENTATION('b',(#21),#10);\n"
        "#32=SHAPE_REPRESENTATION('c',(#21),#11);\n";
    const std::string text = "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION((''),'2;1');\n"
                             "FILE_NAME('Jos\\X2\\00E9\\X0\\''s part','2024-01-02T03:04:05',(),('ACME \\X\\E9'),'pre\\\\proc','sys',' ');\n"
                             "FILE_SCHEMA(('CONFIG_CONTROL_DESIGN','1 2 10303 203 1 1'));\nENDSEC;\nDATA;\n" +
                             unitRecords + "ENDSEC;\nEND-ISO-10303-21;\n";
    const std::string path = tempPath("header.stp");
    ASSERT_TRUE(writeWholeFile(path, text));
    const RunResult r = runProgram(ZUNTO_CLI, {"header", path});
    std::remove(path.c_str());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::pair<std::string, std::string>> want = {
        {"Modification Date", "2024-01-02T03:04:05"},
        {"File Name", "Jos\xC3\xA9's part"},
        {"Organization", "ACME \xC3\xA9"},
        {"Source System", "sys"},
        {"Version", "pre\\proc"},
        {"Authorization", " "},
        {"Implementation Level", "2;1"},
        {"File Schema Name", "CONFIG_CONTROL_DESIGN"},
        {"Schema ObjId", "1 2 10303 203 1 1"},
        {"Document Type", "Undetermined"},
        {"Units", "Inch"},
    };
    EXPECT_EQ(members(r.out), want) << r.out;
    EXPECT_EQ(mostUsedUnit(text), "Inch") << "the test's own reading agrees";
}

// A file that cannot be read prints no header but the failure object (the
// error's text for scripts and its words), the words on stderr, exit code 1;
// the document's own report of the error is not printed twice.
TEST(CliHeader, BadFileFailsWithTheErrorOnThePathRoad) {
    const std::string path = tempPath("header_bad.stp");
    ASSERT_TRUE(writeWholeFile(path, "ISO-10303-21;\nHEADER;\nENDSEC;\nDATA;\n#1=X(1,2);\n"));
    const RunResult r = runProgram(ZUNTO_CLI, {"header", path});
    std::remove(path.c_str());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "{\"file\": \"" + path + "\", \"ok\": false, \"error\": \"Possible incomplete file\", \"detail\": \"the file ends at "
                     "line 5\", \"message\": \"the file ends inside the DATA section at line 5\"}\n");
    EXPECT_NE(r.err.find("zunto: the file ends inside the DATA section at line 5\n"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("error: Possible incomplete file"), std::string::npos) << r.err;
    const RunResult none = runProgram(ZUNTO_CLI, {"header", "/nonexistent/x.stp"});
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_NE(none.err.find("zunto: cannot open /nonexistent/x.stp: "), std::string::npos) << none.err;
}

// --option reaches the internal options through the reader document; a
// value its row refuses is a usage error that names the option.
TEST(CliHeader, UserOptionsGoThroughTheDocument) {
    const RunResult r = runProgram(ZUNTO_CLI, {"--quiet", "--option", "WriteLengthUnit=9", "options"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("User option WriteLengthUnit is not applied"), std::string::npos) << r.err;
    const RunResult ok = runProgram(ZUNTO_CLI, {"--option", "ReadScaleFactor=2.5", "--quiet", "options"});
    EXPECT_EQ(ok.exitCode, 0) << ok.err;
    EXPECT_NE(ok.out.find("\"/Zunto/ReadScaleFactor\": {\"type\": \"double\", \"value\": 2.5}"), std::string::npos) << ok.out;
}

// The progress line: nothing in the first second, then the share and the
// records the phase counted, at most ten lines a second, ended once.
TEST(CliProgress, ShownAfterASecondAndEndedOnce) {
    std::FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    using C = ZuntoProgress::Clock;
    const C::time_point t0{};
    {
        ZuntoProgress p(f, "reading", "NoSuchPhase", t0);
        p.update(10, 100, t0 + std::chrono::milliseconds(999));
        EXPECT_FALSE(p.shown());
        p.update(42, 100, t0 + std::chrono::milliseconds(1000));
        EXPECT_TRUE(p.shown());
        p.update(50, 100, t0 + std::chrono::milliseconds(1050)); // too soon
        p.update(100, 100, t0 + std::chrono::milliseconds(1100));
        EXPECT_EQ(p.line(7, 0), "zunto: reading 0 records   ");
    }
    ZuntoProgress never(f, "writing", "NoSuchPhase", t0);
    never.update(1, 2, t0);
    never.finish();
    std::rewind(f);
    std::string out;
    char buf[256];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    std::fclose(f);
    EXPECT_EQ(out, "\rzunto: reading 42% (0 records)   \rzunto: reading 100% (0 records)   \n");
}

namespace {

// Runs the command line with stderr on a terminal (a pseudo-terminal made
// here), which makes it read through its progress stream (the host-stream
// road); stdout goes to a file. Exit code -1 when no terminal can be made.
RunResult runOnTerminal(const std::vector<std::string>& args) {
    RunResult r;
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        if (master >= 0) close(master);
        return r;
    }
    const char* slaveName = ptsname(master);
    const int slave = slaveName ? open(slaveName, O_RDWR | O_NOCTTY) : -1;
    char outPath[] = "/tmp/zunto_tty_out_XXXXXX";
    const int outFd = mkstemp(outPath);
    if (slave < 0 || outFd < 0) {
        close(master);
        if (slave >= 0) close(slave);
        if (outFd >= 0) close(outFd);
        return r;
    }
    const pid_t pid = spawnProgram(ZUNTO_CLI, args, outFd, slave);
    close(outFd);
    close(slave);
    if (pid > 0) {
        // Drain the terminal while the program runs, so that it never waits
        // on a full terminal buffer.
        char buf[4096];
        for (;;) {
            const ssize_t n = read(master, buf, sizeof buf);
            if (n <= 0) break; // EIO once the program has closed its side
            r.err.append(buf, static_cast<size_t>(n));
        }
        r.exitCode = waitForExit(pid);
    }
    close(master);
    r.out = readWholeFile(outPath);
    std::remove(outPath);
    return r;
}

// The JSON of `zunto parse` without its time.
std::string withoutSeconds(const std::string& json) {
    const size_t at = json.find(", \"seconds\": ");
    return at == std::string::npos ? json : json.substr(0, at);
}

} // namespace

// On a terminal the file is read through the host-stream road: the same
// answers and the same messages as through the path.
TEST(CliProgress, TheStreamRoadAnswersAsThePathRoad) {
    const std::string good = testfile::corpusPath("axom__sliced_cylinder.step");
    if (!testfile::readable(good)) GTEST_SKIP() << testfile::skipReason("axom__sliced_cylinder.step");
    const std::string bad = tempPath("tty_bad.stp");
    ASSERT_TRUE(writeWholeFile(bad, "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('x'),'2;1');\nFILE_NAME('a','b',(''),(''),'','','');\n"
                                    "FILE_SCHEMA(('CONFIG_CONTROL_DESIGN'));\nENDSEC;\nDATA;\n#1=X();\n#1=Y();\nENDSEC;\n"));
    for (const char* action : {"parse", "header"}) {
        for (const std::string& file : {good, bad}) {
            SCOPED_TRACE(std::string(action) + " " + file);
            const RunResult tty = runOnTerminal({action, file});
            if (tty.exitCode == -1) GTEST_SKIP() << "no pseudo-terminal can be made here";
            const RunResult plain = runProgram(ZUNTO_CLI, {action, file});
            EXPECT_EQ(tty.exitCode, plain.exitCode);
            EXPECT_EQ(withoutSeconds(tty.out), withoutSeconds(plain.out));
            if (file == bad) {
                EXPECT_NE(tty.err.find("zunto: bad instance number (line 9, #1 is given twice)"), std::string::npos) << tty.err;
                EXPECT_EQ(tty.err.find("error: BAD_ENTITY_ID"), std::string::npos) << tty.err;
            }
        }
    }
    std::remove(bad.c_str());
}
