// Reading exchange-file texts and corpus files for the tests: the text around
// a few records, the read header and repository with their warnings and
// errors, elements by instance number, the DATA section as written back,
// corpus paths and whole-file texts.
#pragma once

#include "TARVGeom.h"
#include "Zr_ErrMgr.h"
#include "st_header.h"
#include "st_reader.h"
#include "st_repository.h"
#include "st_system.h"
#include "st_writer.h"
#include "zunto_engine.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace testfile {

// The records with an empty header around them, all on one line.
inline std::string bareText(const std::string& records) {
    return "ISO-10303-21;HEADER;ENDSEC;DATA;" + records + "ENDSEC;END-ISO-10303-21;";
}

// The records with a full header naming the schema.
inline std::string exchangeText(const std::string& records, const char* schema = "CONFIG_CONTROL_DESIGN") {
    return "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('x'),'2;1');\nFILE_NAME('a','b',(''),(''),'','','');\n"
           "FILE_SCHEMA(('" +
           std::string(schema) + "'));\nENDSEC;\nDATA;\n" + records + "\nENDSEC;\nEND-ISO-10303-21;\n";
}

// The whole file; empty when it cannot be opened.
inline std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::string();
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The file can be opened for reading.
inline bool readable(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return static_cast<bool>(in);
}

inline std::string corpusPath(const std::string& name) { return std::string(ZUNTO_CORPUS_DIR) + "/" + name; }
inline std::string corpusText(const std::string& name) { return slurp(corpusPath(name)); }
// Why a test on the corpus file is skipped.
inline std::string skipReason(const std::string& name) { return "no corpus file " + corpusPath(name); }

// The rows of the corpus catalogue after its heading, split at the tabs;
// none when there is no catalogue.
inline std::vector<std::vector<std::string>> catalogue() {
    std::vector<std::vector<std::string>> rows;
    std::ifstream in(corpusPath("catalogue.tsv"));
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        std::vector<std::string> cells;
        std::stringstream ss(line);
        for (std::string cell; std::getline(ss, cell, '\t');) cells.push_back(cell);
        rows.push_back(cells);
    }
    return rows;
}

// The comma-separated tags hold the tag.
inline bool hasTag(const std::string& tags, const std::string& tag) {
    std::stringstream ss(tags);
    for (std::string t; std::getline(ss, t, ',');)
        if (t == tag) return true;
    return false;
}

// A read text: header, repository, the text, and what the read recorded.
struct Read {
    St_Header header;
    St_Repository repo;
    bool ok = false;
    std::string text;
    std::vector<std::string> warnings;
    std::vector<std::string> errors;

    St_DataElement* byId(int32_t id) const {
        for (St_DataElement* e : repo.elements())
            if (e && e->getID() == id) return e;
        return nullptr;
    }
    St_DataElement* at(int32_t id) const { return byId(id); }
    template <class T>
    T* as(int32_t id) const {
        return dynamic_cast<T*>(byId(id));
    }
    template <class T>
    std::vector<T*> all() const {
        std::vector<T*> out;
        for (St_DataElement* e : repo.elements())
            if (auto* t = dynamic_cast<T*>(e)) out.push_back(t);
        return out;
    }
};

// What a read does with the recorder.
enum class Recorder {
    Clear, // emptied before the read and after it
    Keep   // left as the read makes it
};

// Reads the text into r; the warnings and errors of the read are kept in r.
inline void readInto(const std::string& text, Read& r, Recorder recorder = Recorder::Clear) {
    r.text = text;
    if (recorder == Recorder::Clear) TARVRecorder::clear();
    TARVStringInputStream in(r.text.data(), r.text.size());
    {
        St_Reader reader(nullptr, &in, &r.header);
        r.ok = r.repo.readDataSection(&reader);
    }
    r.warnings = TARVRecorder::texts(TARVRecordKind::Warning);
    r.errors = TARVRecorder::texts(TARVRecordKind::Error);
    if (recorder == Recorder::Clear) TARVRecorder::clear();
}

inline std::unique_ptr<Read> readText(const std::string& text) {
    auto r = std::make_unique<Read>();
    readInto(text, *r);
    return r;
}

inline void readRecordsInto(const std::string& records, Read& r, const char* schema = "CONFIG_CONTROL_DESIGN") {
    readInto(exchangeText(records, schema), r);
}

inline std::unique_ptr<Read> readRecords(const std::string& records, const char* schema = "CONFIG_CONTROL_DESIGN") {
    return readText(exchangeText(records, schema));
}

// The file's text read; null when it cannot be opened.
inline std::unique_ptr<Read> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return nullptr;
    return readText(slurp(path));
}

// The file read through the reader's own file input; null when it cannot be
// opened.
inline std::unique_ptr<Read> readFileStream(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return nullptr;
    auto r = std::make_unique<Read>();
    TARVRecorder::clear();
    {
        St_Reader reader(nullptr, f, false, &r->header);
        r->ok = r->repo.readDataSection(&reader);
    }
    std::fclose(f);
    r->warnings = TARVRecorder::texts(TARVRecordKind::Warning);
    r->errors = TARVRecorder::texts(TARVRecordKind::Error);
    TARVRecorder::clear();
    return r;
}

// The warnings recorded since the last call (the recorder is emptied).
inline std::vector<std::string> takeWarnings() {
    std::vector<std::string> w = TARVRecorder::texts(TARVRecordKind::Warning);
    TARVRecorder::clear();
    return w;
}

// The records read with an empty header, the reader kept for its table of
// instances. The recorder is left as the read made it.
class Parsed {
public:
    explicit Parsed(const std::string& records) : text_(bareText(records)), in_(text_.data(), text_.size()), reader_(nullptr, &in_, &header_) {
        ok = repo_.readDataSection(&reader_);
    }
    // By the reader's table.
    St_DataElement* element(uint32_t n) { return reader_.getElement(n); }
    template <class T>
    T* get(uint32_t n) {
        return dynamic_cast<T*>(element(n));
    }
    // By the repository's elements.
    St_DataElement* byId(int32_t id) const {
        for (St_DataElement* e : repo_.elements())
            if (e && e->getID() == id) return e;
        return nullptr;
    }
    St_Repository& repo() { return repo_; }
    St_Header& header() { return header_; }
    bool ok = false;

private:
    std::string text_;
    TARVStringInputStream in_;
    St_Header header_;
    St_Reader reader_;
    St_Repository repo_;
};

// Records "#n = ENTITY (" in the text, counted without the reader.
inline size_t countRecords(const std::string& text, const std::string& entity) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    size_t count = 0;
    for (size_t at = text.find('='); at != std::string::npos; at = text.find('=', at + 1)) {
        size_t b = at;
        while (b > 0 && blank(text[b - 1])) --b;
        size_t digits = b;
        while (digits > 0 && text[digits - 1] >= '0' && text[digits - 1] <= '9') --digits;
        if (digits == b || digits == 0 || text[digits - 1] != '#') continue;
        size_t k = at + 1;
        while (k < text.size() && blank(text[k])) ++k;
        if (text.compare(k, entity.size(), entity) != 0) continue;
        k += entity.size();
        while (k < text.size() && blank(text[k])) ++k;
        if (k < text.size() && text[k] == '(') ++count;
    }
    return count;
}

// The whole exchange file written from the repository; *written tells
// whether the writer said it succeeded.
inline std::string writeText(St_Repository& repo, St_Header* header = nullptr, bool* written = nullptr) {
    TARVStringOutputStream out;
    {
        St_Writer w(nullptr, out);
        const bool ok = w.writeExchangeFile(repo, header, true);
        if (written) *written = ok;
    }
    return out.text();
}

// How the line ends of the DATA section come back.
enum class LineEnds {
    Keep,     // as written
    TrimLast, // without the last line end
    TrimAll,  // without the line ends at the end
    Strip     // without any line end
};

// The DATA section's records of an exchange-file text; empty when it has none.
inline std::string dataOf(const std::string& text, LineEnds ends) {
    size_t a = text.find("DATA;");
    const size_t b = text.rfind("ENDSEC;");
    if (a == std::string::npos || b == std::string::npos || b < a + 5) return std::string();
    a += 5;
    if (a < b && text[a] == '\n') ++a;
    std::string d = text.substr(a, b - a);
    switch (ends) {
    case LineEnds::Keep:
        break;
    case LineEnds::TrimLast:
        if (!d.empty() && d.back() == '\n') d.pop_back();
        break;
    case LineEnds::TrimAll:
        while (!d.empty() && d.back() == '\n') d.pop_back();
        break;
    case LineEnds::Strip: {
        std::string s;
        for (char c : d)
            if (c != '\n' && c != '\r') s += c;
        d = s;
        break;
    }
    }
    return d;
}

// The records written back, one a line.
inline std::string writtenRecords(St_Repository& repo, St_Header* header = nullptr) {
    return dataOf(writeText(repo, header), LineEnds::TrimAll);
}

// The records written back (with an empty header) without line breaks; the
// write must succeed.
inline std::string dataSection(St_Repository& repo) {
    St_Header header;
    bool written = false;
    const std::string text = writeText(repo, &header, &written);
    EXPECT_TRUE(written);
    return dataOf(text, LineEnds::Strip);
}

// A recorded warning holds both texts.
inline bool anyWarningHas(const std::string& a, const std::string& b) {
    for (const std::string& w : TARVRecorder::texts(TARVRecordKind::Warning))
        if (w.find(a) != std::string::npos && w.find(b) != std::string::npos) return true;
    return false;
}

// One of the warnings holds the text.
inline bool anyWarningHas(const std::vector<std::string>& warnings, const std::string& text) {
    for (const std::string& w : warnings)
        if (w.find(text) != std::string::npos) return true;
    return false;
}

inline double distance(const TARVPoint3D& a, const TARVPoint3D& b) { return (a - b).Length(); }

// Within tol, relative to the expected point's size when above 1.
inline ::testing::AssertionResult near(const TARVPoint3D& got, const TARVPoint3D& want, double tol = 1e-12) {
    const double scale = want.Length() > 1.0 ? want.Length() : 1.0;
    if (TARVPoint::Distance(got, want) <= tol * scale) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << got.x() << ", " << got.y() << ", " << got.z() << ") instead of (" << want.x()
                                         << ", " << want.y() << ", " << want.z() << ")";
}

// A whole AP214 file of one part whose shape representation (of the given
// entity, in a millimetre context) holds the items (references, "#1,#2")
// and a placement, after the given records (numbered below #800000).
inline std::string shapeFile(const std::string& records, const std::string& representation, const std::string& items) {
    return "ISO-10303-21;HEADER;FILE_DESCRIPTION((''),'2;1');FILE_NAME('shape','2026-12-29T00:00:00',(''),(''),'','','');"
           "FILE_SCHEMA(('AUTOMOTIVE_DESIGN { 1 0 10303 214 1 1 1 1 }'));ENDSEC;DATA;" +
           records +
           "#800001=APPLICATION_CONTEXT('automotive_design');#800002=PRODUCT_CONTEXT('',#800001,'mechanical');"
           "#800003=PRODUCT('c','c','',(#800002));#800004=PRODUCT_DEFINITION_FORMATION('','',#800003);"
           "#800005=PRODUCT_DEFINITION_CONTEXT('part definition',#800001,'design');"
           "#800006=PRODUCT_DEFINITION('design','',#800004,#800005);#800007=PRODUCT_DEFINITION_SHAPE('','',#800006);"
           "#800008=SHAPE_DEFINITION_REPRESENTATION(#800007,#800009);"
           "#800009=" + representation + "('',(" + items + ",#800020),#800030);"
           "#800020=AXIS2_PLACEMENT_3D('',#800021,$,$);#800021=CARTESIAN_POINT('',(0.,0.,0.));"
           "#800030=(GEOMETRIC_REPRESENTATION_CONTEXT(3)GLOBAL_UNCERTAINTY_ASSIGNED_CONTEXT((#800034))"
           "GLOBAL_UNIT_ASSIGNED_CONTEXT((#800031,#800032,#800033))REPRESENTATION_CONTEXT('',''));"
           "#800031=(LENGTH_UNIT()NAMED_UNIT(*)SI_UNIT(.MILLI.,.METRE.));"
           "#800032=(NAMED_UNIT(*)PLANE_ANGLE_UNIT()SI_UNIT($,.RADIAN.));"
           "#800033=(NAMED_UNIT(*)SI_UNIT($,.STERADIAN.)SOLID_ANGLE_UNIT());"
           "#800034=UNCERTAINTY_MEASURE_WITH_UNIT(LENGTH_MEASURE(1.E-07),#800031,'distance_accuracy_value','');"
           "ENDSEC;END-ISO-10303-21;";
}

// The engine started, the recorder emptied and the unit data put back for
// each test.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override { TARVRecorder::clear(); }
    void TearDown() override {
        St_System::unitData = saved_;
        TARVRecorder::clear();
    }
    EngineSession engine;
    const St_UnitData saved_ = St_System::unitData;
};

} // namespace testfile
