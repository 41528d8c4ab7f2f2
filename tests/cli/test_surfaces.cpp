// zunto surfaces: one JSON line per surface the translator turns into a
// kernel surface. Every sample is checked against the point ISO 10303-42
// puts at its (u, v), worked out from the file's own records
// (iso_surface_eval.h), with the plane-angle unit of the file's first unit
// context; every plane, cylinder, cone, sphere, torus, extrusion, surface
// of revolution and B-spline surface that makes a surface is listed. On a
// crafted file of every analytic kind (degrees, negative angles, apex at the
// location, skew frames, degenerate tori, offsets, replicas), swept and
// B-spline surfaces, and bad records, and on every corpus file.
#include "corpus_files.h"
#include "iso_surface_eval.h"
#include "json_reader.h"
#include "test_file_read.h"
#include "zunto_run.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// Degrees (#3), records in no particular order.
const char* const kRecords =
    "#1=(GEOMETRIC_REPRESENTATION_CONTEXT(3)GLOBAL_UNCERTAINTY_ASSIGNED_CONTEXT((#4))"
    "GLOBAL_UNIT_ASSIGNED_CONTEXT((#2,#3,#5))REPRESENTATION_CONTEXT('',''));\n"
    "#2=(LENGTH_UNIT()NAMED_UNIT(*)SI_UNIT(.MILLI.,.METRE.));\n"
    "#3=(CONVERSION_BASED_UNIT('DEGREE',#6)NAMED_UNIT(#7)PLANE_ANGLE_UNIT());\n"
    "#4=UNCERTAINTY_MEASURE_WITH_UNIT(LENGTH_MEASURE(1.E-07),#2,'distance_accuracy_value','');\n"
    "#5=(NAMED_UNIT(*)SI_UNIT($,.STERADIAN.)SOLID_ANGLE_UNIT());\n"
    "#6=PLANE_ANGLE_MEASURE_WITH_UNIT(PLANE_ANGLE_MEASURE(0.0174532925199433),#8);\n"
    "#7=DIMENSIONAL_EXPONENTS(0.,0.,0.,0.,0.,0.,0.);\n"
    "#8=(NAMED_UNIT(*)PLANE_ANGLE_UNIT()SI_UNIT($,.RADIAN.));\n"
    "#10=CARTESIAN_POINT('',(1.,2.,3.));\n"
    "#11=DIRECTION('',(0.,0.6,0.8));\n"
    "#12=DIRECTION('',(1.,0.,0.));\n"
    "#13=AXIS2_PLACEMENT_3D('',#10,#11,#12);\n"
    "#14=CARTESIAN_POINT('',(0.,0.,0.));\n"
    "#15=AXIS2_PLACEMENT_3D('',#14,$,$);\n"
    "#16=DIRECTION('',(1.,1.,1.));\n"
    "#17=DIRECTION('',(1.,-1.,0.00001));\n"
    "#18=AXIS2_PLACEMENT_3D('',#10,#16,#17);\n"
    "#20=PLANE('',#13);\n"
    "#21=PLANE('',#18);\n"
    "#22=CYLINDRICAL_SURFACE('',#13,2.5);\n"
    "#23=CONICAL_SURFACE('',#13,2.,30.);\n"
    "#24=CONICAL_SURFACE('',#18,1.5,-20.);\n"
    "#25=CONICAL_SURFACE('',#15,0.,45.);\n"
    "#26=CONICAL_SURFACE('',#18,0.,-60.);\n"
    "#27=SPHERICAL_SURFACE('',#18,3.);\n"
    "#28=TOROIDAL_SURFACE('',#13,10.,2.);\n"
    "#29=TOROIDAL_SURFACE('',#18,-6.,1.5);\n"
    "#30=TOROIDAL_SURFACE('',#15,1.,2.);\n"
    "#31=DEGENERATE_TOROIDAL_SURFACE('',#18,1.,3.,.T.);\n"
    "#32=DEGENERATE_TOROIDAL_SURFACE('',#13,2.,3.,.F.);\n"
    "#33=OFFSET_SURFACE('',#22,0.5,.F.);\n"
    "#34=OFFSET_SURFACE('',#32,-0.25,.U.);\n"
    "#35=OFFSET_SURFACE('',#33,1.,.F.);\n"
    "#40=SURFACE_REPLICA('',#23,#41);\n"
    "#41=CARTESIAN_TRANSFORMATION_OPERATOR_3D('','','',#42,#43,#44,2.,#45);\n"
    "#42=DIRECTION('',(0.,1.,0.));\n"
    "#43=DIRECTION('',(-1.,0.,0.));\n"
    "#44=CARTESIAN_POINT('',(5.,0.,-1.));\n"
    "#45=DIRECTION('',(0.,0.,1.));\n"
    "#46=SURFACE_REPLICA('',#28,#47);\n"
    "#47=CARTESIAN_TRANSFORMATION_OPERATOR_3D('','','',#12,#48,#14,$,#45);\n"
    "#48=DIRECTION('',(0.,-1.,0.));\n"
    // Swept surfaces: a VECTOR of negative and of other than unit length,
    // conic, line and B-spline profiles.
    "#60=VECTOR('',#45,-2.5);\n"
    "#61=CIRCLE('',#13,2.);\n"
    "#62=SURFACE_OF_LINEAR_EXTRUSION('',#61,#60);\n"
    "#63=ELLIPSE('',#13,3.,1.);\n"
    "#64=VECTOR('',#16,4.);\n"
    "#65=SURFACE_OF_LINEAR_EXTRUSION('',#63,#64);\n"
    "#66=LINE('',#44,#64);\n"
    "#67=SURFACE_OF_LINEAR_EXTRUSION('',#66,#60);\n"
    "#68=AXIS1_PLACEMENT('',#14,$);\n"
    "#69=SURFACE_OF_REVOLUTION('',#66,#68);\n"
    "#70=B_SPLINE_CURVE_WITH_KNOTS('',2,(#80,#81,#82,#83),.UNSPECIFIED.,.F.,.F.,(3,1,3),(0.,0.5,2.),.UNSPECIFIED.);\n"
    "#71=AXIS1_PLACEMENT('',#10,#16);\n"
    "#72=SURFACE_OF_REVOLUTION('',#70,#71);\n"
    "#73=SURFACE_OF_LINEAR_EXTRUSION('',#70,#64);\n"
    // B-spline surfaces: unclamped, complex rational with B_SPLINE_SURFACE
    // first, complex without weights.
    "#74=B_SPLINE_SURFACE_WITH_KNOTS('',2,1,((#80,#81),(#82,#83),(#84,#85),(#86,#87)),.UNSPECIFIED.,.F.,.F.,.F.,"
    "(1,1,1,1,1,1,1),(2,2),(0.,1.,2.,3.,4.,5.,6.),(-1.,2.),.UNSPECIFIED.);\n"
    "#75=(B_SPLINE_SURFACE(2,1,((#80,#81),(#82,#83),(#84,#85)),.UNSPECIFIED.,.F.,.F.,.F.)"
    "B_SPLINE_SURFACE_WITH_KNOTS((3,3),(2,2),(0.,1.),(0.,3.),.UNSPECIFIED.)"
    "RATIONAL_B_SPLINE_SURFACE(((1.,2.),(0.5,1.),(1.,3.)))BOUNDED_SURFACE()REPRESENTATION_ITEM('')"
    "GEOMETRIC_REPRESENTATION_ITEM()SURFACE());\n"
    "#76=(BOUNDED_SURFACE()B_SPLINE_SURFACE(1,1,((#80,#81),(#82,#83),(#84,#85)),.UNSPECIFIED.,.F.,.F.,.F.)"
    "B_SPLINE_SURFACE_WITH_KNOTS((2,1,2),(2,2),(0.,0.25,1.),(0.,1.),.UNSPECIFIED.)GEOMETRIC_REPRESENTATION_ITEM()"
    "REPRESENTATION_ITEM('')SURFACE());\n"
    "#80=CARTESIAN_POINT('',(1.,0.,0.));\n"
    "#81=CARTESIAN_POINT('',(2.,0.5,1.));\n"
    "#82=CARTESIAN_POINT('',(3.,-1.,0.5));\n"
    "#83=CARTESIAN_POINT('',(4.,0.,2.));\n"
    "#84=CARTESIAN_POINT('',(5.,1.,1.));\n"
    "#85=CARTESIAN_POINT('',(6.,-0.5,3.));\n"
    "#86=CARTESIAN_POINT('',(7.,2.,0.));\n"
    "#87=CARTESIAN_POINT('',(8.,1.,-1.));\n"
    // No geometry: each warned.
    "#50=CYLINDRICAL_SURFACE('',#99,1.);\n"
    "#51=SPHERICAL_SURFACE('',#15,0.);\n"
    "#52=CONICAL_SURFACE('',#15,-1.,10.);\n"
    "#53=CONICAL_SURFACE('',#15,1.,90.);\n"
    "#54=TOROIDAL_SURFACE('',#15,-1.,2.);\n"
    "#55=DEGENERATE_TOROIDAL_SURFACE('',#15,3.,2.,.T.);\n"
    "#56=OFFSET_SURFACE('',#98,1.,.F.);\n"
    "#57=SURFACE_REPLICA('',#51,#41);\n"
    "#58=PLANE('',#10);\n";

const std::set<int> kListed = {20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 40, 46,
                               62, 65, 67, 69, 72, 73, 74, 75, 76};
const std::set<int> kWarned = {50, 51, 52, 53, 54, 55, 56, 57, 58};

// The kinds every one of which that makes a surface is listed: simple
// records of these names and complex B-spline surfaces.
const char* const kChecked[] = {"PLANE",
                                "CYLINDRICAL_SURFACE",
                                "CONICAL_SURFACE",
                                "SPHERICAL_SURFACE",
                                "TOROIDAL_SURFACE",
                                "SURFACE_OF_LINEAR_EXTRUSION",
                                "SURFACE_OF_REVOLUTION",
                                "B_SPLINE_SURFACE_WITH_KNOTS"};

bool isChecked(const steprecords::Record* r) {
    if (!r) return false;
    if (r->complex) return r->part("B_SPLINE_SURFACE") != nullptr;
    for (const char* k : kChecked)
        if (r->name() == k) return true;
    return false;
}

// The type zunto prints: the entity, or a complex instance's parts in file
// order joined by "+".
std::string typeOf(const steprecords::Record& r) {
    if (!r.complex) return r.name();
    std::string s;
    for (const steprecords::Part& p : r.parts) s += (s.empty() ? "" : "+") + p.name;
    return s;
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

std::vector<double> numbers(const jsontest::Json& array) {
    std::vector<double> v;
    for (const jsontest::Json& j : array.items) v.push_back(j.kind == jsontest::Json::Number ? j.number : NAN);
    return v;
}

bool close(double got, double want, double scale) { return std::fabs(got - want) <= 1e-6 * std::fmax(1.0, scale); }

// Checks one JSON line against the records sampled with n; its id goes to
// listed.
void checkLine(const steprecords::File& file, double angle, const std::string& line, int n, std::set<int>& listed) {
    jsontest::Json j;
    ASSERT_TRUE(jsontest::JsonReader(line).parseDocument(j)) << line.substr(0, 200);
    const jsontest::Json* id = j.get("id");
    const jsontest::Json* type = j.get("type");
    const jsontest::Json* domain = j.get("domain");
    const jsontest::Json* samples = j.get("samples");
    ASSERT_TRUE(id && type && domain && samples && domain->items.size() == 2) << line.substr(0, 200);
    const int n0 = static_cast<int>(id->number);
    EXPECT_TRUE(listed.insert(n0).second) << "listed twice: #" << n0;
    isosurface::Surface s;
    if (!isosurface::surfaceOf(file, static_cast<uint32_t>(n0), angle, s)) {
        // A kind the evaluator does not know is not checked; one it knows
        // must make a surface.
        EXPECT_FALSE(isChecked(file.get(static_cast<uint32_t>(n0)))) << "#" << n0 << " makes no surface by ISO 10303-42";
        return;
    }
    SCOPED_TRACE("#" + std::to_string(n0) + " " + s.entity);
    EXPECT_EQ(type->text, typeOf(*file.get(static_cast<uint32_t>(n0))));
    const std::vector<double> u = numbers(domain->items[0]), v = numbers(domain->items[1]);
    ASSERT_TRUE(u.size() == 2 && v.size() == 2);
    EXPECT_TRUE(close(u[0], s.u0, 1) && close(u[1], s.u1, 1) && close(v[0], s.v0, 1) && close(v[1], s.v1, 1))
        << "domain [[" << u[0] << ", " << u[1] << "], [" << v[0] << ", " << v[1] << "]]";
    ASSERT_EQ(samples->items.size(), static_cast<size_t>((n + 1) * (n + 1)));
    if (!s.comparable) return;
    int bad = 0;
    for (size_t k = 0; k < samples->items.size(); ++k) {
        const std::vector<double> p = numbers(samples->items[k]);
        ASSERT_EQ(p.size(), 5u);
        // The grid: u outer, both from end to end.
        const double wantU = s.u0 + (s.u1 - s.u0) * static_cast<double>(k / (n + 1)) / n;
        const double wantV = s.v0 + (s.v1 - s.v0) * static_cast<double>(k % (n + 1)) / n;
        EXPECT_TRUE(close(p[0], wantU, 1) && close(p[1], wantV, 1)) << "sample " << k;
        const TARVPoint3D want = isosurface::pointAt(s, p[0], p[1]);
        const double scale = want.Length();
        if (!(close(p[2], want.x(), scale) && close(p[3], want.y(), scale) && close(p[4], want.z(), scale)) && bad++ < 3)
            ADD_FAILURE() << "at (" << p[0] << ", " << p[1] << "): (" << p[2] << ", " << p[3] << ", " << p[4]
                          << ") instead of (" << want.x() << ", " << want.y() << ", " << want.z() << ")";
    }
}

// Checks every line of `out` against the records of `text` sampled with n;
// the ids of the lines.
std::set<int> checkSamples(const std::string& text, const std::string& out, int n) {
    const steprecords::File file(text);
    const double angle = isosurface::angleFactor(file);
    std::set<int> listed;
    for (const std::string& line : lines(out)) checkLine(file, angle, line, n, listed);
    return listed;
}

// The records of the checked kinds that make a surface.
std::set<int> expectedChecked(const std::string& text) {
    const steprecords::File file(text);
    const double angle = isosurface::angleFactor(file);
    std::set<int> ids;
    for (uint32_t id : file.order()) {
        isosurface::Surface s;
        if (isChecked(file.get(id)) && isosurface::surfaceOf(file, id, angle, s)) ids.insert(static_cast<int>(id));
    }
    return ids;
}

std::set<int> checkedOf(const std::string& text, const std::set<int>& ids) {
    const steprecords::File file(text);
    std::set<int> out;
    for (int id : ids)
        if (isChecked(file.get(static_cast<uint32_t>(id)))) out.insert(id);
    return out;
}

class Fixture {
public:
    Fixture() : path_(tempPath("surfaces.stp")), text_(testfile::exchangeText(kRecords, "AUTOMOTIVE_DESIGN")) {
        writeWholeFile(path_, text_);
    }
    ~Fixture() { std::remove(path_.c_str()); }
    const std::string& path() const { return path_; }
    const std::string& text() const { return text_; }

private:
    std::string path_, text_;
};

TEST(CliSurfaces, EverySampleIsTheIsoPointOfItsRecord) {
    const Fixture f;
    const RunResult r = runProgram(ZUNTO_CLI, {"surfaces", f.path(), "--samples", "4"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(checkSamples(f.text(), r.out, 4), kListed);
    // The evaluator agrees on what makes no surface.
    EXPECT_EQ(expectedChecked(f.text()), checkedOf(f.text(), kListed));
    for (int id : kWarned) {
        const steprecords::File file(f.text());
        const std::string entity = file.get(static_cast<uint32_t>(id))->name();
        EXPECT_NE(r.err.find("#" + std::to_string(id) + " (" + entity + ")"), std::string::npos) << id << "\n" << r.err;
    }
}

TEST(CliSurfaces, DefaultCountAndJsonLayout) {
    const Fixture f;
    const RunResult r = runProgram(ZUNTO_CLI, {"surfaces", f.path()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::string> got = lines(r.out);
    ASSERT_EQ(got.size(), kListed.size());
    // PLANE #20 on the frame (1, 2, 3), z = (0, 0.6, 0.8), x = (1, 0, 0), y =
    // (0, 0.8, -0.6): (-1, -1) is (0, 1.2, 3.6); 11 x 11 samples.
    EXPECT_EQ(got[0].rfind("{\"id\": 20, \"type\": \"PLANE\", \"domain\": [[-1, 1], [-1, 1]], \"samples\": [[-1, -1, 0, 1.2", 0),
              0u)
        << got[0].substr(0, 200);
    EXPECT_EQ(checkSamples(f.text(), r.out, 10), kListed);
}

TEST(CliSurfaces, BadSampleCountsAreUsageErrors) {
    const Fixture f;
    for (const char* n : {"0", "-3", "x", "1001", "2.5", ""}) {
        const RunResult r = runProgram(ZUNTO_CLI, {"surfaces", f.path(), "--samples", n});
        EXPECT_EQ(r.exitCode, 2) << n;
        EXPECT_NE(r.err.find("--samples wants a whole number from 1 to 1000"), std::string::npos) << r.err;
    }
    const RunResult other = runProgram(ZUNTO_CLI, {"surfaces", f.path(), "--count", "3"});
    EXPECT_EQ(other.exitCode, 2);
    EXPECT_NE(other.err.find("unknown option '--count'"), std::string::npos) << other.err;
    EXPECT_EQ(runProgram(ZUNTO_CLI, {"surfaces", "/nonexistent/file.stp"}).exitCode, 1);
}

// Every corpus file: each analytic, swept and B-spline surface listed, each
// sample on it.
class CorpusSurfaces : public corpus::FileTest {};

TEST_P(CorpusSurfaces, EverySampleIsTheIsoPointOfItsRecord) {
    const std::string path = corpus::path(GetParam());
    const RunResult r = runProgram(ZUNTO_CLI, {"--quiet", "surfaces", path, "--samples", "3"});
    ASSERT_EQ(r.exitCode, 0) << r.err.substr(0, 2000);
    const std::string text = testfile::slurp(path);
    const std::set<int> listed = checkSamples(text, r.out, 3);
    const std::set<int> want = expectedChecked(text);
    EXPECT_EQ(checkedOf(text, listed), want);
}

INSTANTIATE_TEST_SUITE_P(Files, CorpusSurfaces, ::testing::ValuesIn(corpus::withTable(corpus::filesInFolder())),
                         corpus::testName);

} // namespace
