// Sampling of a file's curves: for every element that St_Curve::fetchCurve
// turns into a kernel curve (complex instances, trimmed, surface, seam and
// intersection curves included, each with its own instance number), in the
// repository's order, N + 1 points at parameters spread evenly over the
// curve's STEP parameter range:
//  - the knot range of a B-spline curve, [0, 2 pi] for a whole circle or
//    ellipse, [0, 1] for a line (an unbounded kernel curve);
//  - the trim range of a TRIMMED_CURVE, in the basis curve's parameter,
//    from trim_1 to trim_2 (so decreasing for sense .F.); plane angles in
//    radians;
//  - a surface, seam or intersection curve takes the range of its
//    curve_3d (that of the trimmed curve when it is one).
// Points are the kernel curve's, in the file's own length unit. Trim
// parameters on circles and ellipses are read in the plane-angle unit of the
// file's first unit context (St_FirstContextUnits) while the repository is
// sampled, or in degrees for files whose header calls for them
// (St_UnitData::angleInDegrees); St_SampleCurve alone uses the unit data as
// it stands.
//
// One JSON line per curve, "\n"-terminated:
//   {"id": n, "type": "ENTITY_NAME", "domain": [from, to],
//    "samples": [[t, x, y, z], ...]}
// with numbers printed so that they read back to the same doubles (the
// shortest round-trip form; a value that is not finite as null). A complex
// instance's type lists its part names in file order, as "(A B C)".
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class St_Repository;
class St_DataElement;
class TARVBaseCurve3D;

struct St_CurveSamples {
    int32_t id = 0;
    std::string type;
    double from = 0.0, to = 0.0;
    // t, x, y, z per sample.
    struct Sample {
        double t, x, y, z;
    };
    std::vector<Sample> samples;
};

// Largest sample count accepted.
constexpr int St_MaxCurveSamples = 1000000;

// The samples of one element; false (out untouched) when it gives no kernel
// curve or no finite range, or samples is outside 1..St_MaxCurveSamples.
bool St_SampleCurve(St_DataElement* element, int samples, St_CurveSamples& out);
// Calls perCurve for every curve of the repository, in order; false (no
// call) when samples is outside 1..St_MaxCurveSamples.
bool St_SampleCurves(const St_Repository& repo, int samples, const std::function<void(const St_CurveSamples&)>& perCurve);
// The JSON lines of every curve appended to jsonLines.
bool St_SampleCurves(const St_Repository& repo, int samples, std::string& jsonLines);
// One JSON line (with its "\n").
std::string St_CurveSamplesJson(const St_CurveSamples& curve);

// What the surface sampling shares: the "type" text of an element (a complex
// instance's parts joined by "+", as `zunto parse` counts them), a number
// (null when not finite) and a quoted text in the JSON lines.
std::string St_SampleTypeName(const St_DataElement* element);
void St_AppendSampleNumber(std::string& s, double v);
void St_AppendSampleText(std::string& s, const std::string& text);

// samples + 1 points of the curve at parameters spread evenly from `from` to
// `to` (both ends exactly), their coordinates divided by divisor; none for
// samples below 1.
std::vector<St_CurveSamples::Sample> St_SampleOver(const TARVBaseCurve3D& curve, double from, double to, int samples,
                                                   double divisor);
// The samples as a JSON list of [t, x, y, z].
void St_AppendJsonSamples(std::string& s, const std::vector<St_CurveSamples::Sample>& samples);

// While it lives, the unit data's plane-angle factor is that of the
// repository's first unit context (when it has one); the factor it had
// after.
class St_SampleAngleScope {
public:
    explicit St_SampleAngleScope(const St_Repository& repo);
    ~St_SampleAngleScope();
    St_SampleAngleScope(const St_SampleAngleScope&) = delete;
    St_SampleAngleScope& operator=(const St_SampleAngleScope&) = delete;

private:
    double saved_;
};
