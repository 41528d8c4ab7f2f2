// The save road of a writer document: the part records, the default context
// and the written unit as a file states them, the layer assignments at the
// end of the data section, saving twice, and saves that fail.
#include "save_fixture.h"

#include "TARVStringISO1030321.h"
#include "st_contexts.h"
#include "st_fileprop.h"
#include "st_headerentities.h"
#include "st_optiondoc.h"
#include "st_point.h"
#include "st_presentationlayer.h"
#include "st_product.h"
#include "st_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <memory>

using namespace savetest;

namespace {

template <class T>
TARVDynamicArray<T> listOf(std::initializer_list<T> items) {
    TARVDynamicArray<T> out;
    for (T t : items) out.append(t);
    return out;
}

// The DATA section of a millimetre part in the AP203 form, as the part
// records, the shape definition and the default context are stated: the 21
// top-level records of the part, its SHAPE_DEFINITION_REPRESENTATION, the
// context; then, numbered as first referred to (the header took 24 to 26),
// everything they refer to. Dates and times are masked.
const char* const kPartAP203 =
    "#1=DESIGN_CONTEXT('',#27,'design');\n"
    "#2=APPLICATION_PROTOCOL_DEFINITION('INTERNATIONAL STANDARD','config_control_design',1994,#27);\n"
    "#3=PRODUCT_CATEGORY_RELATIONSHIP('NONE','NONE',#28,#29);\n"
    "#4=DATE_AND_TIME(#30,#31);\n"
    "#5=DATE_TIME_ROLE('creation_date');\n"
    "#6=DATE_TIME_ROLE('classification_date');\n"
    "#7=PERSON_AND_ORGANIZATION_ROLE('creator');\n"
    "#8=PERSON_AND_ORGANIZATION_ROLE('design_supplier');\n"
    "#9=PERSON_AND_ORGANIZATION_ROLE('classification_officer');\n"
    "#10=PERSON_AND_ORGANIZATION_ROLE('design_owner');\n"
    "#11=APPROVAL_PERSON_ORGANIZATION(#32,#33,#34);\n"
    "#12=APPROVAL_DATE_TIME(#4,#33);\n"
    "#13=CC_DESIGN_APPROVAL(#33,(#35,#36,#37));\n"
    "#14=CC_DESIGN_DATE_AND_TIME_ASSIGNMENT(#4,#5,(#37));\n"
    "#15=CC_DESIGN_DATE_AND_TIME_ASSIGNMENT(#4,#6,(#35));\n"
    "#16=CC_DESIGN_PERSON_AND_ORGANIZATION_ASSIGNMENT(#32,#10,(#38));\n"
    "#17=CC_DESIGN_PERSON_AND_ORGANIZATION_ASSIGNMENT(#32,#7,(#37));\n"
    "#18=CC_DESIGN_PERSON_AND_ORGANIZATION_ASSIGNMENT(#32,#7,(#36));\n"
    "#19=CC_DESIGN_PERSON_AND_ORGANIZATION_ASSIGNMENT(#32,#8,(#36));\n"
    "#20=CC_DESIGN_SECURITY_CLASSIFICATION(#35,(#36));\n"
    "#21=CC_DESIGN_PERSON_AND_ORGANIZATION_ASSIGNMENT(#32,#9,(#35));\n"
    "#22=SHAPE_DEFINITION_REPRESENTATION(#39,#40);\n"
    "#23= (GEOMETRIC_REPRESENTATION_CONTEXT(3)GLOBAL_UNCERTAINTY_ASSIGNED_CONTEXT((#43))"
    "GLOBAL_UNIT_ASSIGNED_CONTEXT((#45,#46,#47))REPRESENTATION_CONTEXT('NONE','WORKSPACE'));\n"
    "#27=APPLICATION_CONTEXT('CONFIGURATION CONTROLLED 3D DESIGNS OF MECHANICAL PARTS AND ASSEMBLIES');\n"
    "#28=PRODUCT_CATEGORY('part','NONE');\n"
    "#29=PRODUCT_RELATED_PRODUCT_CATEGORY('detail',' ',(#38));\n"
    "#30=CALENDAR_DATE(9,9,9);\n"
    "#31=LOCAL_TIME(9,9,9.,#49);\n"
    "#32=PERSON_AND_ORGANIZATION(#50,#51);\n"
    "#33=APPROVAL(#52,'SOLID MODEL');\n"
    "#34=APPROVAL_ROLE('APPROVED');\n"
    "#35=SECURITY_CLASSIFICATION('','',#53);\n"
    "#36=PRODUCT_DEFINITION_FORMATION_WITH_SPECIFIED_SOURCE(' ','NONE',#38,.NOT_KNOWN.);\n"
    "#37=PRODUCT_DEFINITION('NONE','NONE',#36,#1);\n"
    "#38=PRODUCT('1','1','PART-1-DESC',(#54));\n"
    "#39=PRODUCT_DEFINITION_SHAPE('NONE','NONE',#37);\n"
    "#40=ADVANCED_BREP_SHAPE_REPRESENTATION('1',(#55),#23);\n"
    "#43=UNCERTAINTY_MEASURE_WITH_UNIT(LENGTH_MEASURE(1.E-06),#45,'','');\n"
    "#45= (CONVERSION_BASED_UNIT('MILLIMETRE',#57)LENGTH_UNIT()NAMED_UNIT(#60));\n"
    "#46= (NAMED_UNIT(*)PLANE_ANGLE_UNIT()SI_UNIT($,.RADIAN.));\n"
    "#47= (NAMED_UNIT(*)SI_UNIT($,.STERADIAN.)SOLID_ANGLE_UNIT());\n"
    "#49=COORDINATED_UNIVERSAL_TIME_OFFSET(9,9,.S.);\n"
    "#50=PERSON('','UNSPECIFIED',$,$,$,$);\n"
    "#51=ORGANIZATION('UNSPECIFIED','UNSPECIFIED','UNSPECIFIED');\n"
    "#52=APPROVAL_STATUS('approved');\n"
    "#53=SECURITY_CLASSIFICATION_LEVEL('unclassified');\n"
    "#54=MECHANICAL_CONTEXT('',#27,'mechanical');\n"
    "#55=AXIS2_PLACEMENT_3D('',#67,#68,#69);\n"
    "#57=LENGTH_MEASURE_WITH_UNIT(LENGTH_MEASURE(1.),#70);\n"
    "#60=DIMENSIONAL_EXPONENTS(1.,0.,0.,0.,0.,0.,0.);\n"
    "#67=CARTESIAN_POINT('',(0.,0.,0.));\n"
    "#68=DIRECTION('',(0.,0.,1.));\n"
    "#69=DIRECTION('',(1.,0.,0.));\n"
    "#70= (LENGTH_UNIT()NAMED_UNIT(*)SI_UNIT(.MILLI.,.METRE.));\n";

// The same part in the AP214 form: three top-level records, no
// management records, the contexts under their AP214 names. The parts of
// a complex instance take their numbers from the same counter (the gaps).
const char* const kPartAP214 =
    "#1=PRODUCT_DEFINITION_CONTEXT('',#9,'design');\n"
    "#2=APPLICATION_PROTOCOL_DEFINITION('INTERNATIONAL STANDARD','automotive_design',2001,#9);\n"
    "#3=PRODUCT_CATEGORY_RELATIONSHIP('NONE','NONE',#10,#11);\n"
    "#4=SHAPE_DEFINITION_REPRESENTATION(#12,#13);\n"
    "#5= (GEOMETRIC_REPRESENTATION_CONTEXT(3)GLOBAL_UNCERTAINTY_ASSIGNED_CONTEXT((#16))GLOBAL_UNIT_ASSIGNED_CONTEXT((#18,#19,#20))REPRESENTATION_CONTEXT('NONE','WORKSPACE'));\n"
    "#9=APPLICATION_CONTEXT(' ');\n"
    "#10=PRODUCT_CATEGORY('part','NONE');\n"
    "#11=PRODUCT_RELATED_PRODUCT_CATEGORY('detail',' ',(#22));\n"
    "#12=PRODUCT_DEFINITION_SHAPE('NONE','NONE',#23);\n"
    "#13=ADVANCED_BREP_SHAPE_REPRESENTATION('1',(#24),#5);\n"
    "#16=UNCERTAINTY_MEASURE_WITH_UNIT(LENGTH_MEASURE(1.E-06),#18,'','');\n"
    "#18= (CONVERSION_BASED_UNIT('MILLIMETRE',#26)LENGTH_UNIT()NAMED_UNIT(#29));\n"
    "#19= (NAMED_UNIT(*)PLANE_ANGLE_UNIT()SI_UNIT($,.RADIAN.));\n"
    "#20= (NAMED_UNIT(*)SI_UNIT($,.STERADIAN.)SOLID_ANGLE_UNIT());\n"
    "#22=PRODUCT('1','1','PART-1-DESC',(#36));\n"
    "#23=PRODUCT_DEFINITION('NONE','NONE',#37,#1);\n"
    "#24=AXIS2_PLACEMENT_3D('',#38,#39,#40);\n"
    "#26=LENGTH_MEASURE_WITH_UNIT(LENGTH_MEASURE(1.),#41);\n"
    "#29=DIMENSIONAL_EXPONENTS(1.,0.,0.,0.,0.,0.,0.);\n"
    "#36=PRODUCT_CONTEXT('',#9,'mechanical');\n"
    "#37=PRODUCT_DEFINITION_FORMATION_WITH_SPECIFIED_SOURCE(' ','NONE',#22,.NOT_KNOWN.);\n"
    "#38=CARTESIAN_POINT('',(0.,0.,0.));\n"
    "#39=DIRECTION('',(0.,0.,1.));\n"
    "#40=DIRECTION('',(1.,0.,0.));\n"
    "#41= (LENGTH_UNIT()NAMED_UNIT(*)SI_UNIT(.MILLI.,.METRE.));\n";

std::string headerOf(const std::string& text) {
    const size_t a = text.find("HEADER;\n");
    const size_t b = text.find("ENDSEC;\n");
    return a == std::string::npos || b == std::string::npos ? std::string() : text.substr(a, b + 8 - a);
}

std::string withoutBlanks(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c != ' ') out += c;
    return out;
}

double optionValue(const TARVOption* o) { return TARVOptionUtils::GetDoubleValue(o, -1.0); }

const char kUnitKey[] = "/Zunto/Export/FileProperties/Unit";

// The document's Unit property.
std::string unitProperty(WriterDocument& doc) {
    const St_FileProperty* p = doc->fileProperties().find(kUnitKey);
    return p ? std::string(p->getProp().c_str()) : std::string("(none)");
}

// The files of the folder, sorted.
std::vector<std::string> filesIn(const std::string& dir) {
    std::vector<std::string> out;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") out.push_back(e->d_name);
        closedir(d);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// A point item carrying a layer attribute.
St_Point* pointOnLayer(const TARVString& layer, double x) {
    auto* p = new St_Point(x, 0.0, 0.0);
    TARVStepLayerAttrib* a = TARVStepLayerAttrib::CreateLayerAttrib(nullptr, p);
    a->SetLayerName(layer);
    p->setAttrib(a);
    return p;
}

// A point item carrying a name attribute.
St_Point* pointNamed(const char* name) {
    auto* p = new St_Point(0.0, 0.0, 0.0);
    St_NameAttrib prototype;
    St_Attrib* a = St_Attrib::create(prototype, p);
    static_cast<St_NameAttrib*>(a)->setStr(name);
    p->setAttrib(a);
    return p;
}

// A compound body of members; it answers topology when asked to.
class CompoundBody : public SavedBody {
public:
    CompoundBody(St_BrepShapeRep* rep, TARVDynamicArray<St_BodyTag*> members, bool topology)
        : SavedBody(rep), members_(std::move(members)), topology_(topology) {}
    bool isCompound() const override { return true; }
    TARVDynamicArray<St_BodyTag*> getCompoundBodyList() override { return members_; }
    St_BodyTag* fetchTplgy() override { return topology_ ? this : nullptr; }

private:
    TARVDynamicArray<St_BodyTag*> members_;
    bool topology_;
};

// An item whose write fails as a failing element does.
class FailingItem : public St_SupElement {
public:
    const char* name() const override { return "CARTESIAN_POINT"; }
    void write(TARVStreamFormatter&, St_Writer*) override { Zr_ErrMgr::raise("Write failed"); }
};

// An element that counts its destruction.
template <class T>
class Counted : public T {
public:
    template <class... Args>
    explicit Counted(int& deleted, Args... args) : T(args...), deleted_(deleted) {}
    ~Counted() override { ++deleted_; }

private:
    int& deleted_;
};

// A folder that takes no new file and loses none while the object lives:
// mode 0555, and with the immutable flag for a user whom no mode stops
// (root). held() is false when neither stops this user.
class LockedFolder {
public:
    explicit LockedFolder(const std::string& path) : path_(path) {
        chmod(path_.c_str(), 0555);
        if (takesFiles()) immutable_ = setImmutable(true);
        held_ = !takesFiles();
    }
    ~LockedFolder() {
        if (immutable_) setImmutable(false);
        chmod(path_.c_str(), 0755);
    }
    LockedFolder(const LockedFolder&) = delete;
    LockedFolder& operator=(const LockedFolder&) = delete;
    bool held() const { return held_; }

private:
    bool takesFiles() const {
        const std::string probe = path_ + "/.probe";
        const int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd < 0) return false;
        close(fd);
        unlink(probe.c_str());
        return true;
    }
    bool setImmutable(bool on) const {
        const int fd = open(path_.c_str(), O_RDONLY | O_DIRECTORY);
        if (fd < 0) return false;
        int flags = 0;
        bool ok = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        ok = ok && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        close(fd);
        return ok;
    }
    std::string path_;
    bool immutable_ = false;
    bool held_ = false;
};

// A point whose write first runs the action (the save is then half way).
class ActingPoint : public St_SupElement {
public:
    explicit ActingPoint(std::function<void()> action) : action_(std::move(action)) {}
    const char* name() const override { return "CARTESIAN_POINT"; }
    void write(TARVStreamFormatter& out, St_Writer*) override {
        action_();
        out << "('',(0.,0.,0.))";
    }

private:
    std::function<void()> action_;
};

class DocSave : public testfile::EngineTest {
protected:
    // Saves to a new file of the folder; its text.
    std::string saveTo(WriterDocument& doc, const std::string& name, uint32_t expect = 0) {
        const std::string path = dir.file(name);
        EXPECT_EQ(doc->Save(TARVFileHandle::OnPath(path.c_str())).code(), expect) << path;
        return testfile::slurp(path);
    }
    TempDir dir;
};

} // namespace

TEST_F(DocSave, PartRecordsAndContextInTheAP203Form) {
    auto* rep = new St_AdvBRepShape();
    SavedBody body(rep);
    WriterDocument doc;
    ASSERT_TRUE(doc->AddBody(&body, false));
    doc->SetUnit(TARVUnitMillimeter);
    doc->ManageImportUnit(Zr_Unit::mm);
    const std::string path = dir.file("part.stp");
    const std::string text = saveTo(doc, "part.stp");
    EXPECT_EQ(maskTimes(testfile::dataOf(text, testfile::LineEnds::Keep)), kPartAP203) << text;
    EXPECT_EQ(maskTimes(headerOf(text)),
              "HEADER;\nFILE_DESCRIPTION(('STEP AP203'),'1');\nFILE_NAME('" + path +
                  "','T',(' '),(' '),'Korvane Brimvex 3D',' ',' ');\nFILE_SCHEMA(('CONFIG_CONTROL_DESIGN'));\nENDSEC;\n");
    EXPECT_EQ(text.rfind("ISO-10303-21;\n", 0), 0u);
    EXPECT_NE(text.find("ENDSEC;\nEND-ISO-10303-21;\n"), std::string::npos);
    EXPECT_EQ(doc->partCounter(), 1);
}

TEST_F(DocSave, PartRecordsAndContextInTheAP214FormWithColour) {
    OptionValue colour(TARVOptionName::Zunto_Write_ColorTransfer, TARVValue(true));
    auto* rep = new St_AdvBRepShape();
    SavedBody body(rep);
    WriterDocument doc;
    ASSERT_TRUE(doc->AddBody(&body, false));
    doc->SetUnit(TARVUnitMillimeter);
    doc->ManageImportUnit(Zr_Unit::mm);
    const std::string text = saveTo(doc, "part214.stp");
    EXPECT_EQ(testfile::dataOf(text, testfile::LineEnds::Keep), kPartAP214) << text;
    EXPECT_NE(text.find("FILE_DESCRIPTION(('STEP AP214'),'1');"), std::string::npos) << text;
    EXPECT_NE(text.find("FILE_SCHEMA(('automotive_design'));"), std::string::npos) << text;
}

// With layer transfer alone the file is in the AP214 form throughout: the
// texts, the entity names and the header's schema agree. Layers become one
// assignment each, in the order they arrived, numbered after every other
// record; names are compared exactly.
TEST_F(DocSave, LayersAloneWriteOneConsistentFormAndOneAssignmentPerLayer) {
    OptionValue layers(TARVOptionName::Zunto_Read_TransferLayerAttribs, TARVValue(true));
    auto* rep = new St_AdvBRepShape();
    St_Point* top1 = pointOnLayer("Top", 1.0);
    St_Point* upper = pointOnLayer("TOP", 2.0);
    St_Point* top2 = pointOnLayer("Top", 3.0);
    rep->addToNodeList(top1);
    rep->addToNodeList(upper);
    rep->addToNodeList(top2);
    SavedBody body(rep);
    WriterDocument doc;
    ASSERT_TRUE(doc->AddBody(&body, false));
    const std::string text = saveTo(doc, "layers.stp");
    EXPECT_NE(text.find("FILE_SCHEMA(('automotive_design'));"), std::string::npos) << text;
    EXPECT_NE(text.find("'STEP AP214'"), std::string::npos);
    EXPECT_NE(text.find("=PRODUCT_DEFINITION_CONTEXT('',"), std::string::npos);
    EXPECT_NE(text.find("=PRODUCT_CONTEXT('',"), std::string::npos);
    EXPECT_NE(text.find("=APPLICATION_CONTEXT(' ');"), std::string::npos);
    EXPECT_NE(text.find("'automotive_design',2001,"), std::string::npos);
    for (const char* absent : {"DESIGN_CONTEXT(", "MECHANICAL_CONTEXT(", "CC_DESIGN", "APPLIED_", "PERSON(", "APPROVAL("})
        EXPECT_EQ(text.find(std::string("=") + absent), std::string::npos) << absent;
    EXPECT_EQ(text.find("CONFIG_CONTROL_DESIGN"), std::string::npos);

    const int p1 = top1->getID(), p2 = upper->getID(), p3 = top2->getID();
    ASSERT_GT(p1, 0);
    int last = 0;
    for (St_DataElement* e : doc->getRepository().elements())
        if (e && e->getID() > last) last = e->getID();
    EXPECT_EQ(testfile::countRecords(text, "PRESENTATION_LAYER_ASSIGNMENT"), 2u);
    EXPECT_EQ(record(text, last - 1), "#" + std::to_string(last - 1) + "=PRESENTATION_LAYER_ASSIGNMENT('Top','',(#" +
                                          std::to_string(p1) + ",#" + std::to_string(p3) + "))");
    EXPECT_EQ(record(text, last),
              "#" + std::to_string(last) + "=PRESENTATION_LAYER_ASSIGNMENT('TOP','',(#" + std::to_string(p2) + "))");
    const size_t lastRecord = text.rfind("\n#");
    EXPECT_EQ(text.compare(lastRecord + 1, std::to_string(last).size() + 2, "#" + std::to_string(last) + "="), 0);

    // A second save assigns the layers once.
    const std::string again = saveTo(doc, "layers.stp");
    EXPECT_EQ(testfile::countRecords(again, "PRESENTATION_LAYER_ASSIGNMENT"), 2u);
    EXPECT_EQ(maskTimes(again), maskTimes(text));
}

// Names are told apart by their text, not by how they print: two lone
// surrogates (both U+FFFD as UTF-8) are two layers.
TEST_F(DocSave, LayerNamesThatPrintAlikeAreTwoLayers) {
    OptionValue layers(TARVOptionName::Zunto_Read_TransferLayerAttribs, TARVValue(true));
    auto* rep = new St_AdvBRepShape();
    for (const char16_t* name : {u"\xD800", u"\xDC00"}) rep->addToNodeList(pointOnLayer(TARVString(name), 0.0));
    SavedBody body(rep);
    WriterDocument doc;
    ASSERT_TRUE(doc->AddBody(&body, false));
    const std::string text = saveTo(doc, "surrogate_layers.stp");
    EXPECT_EQ(testfile::countRecords(text, "PRESENTATION_LAYER_ASSIGNMENT"), 2u);
    EXPECT_NE(text.find("=PRESENTATION_LAYER_ASSIGNMENT('\\X2\\D800\\X0\\',"), std::string::npos) << text;
    EXPECT_NE(text.find("=PRESENTATION_LAYER_ASSIGNMENT('\\X2\\DC00\\X0\\',"), std::string::npos) << text;
}

// Document unit -> WriteFactor, Unit property, MultFactor, incoming unit,
// and the written length unit, uncertainty and prefix that follow (host
// lengths in millimetres, the document not owning the scale).
TEST_F(DocSave, WrittenLengthUnitFollowsTheDocumentUnit) {
    struct Row {
        TARVUnit unit;
        double writeFactor;
        const char* property;
        double multFactor;
        const char* incoming;
        const char* lengthUnit;  // conversion-based unit and its factor
        const char* siUnit;      // the SI unit of the factor
        const char* uncertainty; // LENGTH_MEASURE(WriteFactor x 1e-6)
    };
    const Row rows[] = {
        {TARVUnitMillimeter, 1.0, "MILLIMETRE", 1.0, "mm", "CONVERSION_BASED_UNIT('MILLIMETRE',", "SI_UNIT(.MILLI.,.METRE.)",
         "LENGTH_MEASURE(1.E-06)"},
        {TARVUnitCentimeter, 0.1, "CENTIMETRE", 1.0, "cm", "CONVERSION_BASED_UNIT('CENTIMETRE',", "SI_UNIT(.CENTI.,.METRE.)",
         "LENGTH_MEASURE(1.E-07)"},
        {TARVUnitMeter, 0.001, "METRE", 1.0, "meter", "CONVERSION_BASED_UNIT('METRE',", "SI_UNIT($,.METRE.)",
         "LENGTH_MEASURE(1.E-09)"},
        {TARVUnitInch, 0.03937007874015748, "INCH", 25.4, "mm", "CONVERSION_BASED_UNIT('INCH',", "SI_UNIT(.MILLI.,.METRE.)",
         "LENGTH_MEASURE(3.93700787401575E-08)"},
        {TARVUnitFoot, 1.0 / 304.8, "foot", 304.8, "mm", "CONVERSION_BASED_UNIT('foot',", "SI_UNIT(.MILLI.,.METRE.)",
         "LENGTH_MEASURE(3.28083989501312E-09)"},
    };
    const char* factors[] = {"LENGTH_MEASURE(1.)", "LENGTH_MEASURE(1.)", "LENGTH_MEASURE(1.)", "LENGTH_MEASURE(25.4)",
                             "LENGTH_MEASURE(304.8)"};
    const double metres[] = {0.001, 0.01, 1.0, 0.0254, 0.3048};
    const std::string peer = peerPath();
    for (bool colour : {false, true}) {
        OptionValue form(TARVOptionName::Zunto_Write_ColorTransfer, TARVValue(colour));
        int i = 0;
        for (const Row& r : rows) {
            SCOPED_TRACE(std::string(r.property) + (colour ? " AP214" : " AP203"));
            auto* rep = new St_AdvBRepShape();
            SavedBody body(rep);
            WriterDocument doc;
            ASSERT_TRUE(doc->AddBody(&body, false));
            ASSERT_TRUE(doc->SetUnit(r.unit).IsSuccess());
            doc->ManageImportUnit(Zr_Unit::mm);
            EXPECT_NEAR(optionValue(St_OptionDoc::WriteFactor), r.writeFactor, 1e-15);
            EXPECT_EQ(unitProperty(doc), r.property);
            EXPECT_NEAR(optionValue(St_OptionDoc::MultFactor), r.multFactor, 1e-12);
            EXPECT_STREQ(doc->incomingUnit().getName(), r.incoming);
            TARVUnit after = TARVUnitUnknown;
            doc->GetUnit(after);
            EXPECT_EQ(after, TARVUnitMillimeter); // the incoming host unit

            const std::string path = dir.file(std::string(r.property) + ".stp");
            const std::string text = saveTo(doc, std::string(r.property) + ".stp");
            const std::string lengthUnit = std::string(r.lengthUnit);
            const size_t at = text.find(lengthUnit);
            ASSERT_NE(at, std::string::npos) << text;
            EXPECT_NE(text.find("=LENGTH_MEASURE_WITH_UNIT(" + std::string(factors[i]) + ",#"), std::string::npos) << text;
            EXPECT_NE(text.find("(LENGTH_UNIT()NAMED_UNIT(*)" + std::string(r.siUnit) + ")"), std::string::npos) << text;
            EXPECT_NE(text.find("=UNCERTAINTY_MEASURE_WITH_UNIT(" + std::string(r.uncertainty) + ",#"), std::string::npos)
                << text;

            // Our reader takes the file back with the unit written.
            auto back = testfile::readFile(path);
            ASSERT_NE(back, nullptr);
            EXPECT_TRUE(back->ok);
            EXPECT_TRUE(back->errors.empty()) << back->errors.front();
            St_ContextUnits units;
            ASSERT_TRUE(St_FirstContextUnits(back->repo, units));
            EXPECT_NEAR(units.lengthFactor, metres[i], 1e-15);
            EXPECT_EQ(std::string(units.lengthName.c_str()), r.property);
            EXPECT_NE(text.find(colour ? "'automotive_design'" : "'config_control_design'"), std::string::npos);
            if (!peer.empty()) {
                EXPECT_EQ(std::system(("'" + peer + "' read '" + path + "' > /dev/null").c_str()), 0) << path;
            }
            ++i;
        }
    }
}

// The written unit is the writer's own: a reader document made and loaded,
// and another writer made and saved, while an inch writer is alive (or
// after it) leave its INCH and its uncertainty in place, and it leaves
// nothing of its unit to them.
TEST_F(DocSave, AWriterKeepsItsUnitWhileOtherDocumentsWork) {
    auto* rep = new St_AdvBRepShape();
    SavedBody body(rep);
    auto inch = std::make_unique<WriterDocument>();
    ASSERT_TRUE((*inch)->AddBody(&body, false));
    ASSERT_TRUE((*inch)->SetUnit(TARVUnitInch).IsSuccess());
    (*inch)->ManageImportUnit(Zr_Unit::mm);

    TARVDocument* made = nullptr;
    ASSERT_EQ(TARVStepCreateReaderDocument(&made), 0);
    TARVReferenceHandle<TARVDocument> reader(made);
    const std::string mmFile = testfile::exchangeText(
        "#1=(LENGTH_UNIT()NAMED_UNIT(*)SI_UNIT(.MILLI.,.METRE.));\n"
        "#2=(GEOMETRIC_REPRESENTATION_CONTEXT(3)GLOBAL_UNIT_ASSIGNED_CONTEXT((#1))REPRESENTATION_CONTEXT('',''));\n"
        "#3=CARTESIAN_POINT('',(0.,0.,0.));\n#4=SHAPE_REPRESENTATION('',(#3),#2);");
    ASSERT_EQ(made->LoadHeader(TARVFileHandle::OnBytes(mmFile)).code(), 0u);
    ASSERT_EQ(dynamic_cast<St_DocumentTag*>(made)->LoadEntities().code(), 0u);

    // Another writer, never told a unit, writes the default metre.
    auto* otherRep = new St_AdvBRepShape();
    SavedBody otherBody(otherRep);
    WriterDocument other;
    ASSERT_TRUE(other->AddBody(&otherBody, false));
    const std::string otherText = saveTo(other, "other.stp");
    EXPECT_NE(otherText.find("(CONVERSION_BASED_UNIT('METRE',#"), std::string::npos) << otherText;
    EXPECT_NE(otherText.find("=UNCERTAINTY_MEASURE_WITH_UNIT(LENGTH_MEASURE(1.E-06),#"), std::string::npos) << otherText;

    const std::string text = saveTo(*inch, "inch.stp");
    EXPECT_NE(text.find("(CONVERSION_BASED_UNIT('INCH',#"), std::string::npos) << text;
    EXPECT_NE(text.find("=LENGTH_MEASURE_WITH_UNIT(LENGTH_MEASURE(25.4),#"), std::string::npos) << text;
    EXPECT_NE(text.find("=UNCERTAINTY_MEASURE_WITH_UNIT(LENGTH_MEASURE(3.93700787401575E-08),#"), std::string::npos)
        << text;

    // The same after the inch writer: a writer made then saves in metres.
    inch.reset();
    auto* laterRep = new St_AdvBRepShape();
    SavedBody laterBody(laterRep);
    WriterDocument later;
    ASSERT_TRUE(later->AddBody(&laterBody, false));
    EXPECT_EQ(maskTimes(testfile::dataOf(saveTo(later, "later.stp"), testfile::LineEnds::Keep)),
              maskTimes(testfile::dataOf(otherText, testfile::LineEnds::Keep)));
}

TEST_F(DocSave, WrittenUnitWithTheScaleOwnedByTheDocument) {
    struct Row {
        TARVUnit document;
        Zr_Unit incoming;
        bool owner;
        double writeFactor;
        const char* property;
        double multFactor;
        const char* incomingAfter;
    };
    const Row rows[] = {
        {TARVUnitInch, Zr_Unit::mm, true, 0.03937007874015748, "INCH", 25.4, "mm"},
        {TARVUnitMeter, Zr_Unit::mm, true, 0.001, "METRE", 1.0, "meter"},
        {TARVUnitMillimeter, Zr_Unit::meter, true, 1000.0, "MILLIMETRE", 1.0, "mm"},
        {TARVUnitMillimeter, Zr_Unit::meter, false, 1.0, "MILLIMETRE", 1.0, "mm"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.property) + (r.owner ? " owner" : ""));
        WriterDocument doc;
        doc->SetUnit(r.document);
        doc->setScaleOwnerFlag(r.owner);
        doc->ManageImportUnit(r.incoming);
        EXPECT_NEAR(optionValue(St_OptionDoc::WriteFactor), r.writeFactor, 1e-12);
        EXPECT_EQ(unitProperty(doc), r.property);
        EXPECT_NEAR(optionValue(St_OptionDoc::MultFactor), r.multFactor, 1e-12);
        EXPECT_STREQ(doc->incomingUnit().getName(), r.incomingAfter);
    }
}

TEST_F(DocSave, AssemblyUnitLeavesTheDocumentUnitAndAnUnsetUnitChangesNothing) {
    WriterDocument doc;
    doc->SetUnit(TARVUnitInch);
    doc->ManageAssemblyImportUnit(Zr_Unit::mm);
    TARVUnit unit = TARVUnitUnknown;
    doc->GetUnit(unit);
    EXPECT_EQ(unit, TARVUnitInch);
    EXPECT_EQ(unitProperty(doc), "INCH");
    EXPECT_NEAR(optionValue(St_OptionDoc::MultFactor), 25.4, 1e-12);

    St_FileProperty* p = doc->fileProperties().fetch(kUnitKey, true);
    ASSERT_NE(p, nullptr);
    p->setProp("KEEP");
    St_OptionDoc::WriteFactor->SetValue(7.0);
    doc->ManageImportUnit(Zr_Unit());
    EXPECT_EQ(unitProperty(doc), "KEEP");
    EXPECT_EQ(optionValue(St_OptionDoc::WriteFactor), 7.0);
}

// A document whose unit is not set is in the host's default unit: the
// factors stay finite.
TEST_F(DocSave, DocumentWithoutUnitWritesMillimetres) {
    WriterDocument doc;
    doc->ManageImportUnit(Zr_Unit::mm);
    EXPECT_EQ(optionValue(St_OptionDoc::WriteFactor), 1.0);
    EXPECT_EQ(unitProperty(doc), "MILLIMETRE");
    EXPECT_EQ(optionValue(St_OptionDoc::MultFactor), 1.0);
}

TEST_F(DocSave, DefaultContextOfAnUnsetIncomingUnitIsTheMetre) {
    // Never told a unit: the incoming unit stays the metre and the written
    // unit is 'METRE' over SI_UNIT($,.METRE.); the property follows.
    auto* rep = new St_AdvBRepShape();
    SavedBody body(rep);
    WriterDocument doc;
    ASSERT_TRUE(doc->AddBody(&body, false));
    EXPECT_EQ(unitProperty(doc), "MILLIMETRE");
    const std::string text = saveTo(doc, "metre.stp");
    EXPECT_NE(text.find("(CONVERSION_BASED_UNIT('METRE',#"), std::string::npos) << text;
    EXPECT_NE(text.find("(LENGTH_UNIT()NAMED_UNIT(*)SI_UNIT($,.METRE.))"), std::string::npos) << text;
    EXPECT_EQ(unitProperty(doc), "METRE");
}

TEST_F(DocSave, ContextInDegreesWithToleranceCallbackAndFactor) {
    OptionValue degrees(TARVOptionName::Zunto_Write_AngleInDegrees, TARVValue(1));
    struct Callback {
        static double none(double) { return 0.0; }
        static double negative(double) { return -1.0; }
        static double given(double) { return 0.5; }
    };
    const struct {
        double (*callback)(double);
        const char* uncertainty;
    } cases[] = {{nullptr, "LENGTH_MEASURE(1.E-07)"},
                 {&Callback::none, "LENGTH_MEASURE(1.E-07)"},
                 {&Callback::negative, "LENGTH_MEASURE(1.E-07)"},
                 {&Callback::given, "LENGTH_MEASURE(0.05)"}};
    double (*saved)(double) = St_FuncCallBacks::tolCallBack;
    for (const auto& c : cases) {
        St_FuncCallBacks::tolCallBack = c.callback;
        WriterDocument doc;
        St_OptionDoc::WriteFactor->SetValue(0.1); // centimetres
        St_Repository repo;
        St_UniversalRepContext* a = doc->createDummyCtxt();
        St_UniversalRepContext* b = doc->createDummyCtxt();
        ASSERT_NE(a, b);
        ASSERT_EQ(a->parts.size(), 4u);
        for (size_t i = 0; i < 4; ++i) EXPECT_NE(a->parts[i], b->parts[i]);
        EXPECT_NE(St_ContextUnitPart(a)->units[0], St_ContextUnitPart(b)->units[0]);
        repo.append(a);
        repo.append(b);
        const std::string text = testfile::writtenRecords(repo);
        EXPECT_EQ(testfile::countRecords(text, "UNCERTAINTY_MEASURE_WITH_UNIT"), 2u);
        EXPECT_NE(text.find("UNCERTAINTY_MEASURE_WITH_UNIT(" + std::string(c.uncertainty)), std::string::npos) << text;
        // pi / 180 in radians.
        EXPECT_NE(text.find("=PLANE_ANGLE_MEASURE_WITH_UNIT(PLANE_ANGLE_MEASURE(0.0174532925199433),#"), std::string::npos)
            << text;
        EXPECT_NE(text.find("(CONVERSION_BASED_UNIT('DEGREE',#"), std::string::npos) << text;
        EXPECT_NE(text.find("DIMENSIONAL_EXPONENTS(0.,0.,0.,0.,0.,0.,0.)"), std::string::npos) << text;
    }
    St_FuncCallBacks::tolCallBack = saved;
}

TEST_F(DocSave, SavedFileReadsBackHereAndInTheIndependentKernel) {
    for (bool ap214 : {false, true}) {
        SCOPED_TRACE(ap214 ? "AP214" : "AP203");
        OptionValue form(TARVOptionName::Zunto_Export_FileProperties_StepAP214, TARVValue(ap214));
        auto* rep = new St_AdvBRepShape();
        SavedBody body(rep);
        WriterDocument doc;
        ASSERT_TRUE(doc->AddBody(&body, false));
        doc->SetUnit(TARVUnitInch);
        doc->ManageImportUnit(Zr_Unit::mm);
        const std::string path = dir.file(ap214 ? "k214.stp" : "k203.stp");
        const std::string text = saveTo(doc, ap214 ? "k214.stp" : "k203.stp");
        auto back = testfile::readFile(path);
        ASSERT_NE(back, nullptr);
        EXPECT_TRUE(back->ok);
        EXPECT_TRUE(back->errors.empty());
        EXPECT_TRUE(back->warnings.empty()) << back->warnings.front();
        // Written back, the file read gives the same records (complex
        // instances, read as generic ones, are spaced differently).
        EXPECT_EQ(withoutBlanks(testfile::writtenRecords(back->repo, &back->header)),
                  withoutBlanks(testfile::dataOf(text, testfile::LineEnds::TrimAll)));

        const std::string peer = peerPath();
        if (peer.empty()) continue;
        EXPECT_EQ(std::system(("'" + peer + "' read '" + path + "' > /dev/null").c_str()), 0) << path;
    }
    if (peerPath().empty()) GTEST_SKIP() << "no independent kernel at $ZUNTO_PEER or /tmp/zunto-peer/peer";
}

TEST_F(DocSave, WithoutBodyNothingIsWrittenAndAnExistingFileIsLeftAlone) {
    WriterDocument doc;
    const std::string path = dir.file("old.stp");
    writeFile(path, "old contents");
    EXPECT_EQ(doc->Save(TARVFileHandle::OnPath(path.c_str())).code(), 0x1000001u);
    EXPECT_EQ(testfile::slurp(path), "old contents");
    const std::string absent = dir.file("absent.stp");
    EXPECT_EQ(doc->Save(TARVFileHandle::OnPath(absent.c_str())).code(), 0x1000001u);
    EXPECT_FALSE(testfile::readable(absent));
    EXPECT_EQ(doc->save(static_cast<std::FILE*>(nullptr)).code(), 0x1000001u);
    EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"old.stp"});
}

TEST_F(DocSave, StreamSavesAndTheirFailures) {
    auto* rep = new St_AdvBRepShape();
    SavedBody body(rep);
    WriterDocument doc;
    ASSERT_TRUE(doc->AddBody(&body, false));
    EXPECT_EQ(doc->save(static_cast<std::FILE*>(nullptr)).code(), 0x100000eu);
    // The host's stream: written, left open, the header naming no file.
    const std::string path = dir.file("stream.stp");
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(doc->Save(TARVFileHandle::OnStream(f)).code(), 0u);
    EXPECT_GE(std::fputs("", f), 0); // still open
    std::fclose(f);
    const std::string text = testfile::slurp(path);
    EXPECT_NE(text.find("FILE_NAME(' ',"), std::string::npos) << text;
    EXPECT_NE(text.find("=SHAPE_DEFINITION_REPRESENTATION(#"), std::string::npos);
    // A stream that takes no bytes: the save fails, and says so.
    std::FILE* readOnly = std::fopen(path.c_str(), "rb");
    ASSERT_NE(readOnly, nullptr);
    EXPECT_EQ(doc->save(readOnly).code(), 0x1000002u);
    std::fclose(readOnly);
    EXPECT_EQ(testfile::slurp(path), text);
    // Memory output takes the same records.
    TARVFileHandle memory = TARVFileHandle::ForMemoryOutput();
    EXPECT_EQ(doc->Save(memory).code(), 0u);
    EXPECT_EQ(maskTimes(memory.get()->GetBytes()), maskTimes(text));
}

TEST_F(DocSave, SecondSaveWritesTheSameBytes) {
    auto* rep = new St_AdvBRepShape();
    SavedBody body(rep);
    WriterDocument doc;
    ASSERT_TRUE(doc->AddBody(&body, false));
    doc->SetUnit(TARVUnitCentimeter);
    doc->ManageImportUnit(Zr_Unit::mm);
    const std::string first = saveTo(doc, "twice.stp");
    const size_t elements = doc->getRepository().elements().size();
    const std::string second = saveTo(doc, "twice.stp");
    EXPECT_EQ(maskTimes(second), maskTimes(first));
    EXPECT_EQ(doc->getRepository().elements().size(), elements);
    EXPECT_EQ(doc->partCounter(), 1);
    EXPECT_EQ(testfile::countRecords(second, "SHAPE_DEFINITION_REPRESENTATION"), 1u);
    // Another path: the same records, the header naming the file.
    const std::string other = saveTo(doc, "other.stp");
    EXPECT_NE(other.find("FILE_NAME('" + dir.file("other.stp") + "',"), std::string::npos) << other;
    EXPECT_EQ(testfile::dataOf(maskTimes(other), testfile::LineEnds::Keep),
              testfile::dataOf(maskTimes(first), testfile::LineEnds::Keep));
}

// A body added after a save is written by the next save, in the same
// context, without repeating what the first save wrote.
TEST_F(DocSave, BodyAddedAfterASaveJoinsTheNextSave) {
    auto* rep1 = new St_AdvBRepShape();
    auto* rep2 = new St_AdvBRepShape();
    SavedBody body1(rep1);
    SavedBody body2(rep2);
    WriterDocument doc;
    ASSERT_TRUE(doc->AddBody(&body1, false));
    saveTo(doc, "grow.stp");
    ASSERT_TRUE(doc->AddBody(&body2, false));
    const std::string text = saveTo(doc, "grow.stp");
    EXPECT_EQ(testfile::countRecords(text, "SHAPE_DEFINITION_REPRESENTATION"), 2u);
    EXPECT_EQ(testfile::countRecords(text, "GEOMETRIC_REPRESENTATION_CONTEXT"), 0u); // a complex instance
    EXPECT_EQ(rep1->getRepContext(), rep2->getRepContext());
    EXPECT_NE(text.find("=PRODUCT('2','2','PART-2-DESC',"), std::string::npos) << text;
    auto back = testfile::readFile(dir.file("grow.stp"));
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->ok);
    EXPECT_TRUE(back->errors.empty());
}

TEST_F(DocSave, FailedSavesLeaveAnExistingFileUnchanged) {
    // An element that fails while it is written.
    auto* rep = new St_AdvBRepShape();
    rep->addToNodeList(new FailingItem());
    SavedBody body(rep);
    WriterDocument doc;
    ASSERT_TRUE(doc->AddBody(&body, false));
    const std::string path = dir.file("keep.stp");
    writeFile(path, "old contents");
    EXPECT_ANY_THROW(doc->Save(TARVFileHandle::OnPath(path.c_str())));
    EXPECT_EQ(testfile::slurp(path), "old contents");
    EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"keep.stp"}); // no temporary file left

    // A folder that cannot take the file.
    const std::string blocked = dir.file("keep.stp") + "/inside.stp";
    EXPECT_EQ(doc->Save(TARVFileHandle::OnPath(blocked.c_str())).code(), 0x100000eu);
    EXPECT_EQ(testfile::slurp(path), "old contents");
}

// What a writer document is given dies with it, saved or not: a body's
// representation and its items, an assembly definition; the sanitizer
// build's leak checker finds whatever else the save road made and lost.
TEST_F(DocSave, WhatTheDocumentIsGivenDiesWithItSavedOrNot) {
    enum Road { NeverSaved, SavedToAMissingFolder, Saved };
    for (const bool asAssembly : {false, true}) {
        for (const Road road : {NeverSaved, SavedToAMissingFolder, Saved}) {
            SCOPED_TRACE(std::string(asAssembly ? "assembly definition, " : "body, ") + std::to_string(road));
            int deleted = 0;
            auto* point = new Counted<St_Point>(deleted, 1.0, 2.0, 3.0);
            auto* rep = new Counted<St_AdvBRepShape>(deleted, static_cast<St_DataElement*>(point));
            SavedBody body(rep);
            {
                WriterDocument doc;
                ASSERT_TRUE(asAssembly ? doc->AddAssembly(static_cast<St_AssemDefTag*>(rep)) : doc->AddBody(&body, false));
                if (road == SavedToAMissingFolder) {
                    EXPECT_EQ(doc->Save(TARVFileHandle::OnPath(dir.file("missing/part.stp").c_str())).code(), 0x100000eu);
                } else if (road == Saved) {
                    EXPECT_NE(saveTo(doc, "part.stp").find("=CARTESIAN_POINT('',(1.,2.,3.));"), std::string::npos);
                }
                EXPECT_EQ(deleted, 0);
                TARVRecorder::clear();
            }
            EXPECT_EQ(deleted, 2);
            // Going, the document says nothing and reports no progress.
            EXPECT_TRUE(TARVRecorder::records().empty());
        }
    }
}

// A save into a folder that takes no change, from the start or from half
// way through the write, fails and leaves the folder as it was: the old
// file whole and nothing added.
TEST_F(DocSave, AFolderThatTakesNoChangeIsLeftAsItWas) {
    {
        const std::string scratch = dir.file("scratch");
        ASSERT_EQ(mkdir(scratch.c_str(), 0755), 0);
        if (!LockedFolder(scratch).held())
            GTEST_SKIP() << "neither a mode of 0555 nor the immutable flag keeps this user from adding files to a folder";
    }
    enum When { Before, HalfWay, HalfWayThenTheWriteFails };
    for (const When when : {Before, HalfWay, HalfWayThenTheWriteFails}) {
        SCOPED_TRACE(when);
        const std::string folder = dir.file("folder" + std::to_string(when));
        ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
        const std::string path = folder + "/old.stp";
        writeFile(path, "old contents");
        // The point is written once more as the document goes: what its
        // action uses outlives the document, and it acts once.
        std::unique_ptr<LockedFolder> lock;
        bool locked = false;
        auto* rep = new St_AdvBRepShape(new ActingPoint([&] {
            if (locked) return;
            locked = true;
            lock = std::make_unique<LockedFolder>(folder);
            if (when == HalfWayThenTheWriteFails) Zr_ErrMgr::raise("Write failed");
        }));
        SavedBody body(rep);
        WriterDocument doc;
        ASSERT_TRUE(doc->AddBody(&body, false));
        if (when == Before) {
            lock = std::make_unique<LockedFolder>(folder);
            locked = true;
        }
        const TARVFileHandle target = TARVFileHandle::OnPath(path.c_str());
        if (when == HalfWayThenTheWriteFails) {
            EXPECT_ANY_THROW(doc->Save(target));
        } else {
            EXPECT_EQ(doc->Save(target).code(), when == Before ? 0x100000eu : 0x1000002u);
        }
        ASSERT_TRUE(lock && lock->held());
        lock.reset();
        EXPECT_EQ(filesIn(folder), std::vector<std::string>{"old.stp"});
        EXPECT_EQ(testfile::slurp(path), "old contents");
    }
}

// A host value that no real of the file can hold never becomes a number:
// the record holding it is warned of by its number and entity, the save
// fails and an existing file is left as it was; written to memory, the
// warned number is the record's.
TEST_F(DocSave, ARealThatIsNotFiniteFailsTheSaveNamingItsRecord) {
    const struct {
        const char* entity;
        std::function<void(St_AdvBRepShape&)> add;
    } cases[] = {
        {"CARTESIAN_POINT", [](St_AdvBRepShape& r) { r.addToNodeList(new St_Point(1.0, NAN, 0.0)); }},
        {"DIRECTION", [](St_AdvBRepShape& r) { r.addToNodeList(new St_Direction(0.0, 0.0, -INFINITY)); }},
        {"VECTOR", [](St_AdvBRepShape& r) { r.addToNodeList(new St_Vector(new St_Direction(1.0, 0.0, 0.0), INFINITY)); }},
        // A host placement: its location.
        {"CARTESIAN_POINT",
         [](St_AdvBRepShape& r) { r.addMorph(TARVMorph3D(TARVPoint3D(0.0, NAN, 0.0))); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entity);
        auto* rep = new St_AdvBRepShape();
        c.add(*rep);
        SavedBody body(rep);
        WriterDocument doc;
        ASSERT_TRUE(doc->AddBody(&body, false));
        const std::string path = dir.file("kept.stp");
        writeFile(path, "old contents");
        TARVRecorder::clear();
        EXPECT_EQ(doc->Save(TARVFileHandle::OnPath(path.c_str())).code(), QELMResult::Failure);
        EXPECT_EQ(testfile::slurp(path), "old contents");
        EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"kept.stp"});

        TARVRecorder::clear();
        TARVFileHandle memory = TARVFileHandle::ForMemoryOutput();
        EXPECT_EQ(doc->Save(memory).code(), QELMResult::Failure);
        const std::vector<std::string> warnings = TARVRecorder::texts(TARVRecordKind::Warning);
        ASSERT_EQ(warnings.size(), 1u);
        const std::string tail = std::string(" (") + c.entity + "): a value that is not finite cannot be written as a real; the write fails";
        ASSERT_EQ(warnings[0].compare(0, 8, "Entity #"), 0) << warnings[0];
        ASSERT_GT(warnings[0].size(), tail.size());
        EXPECT_EQ(warnings[0].substr(warnings[0].size() - tail.size()), tail);
        const int n = std::atoi(warnings[0].c_str() + 8);
        EXPECT_EQ(record(memory.get()->GetBytes(), n).find(std::string("=") + c.entity + "("), std::to_string(n).size() + 1)
            << record(memory.get()->GetBytes(), n);
    }

    // Several such records: the first named, the others counted.
    auto* rep = new St_AdvBRepShape();
    for (double x : {NAN, INFINITY, -INFINITY}) rep->addToNodeList(new St_Point(x, 0.0, 0.0));
    SavedBody body(rep);
    WriterDocument doc;
    ASSERT_TRUE(doc->AddBody(&body, false));
    TARVRecorder::clear();
    TARVFileHandle memory = TARVFileHandle::ForMemoryOutput();
    EXPECT_EQ(doc->Save(memory).code(), QELMResult::Failure);
    const std::vector<std::string> warnings = TARVRecorder::texts(TARVRecordKind::Warning);
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[1], "2 more records held values that are not finite");
    TARVRecorder::clear();
}

// The header names the file with forward slashes; the file is made under
// the path as given.
TEST_F(DocSave, BackslashesOfThePathBecomeSlashesInTheHeader) {
    auto* rep = new St_AdvBRepShape();
    SavedBody body(rep);
    WriterDocument doc;
    ASSERT_TRUE(doc->AddBody(&body, false));
    const std::string path = dir.file("sub\\part.stp");
    const std::string text = saveTo(doc, "sub\\part.stp");
    EXPECT_TRUE(testfile::readable(path));
    EXPECT_NE(text.find("FILE_NAME('" + dir.path() + "/sub/part.stp',"), std::string::npos) << text;
}

// The path's bytes are UTF-8: the header names the file in that text, and
// reading it back gives the path again.
TEST_F(DocSave, ANonAsciiPathIsNamedInTheHeaderAsTheTextItIs) {
    auto* rep = new St_AdvBRepShape();
    SavedBody body(rep);
    WriterDocument doc;
    ASSERT_TRUE(doc->AddBody(&body, false));
    // e acute, omega, a character above U+FFFF.
    const std::string name = "caf\xC3\xA9 \xCF\x89 \xF0\x9F\x98\x80 dir";
    const std::string folder = dir.file(name);
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    const std::string text = saveTo(doc, name + "/u.stp");
    EXPECT_NE(text.find("FILE_NAME('" + dir.path() + "/caf\\X\\E9 \\X2\\03C9\\X0\\ \\X2\\D83DDE00\\X0\\ dir/u.stp',"),
              std::string::npos)
        << text;
    auto back = testfile::readFile(folder + "/u.stp");
    ASSERT_NE(back, nullptr);
    const St_HeaderFileName* header = back->header.getHeaderFileProp();
    ASSERT_NE(header, nullptr);
    TARVString read;
    ASSERT_TRUE(TARVStringISO1030321Reader::ConvertFromASCII(header->getFileName(), read).IsSuccess());
    EXPECT_EQ(read.toUtf8(), folder + "/u.stp");
}

// Unnamed parts are numbered; a representation whose first item carries a
// name attribute is written under that name and takes no number.
TEST_F(DocSave, PartNamesAndTheCounter) {
    auto* rep1 = new St_AdvBRepShape();
    auto* rep2 = new St_AdvBRepShape(pointNamed("BRACKET"));
    auto* rep3 = new St_AdvBRepShape();
    SavedBody body1(rep1), body2(rep2), body3(rep3);
    WriterDocument doc;
    for (SavedBody* b : {&body1, &body2, &body3}) ASSERT_TRUE(doc->AddBody(b, false));
    const std::string text = saveTo(doc, "names.stp");
    EXPECT_NE(text.find("=PRODUCT('1','1','PART-1-DESC',"), std::string::npos) << text;
    EXPECT_NE(text.find("=PRODUCT('BRACKET','BRACKET','PART-BRACKET-DESC',"), std::string::npos) << text;
    EXPECT_NE(text.find("=PRODUCT('2','2','PART-2-DESC',"), std::string::npos) << text;
    EXPECT_EQ(doc->partCounter(), 2);
    EXPECT_STREQ(rep1->getLabel(), "1");
    EXPECT_STREQ(rep3->getLabel(), "2");
}

TEST_F(DocSave, CompoundBodiesAsOnePartOrOnePartPerMember) {
    for (bool multiLump : {false, true}) {
        SCOPED_TRACE(multiLump ? "one part" : "a part per member");
        OptionValue option(TARVOptionName::Zunto_Import_Mode_Solid_Tplgy_WriteMultiLumpPart, TARVValue(multiLump));
        auto* repA = new St_AdvBRepShape();
        auto* repB = new St_AdvBRepShape();
        auto* repC = new St_AdvBRepShape();
        SavedBody a(repA), b(repB);
        CompoundBody compound(repC, listOf<St_BodyTag*>({&a, &b}), true);
        WriterDocument doc;
        ASSERT_TRUE(doc->AddBody(&compound, false));
        const std::string text = saveTo(doc, "compound.stp");
        EXPECT_EQ(testfile::countRecords(text, "SHAPE_DEFINITION_REPRESENTATION"), multiLump ? 1u : 2u) << text;
        EXPECT_EQ(testfile::countRecords(text, "PRODUCT"), multiLump ? 1u : 2u);
        // What was not written stays the test's.
        if (multiLump) {
            delete repA;
            delete repB;
        } else {
            delete repC;
        }
    }
}

// Assembly definitions handed to the document are written as parts of
// their own, named "Assem1", "Assem2", ... unless named, each given the
// identity placement as coordinate system and the default context; an
// item representation that has a product gets its name.
TEST_F(DocSave, AssemblyDefinitionsAreNamedAndPlaced) {
    auto* first = new St_ShapeRepresentation();
    auto* named = new St_ShapeRepresentation(Zr_String("FRAME"), nullptr, nullptr);
    auto* second = new St_ShapeRepresentation();
    WriterDocument doc;
    for (St_BrepShapeRep* d : {static_cast<St_BrepShapeRep*>(first), static_cast<St_BrepShapeRep*>(named),
                               static_cast<St_BrepShapeRep*>(second)})
        ASSERT_TRUE(doc->AddAssembly(static_cast<St_AssemDefTag*>(d)));
    const std::string text = saveTo(doc, "assembly.stp");
    EXPECT_NE(text.find("=PRODUCT('Assem1','Assem1','PART-Assem1-DESC',"), std::string::npos) << text;
    EXPECT_NE(text.find("=PRODUCT('FRAME','FRAME','PART-FRAME-DESC',"), std::string::npos) << text;
    EXPECT_NE(text.find("=PRODUCT('Assem2','Assem2','PART-Assem2-DESC',"), std::string::npos) << text;
    EXPECT_EQ(testfile::countRecords(text, "SHAPE_DEFINITION_REPRESENTATION"), 3u);
    // One placement serves them all.
    EXPECT_EQ(testfile::countRecords(text, "AXIS2_PLACEMENT_3D"), 1u);
    for (St_BrepShapeRep* d : {static_cast<St_BrepShapeRep*>(first), static_cast<St_BrepShapeRep*>(named),
                               static_cast<St_BrepShapeRep*>(second)}) {
        EXPECT_EQ(d->getRepContext(), doc->defaultContext());
        EXPECT_TRUE(d->placementAdded());
    }
    EXPECT_EQ(doc->partCounter(), 0);
    // Saved again: written once.
    const std::string again = saveTo(doc, "assembly.stp");
    EXPECT_EQ(maskTimes(again), maskTimes(text));
}

TEST(DocSaveNames, WriteNamesAndProductNames) {
    EngineSession engine;
    // A write name of the representation (its first item's name attribute)
    // wins and gives the number back.
    {
        St_AdvBRepShape rep(pointNamed("BOLT"));
        int32_t counter = 4;
        EXPECT_STREQ(St_DocumentTag::makeWriteName(nullptr, &rep, counter, false).c_str(), "BOLT");
        EXPECT_EQ(counter, 3);
        EXPECT_EQ(rep.getLabel(), nullptr);
        delete rep.getNodeList()[0];
    }
    // Otherwise the counter names element and representation; a named
    // representation keeps its name.
    {
        St_AdvBRepShape rep;
        St_ShapeRepresentation named(Zr_String("KEPT"), nullptr, nullptr);
        int32_t counter = 7;
        EXPECT_STREQ(St_DocumentTag::makeWriteName(nullptr, &rep, counter, true).c_str(), "Assem7");
        EXPECT_STREQ(rep.getLabel(), "Assem7");
        EXPECT_STREQ(St_DocumentTag::makeWriteName(nullptr, &named, counter, false).c_str(), "7");
        EXPECT_STREQ(named.getLabel(), "KEPT");
        EXPECT_EQ(counter, 7);
    }
    // Products of representations.
    {
        int32_t counter = 3;
        St_DocumentTag::nameProductOfRep(nullptr, counter, false);
        EXPECT_EQ(counter, 3);
        St_AdvBRepShape without;
        St_DocumentTag::nameProductOfRep(&without, counter, false);
        EXPECT_EQ(counter, 2);
        std::unique_ptr<St_Product> product(new St_Product(Zr_String("a"), Zr_String("b"), Zr_String("c"), nullptr));
        St_ShapeRepresentation named(Zr_String("BRACKET"), nullptr, nullptr);
        named.setProduct(product.get());
        St_DocumentTag::nameProductOfRep(&named, counter, false);
        EXPECT_EQ(counter, 2);
        EXPECT_STREQ(product->getId().c_str(), "BRACKET");
        EXPECT_STREQ(product->getName().c_str(), "BRACKET");
        EXPECT_STREQ(product->getDescription().c_str(), "PART-BRACKET-DESC");
        St_AdvBRepShape unnamed;
        unnamed.setProduct(product.get());
        St_DocumentTag::nameProductOfRep(&unnamed, counter, false);
        EXPECT_STREQ(product->getId().c_str(), "2");
        EXPECT_STREQ(product->getDescription().c_str(), "PART-2-DESC");
    }
}

namespace {

// Assembly definitions and references over plain lists, for the walk of
// sub-definitions.
class TestDefinition;
class TestReference : public St_AssemRefTag {
public:
    explicit TestReference(St_AssemDefTag* d) : d_(d) {}
    St_AssemDefTag* getDefinition() const override { return d_; }

private:
    St_AssemDefTag* d_;
};

class TestDefinition : public St_AssemDefTag {
public:
    TARVMorph3D getMorph() const override { return TARVMorph3D(); }
    bool isFree() const override { return true; }
    TARVDynamicArray<St_AssemRefTag*> GetSubReferences() override {
        TARVDynamicArray<St_AssemRefTag*> out;
        for (auto& r : refs) out.append(r.get());
        return out;
    }
    TARVDynamicArray<St_BRepItem*> GetAllChild() override { return {}; }
    TARVDynamicArray<St_PartPlacementTag*> GetPlacements() const override { return {}; }
    TARVDynamicArray<St_PartPlacementTag*> GetDocumentPlacements() override { return {}; }
    void FixAssemblyStructure(TARVHashMap<St_BRepItem*, St_PartTag*>&) override {}
    void traverse(St_DataCallBack*) const override {}
    void uses(St_AssemDefTag* d) { refs.push_back(std::make_unique<TestReference>(d)); }
    std::vector<std::unique_ptr<TestReference>> refs;
};

std::vector<const St_AssemDefTag*> collected(std::initializer_list<St_AssemDefTag*> roots) {
    std::vector<const St_AssemDefTag*> out;
    for (St_AssemDefTag* d : St_DocumentTag::collectAssemblyDefinitions(listOf<St_AssemDefTag*>(roots))) out.push_back(d);
    return out;
}

} // namespace

TEST(DocSaveAssemblies, SubDefinitionsAreCollectedOnceInTheOrderFirstMet) {
    // a uses b and c, both use d: d is walked once.
    TestDefinition a, b, c, d;
    a.uses(&b);
    a.uses(&c);
    b.uses(&d);
    c.uses(&d);
    EXPECT_EQ(collected({&a}), (std::vector<const St_AssemDefTag*>{&b, &d, &c, &a}));
    // Roots met again below another root keep their first place.
    EXPECT_EQ(collected({&b, &a}), (std::vector<const St_AssemDefTag*>{&d, &b, &c, &a}));
    EXPECT_TRUE(collected({}).empty());

    // A cycle ends.
    TestDefinition x, y;
    x.uses(&y);
    y.uses(&x);
    EXPECT_EQ(collected({&x}), (std::vector<const St_AssemDefTag*>{&y, &x}));

    // A deep chain is walked without recursion.
    std::vector<std::unique_ptr<TestDefinition>> chain;
    for (int i = 0; i < 200000; ++i) chain.push_back(std::make_unique<TestDefinition>());
    for (size_t i = 0; i + 1 < chain.size(); ++i) chain[i]->uses(chain[i + 1].get());
    const auto all = collected({chain[0].get()});
    ASSERT_EQ(all.size(), chain.size());
    EXPECT_EQ(all.front(), chain[1].get());
    EXPECT_EQ(all.back(), chain[0].get());
}

TEST(DocSaveAssemblies, CopyAssemblyInfoMergesWithoutRepeats) {
    EngineSession engine;
    auto* rep = new St_AdvBRepShape();
    savetest::SavedBody body(rep);
    WriterDocument a, b;
    EXPECT_FALSE(a->CopyAssemblyInfo(nullptr));
    EXPECT_FALSE(a->CopyAssemblyInfo(&*b));
    // b's records, after a save of b, are copied once however often asked.
    ASSERT_TRUE(b->AddBody(&body, false));
    TempDir dir;
    const std::string path = dir.file("b.stp");
    ASSERT_EQ(b->Save(TARVFileHandle::OnPath(path.c_str())).code(), 0u);
    const size_t records = b->GetTopLevelRecords().size();
    EXPECT_EQ(records, 23u); // 21 part records, the shape definition, the context
    EXPECT_TRUE(a->CopyAssemblyInfo(&*b));
    EXPECT_TRUE(a->CopyAssemblyInfo(&*b));
    const TARVDynamicArray<St_DataElement*> copied = a->GetTopLevelRecords();
    ASSERT_EQ(copied.size(), records);
    for (size_t i = 0; i < records; ++i) EXPECT_EQ(copied[i], b->GetTopLevelRecords()[i]);
}
