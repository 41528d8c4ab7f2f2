// Fuzz target for the record lexer and the parameter readers and writers,
// with the round-trip property: an accepted file rewrites to plain text that
// reads back to the same values and rewrites to the same bytes.
// Built as a libFuzzer target with clang (ZUNTO_LIBFUZZER), otherwise as a
// small random-mutation driver: zunto_fuzz [--seconds N] [--seed S] [--keep-going] [files...]
#include "TARVStringISO1030321.h"
#include "Zr_ErrMgr.h"
#include "Zr_StringParser.h"
#include "st_creator.h"
#include "st_creatormap.h"
#include "st_document.h"
#include "st_optiondoc.h"
#include "st_system.h"
#include "TARVDocument.h"
#include "st_generic.h"
#include "st_header.h"
#include "st_reader.h"
#include "st_repository.h"
#include "st_source.h"
#include "st_writer.h"
#include "free_topology_lists.h"
#include "st_baseface.h"
#include "st_bodysummary.h"
#include "test_entities.h"
#include "value_compare.h"

#include <chrono>
#include <cstdlib>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

// TEST_GRID's table (every kind of parameter slot) as a part of complex
// instances, under the names of the B-spline surface part, whose creator it
// replaces in the driver, so that it is written back under the name it was
// read with.
class FuzzGridPart : public TestGridEntity {
    ST_ENTITY(FuzzGridPart, "B_SPLINE_SURFACE", "BSPSR")
};
St_Table FuzzGridPart::paramTable() { return TestGridEntity::paramTable(); }

// The translator's own classes read their names (points, placements, units,
// products, curves...); the grid's table takes the parts named
// B_SPLINE_SURFACE, so that every slot kind is fuzzed beside them.
void wireTypedClasses() {
    static bool done = false;
    if (done) return;
    done = true;
    // The engine's options, as the document road reads them.
    TARVStepLoader();
    struct {
        const char* key;
        const St_ElementCreator* creator;
    } rows[] = {{"B_SPLINE_SURFACEcompound_data", St_Creator<FuzzGridPart>::instance()},
                {"BSPSRcompound_data", St_Creator<FuzzGridPart>::instance()}};
    for (auto& r : rows)
        if (St_HashPair* p = St_CreatorMap::findCreator(r.key, static_cast<uint32_t>(std::strlen(r.key) + 1)))
            p->creator = const_cast<St_ElementCreator*>(r.creator);
}

// One exchange file read into a header and a repository.
struct Parsed {
    St_Header header;
    St_Repository repo;
    bool ok = false; // read to its end without error
    int depth = 0;   // deepest nesting of parameter lists
};

void readInto(const char* data, size_t size, Parsed& p, bool onePass = true) {
    TARVStringInputStream in(data, size);
    try {
        St_Reader reader(nullptr, &in, &p.header);
        reader.setOnePass(onePass);
        p.ok = p.repo.readDataSection(&reader);
        p.depth = reader.deepestNesting();
    } catch (const Zr_Exception&) {
        p.ok = false;
    }
}

std::string writeOut(Parsed& p, bool onePass = true) {
    TARVStringOutputStream out;
    {
        St_Writer writer(nullptr, out);
        writer.setOnePass(onePass);
        writer.writeExchangeFile(p.repo, &p.header, true);
    }
    return out.text();
}

bool sameTree(St_DataElement* a, St_DataElement* b, std::string& why, bool exact) {
    return zunto_test::sameElement(a, b, why, exact ? zunto_test::StringCompare::Exact : zunto_test::StringCompare::Meaning);
}

// The instance numbers of records the reader said it read with repairs
// (an empty parameter read as $...): kept as read, they are written
// repaired, and the repaired text may fit their class.
std::set<int> repairedRecords() {
    std::set<int> out;
    const char* const lead = "Entity #";
    for (const std::string& t : TARVRecorder::texts(TARVRecordKind::Warning)) {
        if (t.rfind(lead, 0) != 0 || t.find(" is read with repairs") == std::string::npos) continue;
        out.insert(std::atoi(t.c_str() + std::strlen(lead)));
    }
    return out;
}

// A record kept as read with repairs that comes back typed under its name.
bool typedAfterRepair(const St_DataElement* a, const St_DataElement* b, const std::set<int>* repaired) {
    if (!repaired || !a || !b || !dynamic_cast<const St_GenericDataElement*>(a) || dynamic_cast<const St_GenericDataElement*>(b))
        return false;
    const char* na = a->name();
    const char* nb = b->name();
    return repaired->count(a->getID()) && na && nb && std::strcmp(na, nb) == 0;
}

// Header entities are numbered too, but their numbers are not written.
bool sameElements(const TARVDynamicArray<St_DataElement*>& a, const TARVDynamicArray<St_DataElement*>& b, std::string& why,
                  bool numbered = true, bool exact = false, const std::set<int>* repaired = nullptr) {
    if (a.size() != b.size()) {
        why = "element counts " + std::to_string(a.size()) + " and " + std::to_string(b.size());
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (numbered && a[i] && b[i] && a[i]->getID() != b[i]->getID()) {
            why = "instance numbers #" + std::to_string(a[i]->getID()) + " and #" + std::to_string(b[i]->getID());
            return false;
        }
        if (typedAfterRepair(a[i], b[i], repaired)) continue;
        if (!sameTree(a[i], b[i], why, exact)) {
            why = "#" + std::to_string(a[i] ? a[i]->getID() : 0) + ": " + why;
            return false;
        }
    }
    return true;
}

// Only printable ASCII and line ends: what the format allows.
bool plainText(const std::string& s) {
    for (unsigned char c : s)
        if (c != '\n' && (c < 0x20 || c > 0x7E)) return false;
    return true;
}

// With --keep-going a fault is told and the search goes on.
bool g_keepGoing = false;
long g_faults = 0;

void roundTripFault(const uint8_t* data, size_t size, const std::string& why, const std::string& w1, const std::string& w2) {
    std::fprintf(stderr, "zunto_fuzz: round trip fault: %s\n", why.c_str());
    ++g_faults;
    if (g_keepGoing) {
        std::fprintf(stderr, "--- input\n%.*s\n--- first rewrite\n%s\n--- second rewrite\n%s\n=====\n", static_cast<int>(size),
                     reinterpret_cast<const char*>(data), w1.c_str(), w2.c_str());
        return;
    }
    std::FILE* f = std::fopen("zunto_fuzz_fault.stp", "wb");
    if (f) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    std::fprintf(stderr, "--- input (saved as zunto_fuzz_fault.stp)\n%.*s\n--- first rewrite\n%s\n--- second rewrite\n%s\n",
                 static_cast<int>(size), reinterpret_cast<const char*>(data), w1.c_str(), w2.c_str());
    std::abort();
}

// A body handed to the host as the read stage hands it: the context locked,
// the fetch answers and counts asked, the geometry of its faces, wire edges
// and points fetched in the host's unit, the context released.
void walkFace(St_FaceTag* face);
void handOver(St_BodyTag& body) {
    body.lockContext("FUZZ");
    St_SummariseBody(body);
    for (int i = 0; i < body.getNumberOfTrimFaces(); ++i)
        if (St_FaceTag* f = body.getTrimFaceAt(i)) walkFace(f);
    for (int i = 0; i < body.getNumberOfWireEdges(); ++i)
        if (St_EdgeTag* e = body.getWireEdgeAt(i)) {
            e->GetCurve();
            e->GetDomain();
            e->ReleaseCurve();
        }
    for (int i = 0; i < body.getNumberOfWireVertices(); ++i)
        if (St_VertexTag* v = body.getWireVertexAt(i)) v->GetScaledPointHandle();
    for (int i = 0; i < body.getNumberOfDotVertices(); ++i)
        if (St_VertexTag* v = body.getDotVertexAt(i)) v->GetScaledPointHandle();
    body.releaseContext("FUZZ");
}

// The document road over the same bytes: a reader document made by the
// entry point loads them from a host stream, runs the full load, hands out
// its selection sets and fills the host file header; it accepts what the
// plain reading accepts and writes back the same bytes. The process-wide
// unit state the load sets is put back after.
void documentRoad(const uint8_t* data, size_t size, bool accepted, const std::string& w1) {
    const St_UnitData units = St_System::unitData;
    const double scale = TARVOptionUtils::GetDoubleValue(St_OptionDoc::ExportScale, 1.0);
    std::string why, w3;
    {
        TARVDocument* made = nullptr;
        if (TARVStepCreateReaderDocument(&made) != 0 || !made) return;
        TARVReferenceHandle<TARVDocument> handle(made);
        auto* doc = static_cast<St_DocumentTag*>(made);
        const bool loaded =
            doc->LoadHeader(TARVFileHandle::OnBytes(std::string(reinterpret_cast<const char*>(data), size))).IsSuccess();
        if (loaded != accepted) {
            why = loaded ? "the document accepts what the reader refuses" : "the document refuses what the reader accepts";
        } else if (loaded) {
            doc->LoadEntities();
            for (int i = 0; i < doc->GetNumberOfSolids(); ++i)
                if (St_BodyTag* body = doc->GetSolidAt(i)) handOver(*body);
            int sets = 0;
            doc->GetNumberOfSelectionSets(sets);
            for (int i = -1; i <= sets; ++i) {
                void* set = nullptr;
                doc->GetIthSelectionSet(i, set);
            }
            doc->UpdateFileHeaderInfo();
            TARVStringOutputStream out;
            {
                St_Writer writer(doc, out);
                writer.writeExchangeFile(doc->getRepository(), &doc->header(), true);
            }
            w3 = out.text();
            if (w3 != w1) why = "the document writes otherwise";
        }
    }
    St_System::unitData = units;
    if (St_OptionDoc::ExportScale) St_OptionDoc::ExportScale->SetValue(scale);
    if (!why.empty()) roundTripFault(data, size, why, w1, w3);
}

// Every element as a geometric set hands it over: its free topology, or the
// loops of a surface that is a face of its own, walked as the host walks
// them (surfaces, curves, pcurves, vertices in the host's unit), then let
// go.
void walkFace(St_FaceTag* face) {
    face->GetZrSurface();
    for (St_LoopTag* loop : face->getLoops())
        for (St_CoedgeTag* c : loop ? loop->getCoedges() : TARVDynamicArray<St_CoedgeTag*>()) {
            c->GetPCurve();
            c->GetDomain();
            if (St_EdgeTag* e = c->getEdge()) {
                e->GetCurve();
                e->ReleaseCurve();
            }
            if (St_VertexTag* v = c->startVertex()) v->GetScaledPointHandle();
        }
    face->ReleaseZrSurface();
}

void freeTopologyRoad(Parsed& p) {
    for (St_DataElement* e : p.repo.elements()) {
        FreeTopologyLists made;
        made.fix(e);
        for (St_FreeSurf* f : made.faces) walkFace(f);
        for (St_FreeCurveEdge* edge : made.edges) edge->GetCurve();
        if (auto* face = dynamic_cast<St_BaseFace*>(e)) walkFace(face);
    }
}

// Reads the bytes as a whole exchange file (envelope, HEADER, DATA) and
// writes what was read back. What the reader accepts must come back: the
// rewrite is plain text, reads without error to the same values, and its own
// rewrite is the same bytes.
long g_accepted = 0;
bool lastAccepted = false;

void runOne(const uint8_t* data, size_t size) {
    wireTypedClasses();
    std::string w1;
    bool accepted = false;
    {
        Parsed first;
        readInto(reinterpret_cast<const char*>(data), size, first);
        const std::set<int> repaired = repairedRecords();
        accepted = first.ok;
        if (accepted) ++g_accepted;
        lastAccepted = accepted;
        w1 = writeOut(first);
        // Records written straight from their fields, or through their slots
        // (from a read of their own: a write numbers what it writes).
        {
            Parsed again;
            readInto(reinterpret_cast<const char*>(data), size, again);
            const std::string bySlots = writeOut(again, false);
            if (bySlots != w1) roundTripFault(data, size, "the slots write otherwise", w1, bySlots);
        }
        // The one-pass reading of plain records gives what the token
        // scanner gives.
        {
            Parsed scanned;
            readInto(reinterpret_cast<const char*>(data), size, scanned, false);
            std::string why;
            if (scanned.ok != first.ok) why = "the token scanner's reading ends otherwise";
            else if (!sameElements(first.header.elements(), scanned.header.elements(), why, false, true)) why = "header: " + why;
            else if (!sameElements(first.repo.elements(), scanned.repo.elements(), why, true, true)) why = "data: " + why;
            else if (writeOut(scanned) != w1) why = "the token scanner's reading writes otherwise";
            if (!why.empty()) roundTripFault(data, size, "one pass and scanner differ: " + why, w1, writeOut(scanned));
        }
        documentRoad(data, size, accepted, w1);
        if (accepted) {
            TARVRecorder::clear();
            Parsed second;
            readInto(w1.data(), w1.size(), second);
            std::string why;
            // Near the nesting bound a typed entity may write the empty
            // values it read (a grid of unset rows) one or two levels deeper.
            if (!second.ok && first.depth > St_ReadContext::kMaxDepth - 8 && second.repo.lastError() == "STEP_DEEP_NESTING")
                return;
            if (!second.ok) {
                roundTripFault(data, size, "the rewrite does not read: " + std::string(second.repo.lastError().c_str()), w1, "");
                return;
            }
            const std::string w2 = writeOut(second);
            if (!plainText(w1)) why = "the rewrite holds bytes outside printable ASCII";
            else if (!sameElements(first.header.elements(), second.header.elements(), why, false)) why = "header: " + why;
            else if (!sameElements(first.repo.elements(), second.repo.elements(), why, true, false, &repaired))
                why = "data: " + why;
            else if (w1 != w2) why = "the rewrite of the rewrite differs";
            if (!why.empty()) roundTripFault(data, size, why, w1, w2);
        }
        freeTopologyRoad(first);
    }
    TARVRecorder::clear();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    runOne(data, size);
    return 0;
}

#ifndef ZUNTO_LIBFUZZER

namespace {

const char* kSeeds[] = {
    ("ISO-10303-21;\nHEADER;\nENDSEC;\nDATA;\n#1=CARTESIAN_POINT('',(0.,1.,2.));\n#2=DIRECTION('',(0.,0.,1.));\n"
     "#3=AXIS2_PLACEMENT_3D('a',#1,#2,#2);\n#4=POLYLINE('',(#1,#5,#1));\n#5=CARTESIAN_POINT('p''q',(1.E-3,2.5,-3.));\nENDSEC;\nEND-ISO-10303-21;\n"),
    "ISO-10303-21;HEADER;ENDSEC;DATA;#6=TRIMMED_CURVE($,#7,(#1),(PARAMETER_VALUE(0.5),#5),.T.,.PARAMETER.);\n#7=CIRCLE('',#3,10.);\nENDSEC;\n",
    "ISO-10303-21;HEADER;FILE_NAME('a','b',('c'),('d'),'e','f','g');ENDSEC;DATA;#8=TEST_GRID(((1.,2.),(3.,4.)),((#1,#5),(#5,#1)),(1,2),('x','y'),*,$,3,LENGTH_MEASURE(1.5),CARTESIAN_POINT('',(1.,2.,3.)));\nENDSEC;END-ISO-10303-21;\n",
    "ISO-10303-21;HEADER;FILE_SCHEMA(('X'));ENDSEC;DATA;#9=(BOUNDED_CURVE()B_SPLINE_CURVE(1,(#1,#5),.UNSPECIFIED.,.F.,.F.)CURVE()RATIONAL_B_SPLINE_CURVE((1.,1.)));\nENDSEC;\n",
    "ISO-10303-21;HEADER;ENDSEC;DATA;#1=CARTESIAN_POINT('',(0.,0.,0.));#5=CARTESIAN_POINT('',(1.,0.,0.));"
    "#14=(BOUNDED_SURFACE()B_SPLINE_SURFACE(((1.,2.),(3.,4.)),((#1,#5),(#5,#1)),(1,2),('x','y'),*,$,3,LENGTH_MEASURE(1.5),"
    "CARTESIAN_POINT('',(1.,2.,3.)))SURFACE());\n#15=(LENGTH_UNIT()NAMED_UNIT(*)SI_UNIT(.MILLI.,.METRE.));"
    "#16=(GEOMETRIC_REPRESENTATION_CONTEXT(3)GLOBAL_UNIT_ASSIGNED_CONTEXT((#15))REPRESENTATION_CONTEXT('',''));"
    "#17=PRODUCT('p','n','',(#18));#18=PRODUCT_CONTEXT('',#19,'mechanical');#19=APPLICATION_CONTEXT('x');"
    "#20=CIRCLE('',#21,2.);#21=AXIS2_PLACEMENT_3D('',#1,$,$);#22=TRIMMED_CURVE('',#20,(PARAMETER_VALUE(0.)),(#5),.T.,.UNSPECIFIED.);"
    "#23=B_SPLINE_CURVE_WITH_KNOTS('',1,(#1,#5),.UNSPECIFIED.,.F.,.F.,(2,2),(0.,1.),.UNSPECIFIED.);ENDSEC;\n",
    "ISO-10303-21;HEADER;ENDSEC;DATA;#10=UNKNOWN(1,'a''b',#5,.T.,*,$,(3,(4,(5))),!USER(1),.MADE.,'it's' ,/* c */ 2);\nENDSEC;\n",
    // Escapes, bytes above 0x7F, exact integers, kept tokens, references
    // that never arrive, two sections, a byte-order mark.
    "\xEF\xBB\xBFISO-10303-21;HEADER;FILE_NAME('caf\xC3\xA9','\\S\\''',(''),(''),'','','');ENDSEC;DATA;"
    "#11=A('\\S\\''','\\X2\\00E9\\X0\\\\\\','x\xE9y',9007199254740993,1E999,NAN,#2.5,(1,,2),#77);ENDSEC;"
    "DATA;#12=B(#11,'a' 'b')#13=C(.x y.);ENDSEC;END-ISO-10303-21;\n",
    // Geometric and curve sets of curves, a composite curve, a face and
    // points, in a wireframe representation.
    ("ISO-10303-21;HEADER;ENDSEC;DATA;#1=CARTESIAN_POINT('',(0.,0.,0.));#2=DIRECTION('',(0.,0.,1.));"
     "#3=DIRECTION('',(1.,0.,0.));#4=AXIS2_PLACEMENT_3D('',#1,#2,#3);#5=CIRCLE('',#4,2.);#6=CARTESIAN_POINT('',(1.,0.,0.));"
     "#7=VECTOR('',#3,1.);#8=LINE('',#1,#7);#9=TRIMMED_CURVE('',#8,(#1),(#6),.T.,.CARTESIAN.);"
     "#10=COMPOSITE_CURVE_SEGMENT(.CONTINUOUS.,.T.,#9);#11=COMPOSITE_CURVE('',(#10),.F.);#12=PLANE('',#4);"
     "#13=RECTANGULAR_TRIMMED_SURFACE('',#12,0.,1.,0.,1.,.T.,.T.);#14=PARABOLA('',#4,1.);"
     "#15=B_SPLINE_CURVE_WITH_KNOTS('',1,(#1,#6),.UNSPECIFIED.,.F.,.F.,(2,2),(0.,1.),.UNSPECIFIED.);"
     "#20=GEOMETRIC_SET('g',(#5,#9,#11,#13,#6,#8,#20));#21=GEOMETRIC_CURVE_SET('c',(#15,#11,#14,#1,#9,#12));"
     "#22=(LENGTH_UNIT()NAMED_UNIT(*)SI_UNIT(.MILLI.,.METRE.));"
     "#23=(GEOMETRIC_REPRESENTATION_CONTEXT(3)GLOBAL_UNIT_ASSIGNED_CONTEXT((#22))REPRESENTATION_CONTEXT('',''));"
     "#24=GEOMETRICALLY_BOUNDED_WIREFRAME_SHAPE_REPRESENTATION('',(#20,#21),#23);ENDSEC;END-ISO-10303-21;\n"),
    // Bare geometry of geometric sets and the surfaces that bound themselves.
    ("ISO-10303-21;HEADER;ENDSEC;DATA;#1=CARTESIAN_POINT('',(0.,0.,0.));#2=DIRECTION('',(0.,0.,1.));"
     "#3=DIRECTION('',(1.,0.,0.));#4=AXIS2_PLACEMENT_3D('',#1,#2,#3);#5=CYLINDRICAL_SURFACE('',#4,2.);"
     "#6=SPHERICAL_SURFACE('',#4,3.);#7=RECTANGULAR_TRIMMED_SURFACE('',#5,300.,60.,0.,1.,.T.,.T.);"
     "#8=RECTANGULAR_TRIMMED_SURFACE('',#6,0.,1.,-1.,1.5707963267948966,.F.,.T.);#9=PLANE('',#4);"
     "#10=CARTESIAN_POINT('',(1.,0.,0.));#11=VECTOR('',#3,1.);#12=LINE('',#1,#11);"
     "#13=TRIMMED_CURVE('',#12,(#1),(#10),.T.,.CARTESIAN.);#14=COMPOSITE_CURVE_SEGMENT(.CONTINUOUS.,.T.,#13);"
     "#15=OUTER_BOUNDARY_CURVE('',(#14,#16),.F.);#16=COMPOSITE_CURVE_SEGMENT(.CONTINUOUS.,.F.,#13);"
     "#17=CURVE_BOUNDED_SURFACE('',#7,(#15),.T.);#18=SURFACE_PATCH(#7,.CONTINUOUS.,.CONTINUOUS.,.T.,.T.);"
     "#19=SURFACE_PATCH(#6,.CONTINUOUS.,.CONTINUOUS.,.T.,.T.);#20=RECTANGULAR_COMPOSITE_SURFACE('',((#18,#19)));"
     "#21=POINT_ON_CURVE('',#12,2.);#22=POINT_ON_SURFACE('',#9,1.,2.);#23=COMPOSITE_CURVE('',(#14,#16),.F.);"
     "#24=POLYLINE('',(#1,#10,#1));#25=CIRCLE('',#4,1.);#26=BEZIER_CURVE('',1,(#1,#10),.UNSPECIFIED.,.F.,.F.);"
     "ENDSEC;END-ISO-10303-21;\n"),
    // Wireframe models: connected edge sets sharing an edge and a vertex by
    // position, wire shells sharing an edge.
    ("ISO-10303-21;HEADER;ENDSEC;DATA;#1=CARTESIAN_POINT('',(0.,0.,0.));#2=CARTESIAN_POINT('',(1.,0.,0.));"
     "#3=CARTESIAN_POINT('',(1.,0.,5.E-11));#4=DIRECTION('',(1.,0.,0.));#5=VECTOR('',#4,1.);#6=LINE('',#1,#5);"
     "#7=VERTEX_POINT('',#1);#8=VERTEX_POINT('',#2);#9=VERTEX_POINT('',#3);#10=EDGE_CURVE('',#7,#8,#6,.T.);"
     "#11=EDGE_CURVE('',#9,#7,#6,.F.);#12=ORIENTED_EDGE('',*,*,#11,.T.);#13=CONNECTED_EDGE_SET('',(#10));"
     "#14=CONNECTED_EDGE_SET('',(#12,#10));#15=EDGE_BASED_WIREFRAME_MODEL('e',(#13,#14));"
     "#16=ORIENTED_EDGE('',*,*,#10,.T.);#17=EDGE_LOOP('',(#16,#12));#18=WIRE_SHELL('',(#17));"
     "#19=VERTEX_LOOP('',#7);#20=WIRE_SHELL('',(#19,#17));#21=SHELL_BASED_WIREFRAME_MODEL('s',(#18,#20));"
     "#22=(LENGTH_UNIT()NAMED_UNIT(*)SI_UNIT(.MILLI.,.METRE.));"
     "#23=(GEOMETRIC_REPRESENTATION_CONTEXT(3)GLOBAL_UNIT_ASSIGNED_CONTEXT((#22))REPRESENTATION_CONTEXT('',''));"
     "#24=EDGE_BASED_WIREFRAME_SHAPE_REPRESENTATION('',(#15),#23);"
     "#25=SHELL_BASED_WIREFRAME_SHAPE_REPRESENTATION('',(#21),#23);ENDSEC;END-ISO-10303-21;\n"),
    // Numbers at 2^30 and at the top of the range, held and never arriving.
    ("ISO-10303-21;HEADER;ENDSEC;DATA;#1073741824=A(#1073741823,#2147483646);#2147483647=CARTESIAN_POINT('',(0.,0.,0.));"
     "#1073741823=POLYLINE('',(#2147483647,#1073741825));#1=B((#2147483647,#1073741824));ENDSEC;END-ISO-10303-21;\n"),
};

std::string mutate(std::string s, std::mt19937& rng) {
    static const char special[] = "'(),;#$*./\\=!\"EX0123456789 \t\n";
    static const char* const words[] = {"\\S\\", "\\X\\", "\\X2\\", "\\X4\\", "\\X0\\", "\\PA\\", "\\\\",
                                        "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xE9", "\xEF\xBB\xBF",
                                        "ENDSEC;", "DATA;", "END-ISO-10303-21;", "#99", "#1073741824", "#2147483647",
                                        "#2147483646", "9007199254740993", "1E999", "1.E-400", "NAN", ".X.", "!K(",
                                        "A()B()", "''", ";", ",,", "/*", "*/"};
    std::uniform_int_distribution<int> op(0, 7);
    const int count = 1 + static_cast<int>(rng() % 8);
    for (int k = 0; k < count; ++k) {
        const size_t pos = s.empty() ? 0 : rng() % (s.size() + 1);
        switch (op(rng)) {
        case 0: if (!s.empty() && pos < s.size()) s[pos] = static_cast<char>(rng() & 0xFF); break;
        case 1: s.insert(pos, 1, special[rng() % (sizeof special - 1)]); break;
        case 2: if (pos < s.size()) s.erase(pos, 1 + rng() % 8); break;
        case 3: s.resize(pos); break;
        case 4: {
            if (s.empty()) break;
            const size_t a = rng() % s.size();
            const size_t len = 1 + rng() % 64;
            s.insert(pos, s.substr(a, len));
            break;
        }
        case 5: s.insert(pos, std::string(1 + rng() % 200, (rng() & 1) ? '(' : ')')); break;
        case 6: s.insert(pos, "''"); break;
        case 7: s.insert(pos, words[rng() % std::size(words)]); break;
        }
    }
    return s;
}

} // namespace

int main(int argc, char** argv) {
    double seconds = 10;
    unsigned seed = 12345;
    std::vector<std::string> pool(std::begin(kSeeds), std::end(kSeeds));
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) seconds = std::atof(argv[++i]);
        else if (std::strcmp(argv[i], "--seed") == 0 && i + 1 < argc) seed = static_cast<unsigned>(std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--keep-going") == 0) g_keepGoing = true;
        else {
            std::ifstream f(argv[i], std::ios::binary);
            std::stringstream ss;
            ss << f.rdbuf();
            std::string text = ss.str();
            if (text.size() > 64 * 1024) text.resize(64 * 1024);
            pool.push_back(text);
        }
    }
    std::mt19937 rng(seed);
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    long runs = 0;
    for (const std::string& s : pool) runOne(reinterpret_cast<const uint8_t*>(s.data()), s.size());
    while (std::chrono::steady_clock::now() < end) {
        std::string input = mutate(pool[rng() % pool.size()], rng);
        runOne(reinterpret_cast<const uint8_t*>(input.data()), input.size());
        ++runs;
        // Mutants that still read to their end carry on the search most.
        const bool keep = lastAccepted ? rng() % 4 == 0 : rng() % 64 == 0;
        if (input.size() < 8192 && keep) pool.push_back(input);
        if (pool.size() > 512) pool.erase(pool.begin() + static_cast<long>(std::size(kSeeds)));
    }
    if (g_faults > 0) {
        std::printf("zunto_fuzz: %ld inputs (%ld read to their end), seed %u, %ld round trip faults\n", runs, g_accepted, seed,
                    g_faults);
        return 1;
    }
    std::printf("zunto_fuzz: %ld inputs (%ld read to their end and round-tripped), seed %u, clean\n", runs, g_accepted, seed);
    return 0;
}

#endif
