// The host model's attributes: Fill keeps what the source's attribute
// exporter answers for each body, face, edge and vertex (absent ones stay
// absent), the model's own attribute exporter answers it back (a lump its
// body's, NotDone with the outputs untouched for anything else), and a model
// filled from the model's own stage keeps the same attributes.
#include "TARVNativeAttributes.h"
#include "TARVNativeBRepExporter.h"
#include "TARVNativeModel.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// Objects of the source: a solid body of one lump, volume and shell with two
// faces, and a wire body of one edge between two vertices.
enum Object { Body, Lump, Volume, Shell, Face0, Face1, WireBody, Wire, Edge, Vertex0, Vertex1, Count };

// Defaults stand for an object that carries nothing. The one flag line covers both width and
// style, while the two texts use the pointer itself as their flag, so an empty string still counts
// as answered and differs from null.
struct Answers {
    bool colour = false;
    double rgba[4] = {0, 0, 0, 1};
    bool layer = false;
    int layerId = 0;
    const char* layerName = nullptr; // null: not carried
    const char* name = nullptr;      // null: not carried
    bool line = false;
    double width = 0;
    int style = 0;
};

// Answers by hand for what carries any; everything else answers as the read
// stage does for what it does not carry (Failure, NotDone for names).
class SourceAttributes : public TARVVYKAttributeExporter {
public:
    // Only the array's address is kept. The elements are never read; each element's address serves
    // as the identity of one source object.
    explicit SourceAttributes(int* objects) : objects_(objects) {
        // References into a std::map stay valid when later keys are inserted, so body, face and
        // edge can be filled one after another. Objects given no entry here, such as Face1,
        // WireBody and Vertex1, answer as absent for every attribute.
        Answers& body = answers_[Body];
        body.colour = true;
        body.rgba[0] = 0.1, body.rgba[1] = 0.2, body.rgba[2] = 0.7, body.rgba[3] = 0.25;
        body.layer = true, body.layerId = 41, body.layerName = "Front \xe2\x98\x83", body.name = "body one";
        Answers& face = answers_[Face0];
        face.colour = true;
        // Blue stays 0 and alpha 1 from the defaults. One third has no exact binary form, so its
        // single and double precision values differ and the narrowing can be seen later.
        face.rgba[0] = 1.0, face.rgba[1] = 1.0 / 3.0;
        face.name = ""; // answered, but empty: no name
        Answers& edge = answers_[Edge];
        // The edge has a layer name but no layer number, so the two must be kept independently of
        // each other.
        edge.line = true, edge.width = 0.35, edge.style = 2, edge.layerName = "edges";
        answers_[Vertex0].colour = true;
        answers_[Vertex0].rgba[2] = 1.0;
    }

    // The four outputs are captured by reference and assigned only inside the write lambda, so
    // they keep their values when the object has no colour.
    QELMResult GetColor(const TARVIdentifier& id, double& r, double& g, double& b, double& a) override {
        return answer(id, [](const Answers& x) { return x.colour; },
                      [&](const Answers& x) { r = x.rgba[0], g = x.rgba[1], b = x.rgba[2], a = x.rgba[3]; });
    }
    QELMResult GetLayer(const TARVIdentifier& id, int& layer) override {
        return answer(id, [](const Answers& x) { return x.layer; }, [&](const Answers& x) { layer = x.layerId; });
    }
    QELMResult GetLayerName(const TARVIdentifier& id, TARVString& name) override {
        return answer(id, [](const Answers& x) { return x.layerName != nullptr; },
                      [&](const Answers& x) { name = TARVString::fromUtf8(x.layerName); });
    }
    // The one getter that passes its own absent result; the others fall back on the default
    // Failure. Fill therefore meets both codes for attributes that are not there.
    QELMResult GetName(const TARVIdentifier& id, TARVString& name) override {
        return answer(id, [](const Answers& x) { return x.name != nullptr; },
                      [&](const Answers& x) { name = TARVString::fromUtf8(x.name); }, QELMResult::NotDone);
    }
    QELMResult GetLineWidth(const TARVIdentifier& id, double& width) override {
        return answer(id, [](const Answers& x) { return x.line; }, [&](const Answers& x) { width = x.width; });
    }
    QELMResult GetLineStyle(const TARVIdentifier& id, int& type) override {
        return answer(id, [](const Answers& x) { return x.line; }, [&](const Answers& x) { type = x.style; });
    }

    // Gives the tests the same table the getters read, so the expected values are derived from it
    // and not written out twice.
    const std::map<int, Answers>& answers() const { return answers_; }

private:
    // write(answers) when the object carries the attribute (has), else the
    // absent result.
    template <class Has, class Write>
    QELMResult answer(const TARVIdentifier& id, Has has, Write write, uint32_t absent = QELMResult::Failure) const {
        // An identifier matches by address. An object that has an entry but lacks this attribute
        // matches no other key either, so the loop runs out and the absent result is returned:
        // asking Vertex0 for a name ends in NotDone.
        for (const auto& a : answers_)
            if (id.GetObject() == &objects_[a.first] && has(a.second)) {
                write(a.second);
                return QELMResult(QELMResult::Success);
            }
        return QELMResult(absent);
    }
    // Not owned: this points to the array inside the Source that holds this exporter, and
    // identifiers are compared against its elements.
    int* objects_;
    std::map<int, Answers> answers_;
};

// The topology is fixed in code, and each identifier holds the address of one element of objects_.
// Where a parent has a single child of a kind, the index and the parent are ignored. Fill walks
// these counts and getters, then asks the attribute exporter about the same identifiers.
class Source : public TARVDefaultBRepExporter {
public:
    Source() : TARVDefaultBRepExporter(nullptr), attributes_(objects_) {}

    QELMResult GetAttributeExporter(TARVAttributeExporter*& exporter) override {
        // Hands out a pointer to a member, so it is valid only as long as this Source and the
        // caller must not delete it.
        exporter = &attributes_;
        return ok();
    }
    QELMResult GetNumberOfBodies(int& n) override { return count(n, 2); }
    // An index other than 0 or 1 becomes Count, which give refuses with NotDone.
    QELMResult GetBody(int i, TARVIdentifier& out) override { return give(out, i == 0 ? Body : i == 1 ? WireBody : Count); }
    // The comparison converts to a count of 1 or 0: one lump for the solid body, none for the wire
    // body. The wire count below uses the same trick the other way round.
    QELMResult GetNumberOfLumpsFromBody(const TARVIdentifier& id, int& n) override { return count(n, is(id, Body)); }
    QELMResult GetLumpFromBody(const TARVIdentifier&, int, TARVIdentifier& out) override { return give(out, Lump); }
    QELMResult GetNumberOfShellsFromBody(const TARVIdentifier&, int& n) override { return count(n, 0); }
    QELMResult GetNumberOfWiresFromBody(const TARVIdentifier& id, int& n) override { return count(n, is(id, WireBody)); }
    QELMResult GetWireFromBody(const TARVIdentifier&, int, TARVIdentifier& out) override { return give(out, Wire); }
    QELMResult GetNumberOfAcornsFromBody(const TARVIdentifier&, int& n) override { return count(n, 0); }
    QELMResult GetNumberOfVolumesFromLump(const TARVIdentifier&, int& n) override { return count(n, 1); }
    QELMResult GetVolumeFromLump(const TARVIdentifier&, int, TARVIdentifier& out) override { return give(out, Volume); }
    QELMResult GetNumberOfShellsFromVolume(const TARVIdentifier&, int& n) override { return count(n, 1); }
    QELMResult GetShellFromVolume(const TARVIdentifier&, int, TARVIdentifier& out) override { return give(out, Shell); }
    QELMResult GetNumberOfFacesFromShell(const TARVIdentifier&, int& n) override { return count(n, 2); }
    QELMResult GetFaceFromShell(const TARVIdentifier&, int i, TARVIdentifier& out) override {
        return give(out, i == 0 ? Face0 : Face1);
    }
    // Without loops the faces lead to no edges, so the only edge and its vertices are reached
    // through the wire body.
    QELMResult GetNumberOfLoopsFromFace(const TARVIdentifier&, int& n) override { return count(n, 0); }
    QELMResult GetNumberOfEdgesFromWire(const TARVIdentifier&, int& n) override { return count(n, 1); }
    QELMResult GetEdgeFromWire(const TARVIdentifier&, int, TARVIdentifier& out) override { return give(out, Edge); }
    QELMResult GetStartVertexFromEdge(const TARVIdentifier&, TARVIdentifier& out) override { return give(out, Vertex0); }
    QELMResult GetEndVertexFromEdge(const TARVIdentifier&, TARVIdentifier& out) override { return give(out, Vertex1); }

    const SourceAttributes& attributes() const { return attributes_; }

private:
    static QELMResult ok() { return QELMResult(QELMResult::Success); }
    static QELMResult count(int& n, int value) {
        n = value;
        return ok();
    }
    bool is(const TARVIdentifier& id, Object o) const { return id.GetObject() == &objects_[o]; }
    // Takes an int and not an Object so that Count can mean "no such object"; in that case out is
    // left as it was.
    QELMResult give(TARVIdentifier& out, int o) {
        if (o >= Count) return QELMResult(QELMResult::NotDone);
        out = TARVIdentifier(&objects_[o], TARVIdentifier::Unknown, this, "Source");
        return ok();
    }

    // Zeros throughout, since only the addresses matter. Declared before attributes_, so the array
    // already exists when its address is passed to that member's constructor.
    int objects_[Count] = {};
    SourceAttributes attributes_;
};

// What the model keeps for the hand-made answers: the colour in single
// precision, an empty name as none.
TARVNativeAttributes expected(const Answers& a) {
    // Starts from a default object, so whatever the answers lack keeps the value the model must
    // also show for an absent attribute.
    TARVNativeAttributes x;
    x.hasColor = a.colour;
    // The doubles go through TARVRGBColor, the type the model's colour is compared in, so 0.1
    // undergoes the same narrowing on both sides.
    if (a.colour) x.color = TARVRGBColor(a.rgba[0], a.rgba[1], a.rgba[2], a.rgba[3]);
    x.hasLayer = a.layer;
    // An absent layer is -1 and not 0, which keeps it apart from a real layer numbered 0.
    x.layer = a.layer ? a.layerId : -1;
    x.hasLayerName = a.layerName != nullptr;
    if (a.layerName) x.layerName = TARVString::fromUtf8(a.layerName);
    // Null and "" both give false here. Face0 answers "" and so is expected without a name, though
    // its exporter call succeeds.
    x.hasName = a.name && *a.name;
    if (x.hasName) x.name = TARVString::fromUtf8(a.name);
    x.hasLineWidth = x.hasLineStyle = a.line;
    x.lineWidth = a.line ? a.width : 0.0;
    x.lineStyle = a.line ? a.style : 0;
    return x;
}

// Values are compared even when the flags are false, so an absent attribute must also hold its
// default value. Exact equality is meant for the doubles: nothing is computed between the two
// sides, only stored. The text in where tells which object failed.
void expectSame(const TARVNativeAttributes& got, const TARVNativeAttributes& want, const std::string& where) {
    EXPECT_EQ(got.hasColor, want.hasColor) << where;
    EXPECT_EQ(got.color.GetRed(), want.color.GetRed()) << where;
    EXPECT_EQ(got.color.GetGreen(), want.color.GetGreen()) << where;
    EXPECT_EQ(got.color.GetBlue(), want.color.GetBlue()) << where;
    EXPECT_EQ(got.color.GetAlpha(), want.color.GetAlpha()) << where;
    EXPECT_EQ(got.hasLayer, want.hasLayer) << where;
    EXPECT_EQ(got.layer, want.layer) << where;
    EXPECT_EQ(got.hasLayerName, want.hasLayerName) << where;
    EXPECT_EQ(got.layerName.toUtf8(), want.layerName.toUtf8()) << where;
    EXPECT_EQ(got.hasName, want.hasName) << where;
    EXPECT_EQ(got.name.toUtf8(), want.name.toUtf8()) << where;
    EXPECT_EQ(got.hasLineWidth, want.hasLineWidth) << where;
    EXPECT_EQ(got.lineWidth, want.lineWidth) << where;
    EXPECT_EQ(got.hasLineStyle, want.hasLineStyle) << where;
    EXPECT_EQ(got.lineStyle, want.lineStyle) << where;
}

// The model's objects that carry attributes, by the source's object.
std::map<int, const TARVNativeAttributes*> modelObjects(const TARVNativeDocument& model) {
    // Returned empty when the model does not have the expected shape. Callers assert the size
    // first, because a loop over an empty map would pass without checking anything.
    std::map<int, const TARVNativeAttributes*> out;
    const TARVNativeBody* body = model.GetBody(0);
    const TARVNativeBody* wires = model.GetBody(1);
    if (!body || !wires || body->faces().size() != 2 || wires->wires.size() != 1 || wires->wires[0]->edges.size() != 1)
        return out;
    const TARVNativeEdge* edge = wires->wires[0]->edges[0];
    // Keys are the source's enum values, which lets callers look up the matching answers. The
    // pointers lead into the model and are valid only while it lives. Seven entries: two bodies,
    // two faces, one edge and two vertices.
    out = {{Body, &body->attributes},          {Face0, &body->faces()[0]->attributes},
           {Face1, &body->faces()[1]->attributes}, {WireBody, &wires->attributes},
           {Edge, &edge->attributes},          {Vertex0, &edge->start->attributes},
           {Vertex1, &edge->end->attributes}};
    return out;
}

class NativeAttributes : public ::testing::Test {
protected:
    // Runs before each test, so each one gets a freshly filled model. A fatal failure here keeps
    // the test body from running on a model that was not filled.
    void SetUp() override { ASSERT_EQ(model->Fill(&source).code(), 0u); }

    // Declared before the model, so it is destroyed after it.
    Source source;
    TARVReferenceHandle<TARVNativeDocument> model{new TARVNativeDocument()};
};

TEST_F(NativeAttributes, FillKeepsWhatTheSourceAnswersAndAModelFilledFromTheModelKeepsTheSame) {
    const auto objects = modelObjects(*model);
    ASSERT_EQ(objects.size(), 7u);
    const auto& answers = source.attributes().answers();
    for (const auto& o : objects) {
        const auto a = answers.find(o.first);
        // An object without an entry is compared with default attributes, which checks that Fill
        // invented nothing for it.
        expectSame(*o.second, a == answers.end() ? TARVNativeAttributes() : expected(a->second),
                   "object " + std::to_string(o.first));
    }
    // Single precision: the body's 0.1 is kept as the float nearest it.
    EXPECT_EQ(model->GetBody(0)->attributes.color.GetRed(), static_cast<double>(0.1f));
    // The nearest float to 0.1, widened again, is about 0.10000000149. This second check shows
    // that the value really was narrowed.
    EXPECT_NE(model->GetBody(0)->attributes.color.GetRed(), 0.1);

    // The model's own exporter now plays the part of the source, so this second Fill tests
    // exporter and Fill together.
    TARVNativeBRepExporter own(model.get());
    TARVReferenceHandle<TARVNativeDocument> again(new TARVNativeDocument());
    ASSERT_EQ(again->Fill(&own).code(), 0u);
    const auto copies = modelObjects(*again);
    ASSERT_EQ(copies.size(), 7u);
    // Compared with the first model and not with the hand-made answers. The colours match exactly,
    // because narrowing a value that is already single precision changes nothing.
    for (const auto& o : objects) expectSame(*copies.at(o.first), *o.second, "again, object " + std::to_string(o.first));
}

TEST_F(NativeAttributes, TheModelsExporterAnswersWhatWasKeptAndNotDoneElsewhere) {
    TARVNativeBRepExporter stage(model.get());
    TARVAttributeExporter* exporter = nullptr;
    ASSERT_EQ(stage.GetAttributeExporter(exporter).code(), 0u);
    // The stage hands out the base type. The cast gives null for an exporter of another kind,
    // hence the check before family is used.
    auto* family = dynamic_cast<TARVVYKAttributeExporter*>(exporter);
    ASSERT_NE(family, nullptr);
    EXPECT_TRUE(family->IsKorvaneExporter());

    TARVIdentifier body, lump, volume, shell, face0, face1;
    // Each identifier is the input of the next call, so the walk must go from body down to faces,
    // and a fatal assertion stops it at the first step that fails.
    ASSERT_EQ(stage.GetBody(0, body).code(), 0u);
    ASSERT_EQ(stage.GetLumpFromBody(body, 0, lump).code(), 0u);
    ASSERT_EQ(stage.GetVolumeFromLump(lump, 0, volume).code(), 0u);
    ASSERT_EQ(stage.GetShellFromVolume(volume, 0, shell).code(), 0u);
    ASSERT_EQ(stage.GetFaceFromShell(shell, 0, face0).code(), 0u);
    ASSERT_EQ(stage.GetFaceFromShell(shell, 1, face1).code(), 0u);

    // The body's answers, and its lump's the same.
    for (const TARVIdentifier* id : {&body, &lump}) {
        // The components start at -1, which none of the expected answers equals, so a call that
        // reports success without writing is noticed.
        double c[4] = {-1, -1, -1, -1};
        ASSERT_EQ(exporter->GetColor(*id, c[0], c[1], c[2], c[3]).code(), 0u);
        EXPECT_EQ(c[0], static_cast<double>(0.1f));
        EXPECT_EQ(c[2], static_cast<double>(0.7f));
        // 0.25 is exact in single precision and needs no cast, unlike 0.1 and 0.7.
        EXPECT_EQ(c[3], 0.25);
        int layer = 0;
        ASSERT_EQ(exporter->GetLayer(*id, layer).code(), 0u);
        EXPECT_EQ(layer, 41);
        TARVString text;
        ASSERT_EQ(exporter->GetLayerName(*id, text).code(), 0u);
        EXPECT_EQ(text.toUtf8(), "Front \xe2\x98\x83");
        ASSERT_EQ(exporter->GetName(*id, text).code(), 0u);
        EXPECT_EQ(text.toUtf8(), "body one");
    }

    // Not carried: the face's empty name, the bare face, a shell, another
    // model's body, an identifier of the source and one without object.
    TARVReferenceHandle<TARVNativeDocument> other(new TARVNativeDocument());
    // Filled from the same source, so its body carries equal attributes. It must still be refused,
    // because what counts is whose object the identifier holds, not what that object carries.
    ASSERT_EQ(other->Fill(&source).code(), 0u);
    TARVNativeBRepExporter otherStage(other.get());
    TARVIdentifier otherBody, sourceBody;
    ASSERT_EQ(otherStage.GetBody(0, otherBody).code(), 0u);
    ASSERT_EQ(source.GetBody(0, sourceBody).code(), 0u);
    const struct {
        const char* what;
        TARVIdentifier id;
    } absent[] = {{"face name", face0}, {"bare face", face1}, {"shell", shell},
                  {"other model", otherBody}, {"source", sourceBody}, {"no object", TARVIdentifier()}};
    for (const auto& a : absent) {
        double c[4] = {-1, -1, -1, -1};
        // Shared by the layer and line style calls, as text is by the two name calls. Checking
        // them after all the calls shows that none of those wrote to them.
        int n = -5;
        double width = -5;
        TARVString text = TARVString::fromUtf8("untouched");
        EXPECT_EQ(exporter->GetName(a.id, text).code(), QELMResult::NotDone) << a.what;
        // Face0 takes part only in the name check; its colour is read after the loop.
        if (a.id == face0) continue; // it has a colour
        EXPECT_EQ(exporter->GetColor(a.id, c[0], c[1], c[2], c[3]).code(), QELMResult::NotDone) << a.what;
        EXPECT_EQ(exporter->GetLayer(a.id, n).code(), QELMResult::NotDone) << a.what;
        EXPECT_EQ(exporter->GetLayerName(a.id, text).code(), QELMResult::NotDone) << a.what;
        EXPECT_EQ(exporter->GetLineWidth(a.id, width).code(), QELMResult::NotDone) << a.what;
        EXPECT_EQ(exporter->GetLineStyle(a.id, n).code(), QELMResult::NotDone) << a.what;
        EXPECT_EQ(c[0], -1) << a.what;
        EXPECT_EQ(c[3], -1) << a.what;
        EXPECT_EQ(n, -5) << a.what;
        EXPECT_EQ(width, -5) << a.what;
        EXPECT_EQ(text.toUtf8(), "untouched") << a.what;
    }
    // The face's colour, in single precision.
    double c[4] = {};
    EXPECT_EQ(exporter->GetColor(face0, c[0], c[1], c[2], c[3]).code(), 0u);
    // The source answered 1.0 / 3.0 in double precision, and rounding that to float gives the same
    // value as 1.0f / 3.0f.
    EXPECT_EQ(c[1], static_cast<double>(1.0f / 3.0f));
}

} // namespace
