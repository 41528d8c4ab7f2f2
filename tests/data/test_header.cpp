/*
 * Checks the HEADER section of an exchange file in both directions: parsed from text into an
 * St_Header, and built from properties and options when a file is to be written. Constructing an
 * St_Reader with a header fills that header, and serializing the header through an St_Writer gives
 * text that the tests compare whole. Three things are shared beyond the header: the option
 * registry, the recorder of warnings and St_System::unitData, where a read leaves the angle unit
 * chosen from the originating system. The fixture puts these back after a test and fixes the
 * clock, so results do not depend on the order of tests or the time of day.
 */
#include "TARVOptions.h"
#include "TARVTime.h"
#include "Zr_ErrMgr.h"
#include "st_fileprop.h"
#include "st_generic.h"
#include "st_header.h"
#include "st_headerentities.h"
#include "st_reader.h"
#include "st_system.h"
#include "st_writer.h"
#include "zunto_engine.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// 2020-03-05T14:03:59 UTC.
constexpr int64_t kClock = 1583417039;

// Reads the envelope and the HEADER section of text into h.
void readHeader(const std::string& text, St_Header& h) {
    // Constructing the reader is the whole parse: nothing is called on it afterwards, and h
    // outlives it with the entities it filed. A parse error therefore leaves as an exception from
    // the constructor.
    TARVStringInputStream in(Zr_String(text.c_str()));
    St_Reader reader(nullptr, &in, &h);
}

// Gives the text of the exception that ended the parse, or an empty string when the header was
// read to its end. The caller owns h, so what was filed before the error can still be looked at.
std::string readError(const std::string& text, St_Header& h) {
    try {
        readHeader(text, h);
    } catch (const Zr_Exception& e) {
        return e.what();
    }
    return "";
}

// The counter is read after serialize, as it is the writing that takes instance numbers. A fresh
// writer is used for each call, so the same header can be written twice and the texts compared.
std::string writeHeader(St_Header& h, int32_t* numbersTaken = nullptr) {
    TARVStringOutputStream out;
    St_Writer w(nullptr, out);
    h.serialize(&w);
    if (numbersTaken) *numbersTaken = w.catalogue()->counter();
    return out.text();
}

// A complete header in which only the sixth FILE_NAME parameter varies. The system text is pasted
// between the quotes as it is, so an apostrophe in it would have to come already doubled.
std::string headerWithSystem(const char* system) {
    return std::string("ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION((''),'2;1');\nFILE_NAME('a','t',(''),(''),'p','") + system +
           "','');\nFILE_SCHEMA(('CONFIG_CONTROL_DESIGN'));\nENDSEC;\n";
}

// Copies into standard strings so that a whole list can be compared and printed by one EXPECT_EQ.
std::vector<std::string> texts(const TARVDynamicArray<Zr_String>& a) {
    std::vector<std::string> v;
    for (const Zr_String& s : a) v.emplace_back(s.c_str());
    return v;
}

// Puts every option back to its default (and re-registers removed ones).
void restartEngine() {
    TARVStepLoader();
    TARVStepUnloader();
}

// The engine session is a member, so it exists before SetUp runs and ends only after TearDown; the
// options are restored while it is still alive.
class Header : public ::testing::Test {
protected:
    void SetUp() override {
        TARVRecorder::clear();
        TARVTime::SetFixedClock(kClock);
    }
    void TearDown() override {
        TARVTime::ClearFixedClock();
        restartEngine();
        // The flag is static and outlasts the header that set it; left on, it would carry over
        // into the next test.
        St_System::unitData.angleInDegrees = false;
        TARVRecorder::clear();
    }
    EngineSession engine;
};

// What is written for the path C:/out/part.stp when no property says otherwise. The time stamp is
// kClock as text, and the fields without a value hold one blank, not an empty string.
const char* const kDefaultHeader =
    "HEADER;\n"
    "FILE_DESCRIPTION(('STEP AP203'),'1');\n"
    "FILE_NAME('C:/out/part.stp','2020-03-05T14:03:59',(' '),(' '),'Korvane Brimvex 3D',' ',' ');\n"
    "FILE_SCHEMA(('CONFIG_CONTROL_DESIGN'));\n"
    "ENDSEC;\n";

} // namespace

TEST_F(Header, CorpusHeaderReadsAndWritesBack) {
    const std::string path = std::string(ZUNTO_CORPUS_DIR) + "/axom__sliced_cylinder.step";
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) GTEST_SKIP() << "corpus not present";
    St_Header h;
    {
        // The reader's scope closes before fclose, so it is gone while the file is still open.
        St_Reader reader(nullptr, f, false, &h);
        // The reader stands at the data section.
        EXPECT_TRUE(reader.getNextRecord().isDataBegin());
    }
    std::fclose(f);

    ASSERT_EQ(h.elements().size(), 3u);
    ASSERT_NE(h.getHeaderFileDesc(), nullptr);
    // The file's ('') is a list of one empty string, which is not the same as an empty list.
    EXPECT_EQ(texts(h.getHeaderFileDesc()->getDesc()), std::vector<std::string>{""});
    EXPECT_STREQ(h.getHeaderFileDesc()->getLevel().c_str(), "2;1");
    const St_HeaderFileName* name = h.getHeaderFileProp();
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name->getFileName().c_str(), "sliced_cylinder");
    EXPECT_STREQ(name->getTimeStamp().c_str(), "2025-01-03T13:30:10-08:00");
    EXPECT_STREQ(name->getPreprocessorVer().c_str(), "ST-DEVELOPER v19.2");
    EXPECT_STREQ(name->getOriginSystem().c_str(), "Rhino 8.14");
    ASSERT_NE(h.getHeaderFileSchema(), nullptr);
    EXPECT_EQ(texts(h.getHeaderFileSchema()->getSchemas()), std::vector<std::string>{"CONFIG_CONTROL_DESIGN"});
    EXPECT_FALSE(St_System::unitData.angleInDegrees);

    int32_t taken = 0;
    EXPECT_EQ(writeHeader(h, &taken),
              "HEADER;\n"
              "FILE_DESCRIPTION((''),'2;1');\n"
              "FILE_NAME('sliced_cylinder','2025-01-03T13:30:10-08:00',(''),(''),'ST-DEVELOPER v19.2','Rhino 8.14','');\n"
              "FILE_SCHEMA(('CONFIG_CONTROL_DESIGN'));\n"
              "ENDSEC;\n");
    // The header entities took the first three numbers of the file.
    EXPECT_EQ(taken, 3);
}

// Blanks or a tab between keyword and parenthesis are accepted but not written back. An empty list
// () stays empty and does not become (''), and a keyword without a class of its own is kept as a
// generic element at its place in the file.
TEST_F(Header, EntitiesKeepFileOrderListsAndUnknownEntities) {
    St_Header h;
    readHeader("ISO-10303-21;\nHEADER;\n"
               "  FILE_DESCRIPTION (('first','second'),'2;1');\n"
               "\tFILE_NAME\t('n','t',('author 1','O''Neil'),(),'p','o','a');\n"
               "FILE_SCHEMA(('CONFIG_CONTROL_DESIGN','automotive_design'));\n"
               "FILE_POPULATION('S',.X.,(1,2.5,$),*);\n"
               "ENDSEC;\n",
               h);
    ASSERT_EQ(h.elements().size(), 4u);
    EXPECT_EQ(texts(h.getHeaderFileDesc()->getDesc()), (std::vector<std::string>{"first", "second"}));
    const St_HeaderFileName* name = h.getHeaderFileProp();
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(texts(name->getAuthorList()), (std::vector<std::string>{"author 1", "O'Neil"}));
    EXPECT_TRUE(name->getOrganizationList().isEmpty());
    EXPECT_STREQ(name->getAuthorization().c_str(), "a");
    EXPECT_EQ(texts(h.getHeaderFileSchema()->getSchemas()), (std::vector<std::string>{"CONFIG_CONTROL_DESIGN", "automotive_design"}));
    EXPECT_TRUE(h.elements()[3]->isGeneric());
    EXPECT_STREQ(h.elements()[3]->name(), "FILE_POPULATION");

    EXPECT_EQ(writeHeader(h), "HEADER;\n"
                              "FILE_DESCRIPTION(('first','second'),'2;1');\n"
                              "FILE_NAME('n','t',('author 1','O''Neil'),(),'p','o','a');\n"
                              "FILE_SCHEMA(('CONFIG_CONTROL_DESIGN','automotive_design'));\n"
                              "FILE_POPULATION('S',.X.,(1,2.5,$),*);\n"
                              "ENDSEC;\n");

    // A second read replaces the first one's entities.
    readHeader(headerWithSystem("x"), h);
    EXPECT_EQ(h.elements().size(), 3u);
    EXPECT_STREQ(h.getHeaderFileProp()->getOriginSystem().c_str(), "x");
}

// The first entry is the hard one: a doubled apostrophe followed by a comma. If the apostrophes
// were undoubled before the list is split, it would read 'a', b' and end after the a.
TEST_F(Header, DoubledApostrophesInANestedListAreUndoubledOnce) {
    St_Header h;
    readHeader("ISO-10303-21;\nHEADER;\n"
               "FILE_DESCRIPTION(('a'', b','x''y','a ''quoted'' desc'),'2;1');\n"
               "FILE_NAME('n','t',('O''Neil'),(),'p','o','a');\n"
               "FILE_SCHEMA(('CONFIG_CONTROL_DESIGN'));\n"
               "ENDSEC;\n",
               h);
    ASSERT_NE(h.getHeaderFileDesc(), nullptr);
    EXPECT_EQ(texts(h.getHeaderFileDesc()->getDesc()), (std::vector<std::string>{"a', b", "x'y", "a 'quoted' desc"}));
    EXPECT_STREQ(h.getHeaderFileDesc()->getLevel().c_str(), "2;1");
    EXPECT_EQ(texts(h.getHeaderFileProp()->getAuthorList()), (std::vector<std::string>{"O'Neil"}));
    EXPECT_EQ(writeHeader(h), "HEADER;\n"
                              "FILE_DESCRIPTION(('a'', b','x''y','a ''quoted'' desc'),'2;1');\n"
                              "FILE_NAME('n','t',('O''Neil'),(),'p','o','a');\n"
                              "FILE_SCHEMA(('CONFIG_CONTROL_DESIGN'));\n"
                              "ENDSEC;\n");
}

TEST_F(Header, BrokenHeaderSectionsEndTheParse) {
    // The kept count is the number of entities left in the header after the throw. The record
    // being read can be among them: the FILE_NAME whose string never closes is counted, while an
    // instance record such as #1 in the header is not.
    const struct {
        const char* text;
        const char* error;
        size_t kept;
    } cases[] = {
        {"ISO-10303-21;\nDATA;\nENDSEC;\nEND-ISO-10303-21;\n", "STEP_BAD_HEADER", 0},
        {"ISO-10303-21;\n", "STEP_BAD_HEADER", 0},
        {"ISO-10303-21;\nHEADER;\nFILE_SCHEMA(('X'));\n", "ST_INVALIDDATA", 1},
        // "ENDSEC" missing: the data section must not become header entities.
        {"ISO-10303-21;\nHEADER;\nFILE_SCHEMA(('X'));\nDATA;\n#1=CARTESIAN_POINT('',(0.,0.,0.));\nENDSEC;\n", "STEP_BAD_HEADER", 1},
        {"ISO-10303-21;\nHEADER;\n#1=CARTESIAN_POINT('',(0.,0.,0.));\nENDSEC;\n", "STEP_BAD_HEADER", 0},
        // The open string runs to the end of the input.
        {"ISO-10303-21;\nHEADER;\nFILE_NAME('a',('unterminated);\nENDSEC;\n", "ST_INVALIDDATA", 1},
        {"HEADER;\nENDSEC;\n", "STEP_BAD_FILE", 0},
    };
    for (const auto& c : cases) {
        St_Header h;
        EXPECT_EQ(readError(c.text, h), c.error) << c.text;
        EXPECT_EQ(h.elements().size(), c.kept) << c.text;
    }
}

TEST_F(Header, OriginatingSystemRuleAndItsResetBetweenFiles) {
    // The system name has to fit closely. "Patran V7.5" qualifies but not with a blank or more
    // text behind it, and 96-3-1 qualifies while 96-3-11 does not, which a plain search for the
    // shorter text would accept. The second, fourth and sixth rows each follow a qualifying one,
    // so a flag left over from the file before would show there.
    const struct {
        const char* system;
        bool degrees;
    } cases[] = {
        {"Patran V7.5", true},
        {"Patran V7.5 ", false},
        {"PRO/ENGINEER BY PARAMETRIC TECHNOLOGY CORPORATION, 96-3-1", true},
        {"PRO/ENGINEER BY PARAMETRIC TECHNOLOGY CORPORATION, 96-3-11", false},
        {"Version 97045 PRO/ENGINEER BY PARAMETRIC TECHNOLOGY CORPORATION", true},
        {"Patran V7.5 build 9045", false},
        {"Pro/ENGINEER by Parametric Technology Corporation 9631", false},
        {"Rhino 8.14", false},
    };
    // In this order every file that does not qualify follows one that does.
    for (const auto& c : cases) {
        St_Header h;
        readHeader(headerWithSystem(c.system), h);
        EXPECT_EQ(St_System::unitData.angleInDegrees, c.degrees) << c.system;
    }

    St_Header h;
    readHeader(headerWithSystem("Patran V7.5"), h);
    // Without this the next check would pass even if nothing were reset.
    ASSERT_TRUE(St_System::unitData.angleInDegrees);
    // A file without FILE_NAME, or one that fails its header, starts from
    // radians too.
    readHeader("ISO-10303-21;\nHEADER;\nFILE_SCHEMA(('X'));\nENDSEC;\n", h);
    EXPECT_FALSE(St_System::unitData.angleInDegrees);
    // The read before has just cleared the flag, so it is set by hand to give the failing read
    // something to clear. The reset must hold although that read ends in an exception.
    St_System::unitData.angleInDegrees = true;
    EXPECT_EQ(readError("ISO-10303-21;\nHEADER;\n", h), "ST_INVALIDDATA");
    EXPECT_FALSE(St_System::unitData.angleInDegrees);
}

// All three ways of lacking values must give the same text: no manager passed, an empty manager,
// and one where the author is registered without a value, which counts as not set and gives (' ').
TEST_F(Header, BuiltFromDefaultsAlsoWhenPropertiesAreMissing) {
    St_Header h;
    h.setHeaderInfo("C:/out/part.stp");
    EXPECT_EQ(writeHeader(h), kDefaultHeader);

    // Nothing registered, or only the description: the defaults stand in, and
    // the header is complete.
    St_FilePropMgr none;
    St_Header h2;
    h2.setHeaderInfo("C:/out/part.stp", none);
    EXPECT_EQ(writeHeader(h2), kDefaultHeader);

    St_FilePropMgr partial;
    partial.createProp("/Zunto/Export/FileDescription")->setProp("STEP AP203");
    partial.createProp("/Zunto/Export/ImplementationLevel")->setProp("1");
    partial.createProp("/Zunto/Export/AuthorName");  // registered without a value
    St_Header h3;
    h3.setHeaderInfo("C:/out/part.stp", partial);
    EXPECT_EQ(writeHeader(h3), kDefaultHeader);
    EXPECT_TRUE(TARVRecorder::texts(TARVRecordKind::Warning).empty());

    // A header that holds entities is left as it is.
    St_Header h4;
    readHeader(headerWithSystem("x"), h4);
    const std::string before = writeHeader(h4);
    h4.setHeaderInfo("other.stp");
    EXPECT_EQ(h4.elements().size(), 3u);
    // Comparing the text also catches a changed value inside an entity, which the count of three
    // would miss.
    EXPECT_EQ(writeHeader(h4), before);
}

TEST_F(Header, BuiltFromSetProperties) {
    St_FilePropMgr props;
    auto set = [&](const char* key, std::vector<const char*> values) {
        // The array holds pointers only; the callers pass string literals, whose text outlives it.
        TARVDynamicArray<const char*> a;
        for (const char* v : values) a.append(v);
        // With true, fetch creates a property that is not there yet. Setting a key a second time,
        // as done below for the time stamp and file name, replaces its value.
        props.fetch(key, true)->setProp(a);
    };
    set("/Zunto/Export/FileDescription", {"A part", "second line"});
    set("/Zunto/Export/ImplementationLevel", {"2;1"});
    set("/Zunto/Export/FileName", {"part.stp"});
    set("/Zunto/Export/DateTimeStamp", {"2001-02-03T04:05:06"});
    set("/Zunto/Export/AuthorName", {"A. Author", "O'Neil"});
    set("/Zunto/Export/OrganizationName", {"Org"});
    set("/Zunto/Export/PreProcessorVersion", {"pre 1"});
    set("/Zunto/Export/ProgramName", {"prog"});
    set("/Zunto/Export/Authorization", {"ok"});
    set("/Zunto/Export/SchemaName", {"config_control_design"});
    St_Header h;
    // The FileName property wins over the path given here, so "ignored.stp" must not appear in the
    // output.
    h.setHeaderInfo("ignored.stp", props);
    EXPECT_EQ(writeHeader(h), "HEADER;\n"
                              "FILE_DESCRIPTION(('A part','second line'),'2;1');\n"
                              "FILE_NAME('part.stp','2001-02-03T04:05:06',('A. Author','O''Neil'),('Org'),'pre 1','prog','ok');\n"
                              "FILE_SCHEMA(('config_control_design'));\n"
                              "ENDSEC;\n");

    // A one-character time stamp gives the current time; a blank file name
    // the default one.
    set("/Zunto/Export/DateTimeStamp", {"x"});
    set("/Zunto/Export/FileName", {" "});
    // A new header is needed, since setHeaderInfo leaves one that already holds entities alone.
    St_Header h2;
    h2.setHeaderInfo("C:/out/b.stp", props);
    EXPECT_STREQ(h2.getHeaderFileProp()->getTimeStamp().c_str(), "2020-03-05T14:03:59");
    EXPECT_STREQ(h2.getHeaderFileProp()->getFileName().c_str(), "C:/out/b.stp");
}

TEST_F(Header, Ap214SwitchOfDescriptionAndSchema) {
    enum Opt { Absent, Off, On };
    const char* const kWarning = "Writing color attributes requested. Hence switching to STEP AP214\n";
    // Either option being on asks for AP214. The description then changes only if it is the single
    // entry "STEP AP203", and the schema only if it is CONFIG_CONTROL_DESIGN in capitals; the two
    // are decided apart, as the row with "more" shows. The warning comes when colour is on and the
    // AP214 option exists but is off; with that option absent the switch is silent.
    const struct {
        Opt ap214;
        Opt colour;
        std::vector<const char*> descriptions;
        const char* schema;
        std::vector<std::string> wantDescriptions;
        const char* wantSchema;
        bool warning;
    } cases[] = {
        {Off, Off, {"STEP AP203"}, "CONFIG_CONTROL_DESIGN", {"STEP AP203"}, "CONFIG_CONTROL_DESIGN", false},
        {On, Off, {"STEP AP203"}, "CONFIG_CONTROL_DESIGN", {"STEP AP214"}, "automotive_design", false},
        {Off, On, {"STEP AP203"}, "CONFIG_CONTROL_DESIGN", {"STEP AP214"}, "automotive_design", true},
        {Absent, On, {"STEP AP203"}, "CONFIG_CONTROL_DESIGN", {"STEP AP214"}, "automotive_design", false},
        {Off, On, {"STEP AP203", "more"}, "CONFIG_CONTROL_DESIGN", {"STEP AP203", "more"}, "automotive_design", true},
        {On, Absent, {"STEP AP203"}, "config_control_design", {"STEP AP214"}, "config_control_design", false},
        {On, On, {"my part"}, "CONFIG_CONTROL_DESIGN", {"my part"}, "automotive_design", false},
    };
    for (const auto& c : cases) {
        // A row may have removed an option. The fourth removes the AP214 one and the fifth sets it
        // again, which works only after it is registered anew.
        restartEngine();
        TARVRecorder::clear();
        // ASSERT_TRUE leaves the function it stands in, here the lambda, and so needs it to return
        // nothing.
        auto apply = [](const char* key, Opt o) {
            if (o == Absent) {
                ASSERT_TRUE(TARVInternalOptionManager::RemoveOption(TARVString(key)));
            } else {
                ASSERT_TRUE(TARVInternalOptionManager::GetOption(TARVString(key))->SetValue(o == On).IsSuccess());
            }
        };
        // Both options must be in place before setHeaderInfo, which decides on the switch while it
        // builds the entities.
        apply(TARVOptionName::Zunto_Export_FileProperties_StepAP214, c.ap214);
        apply(TARVOptionName::Zunto_Write_ColorTransfer, c.colour);
        St_FilePropMgr props;
        TARVDynamicArray<const char*> d;
        for (const char* v : c.descriptions) d.append(v);
        props.fetch("/Zunto/Export/FileDescription", true)->setProp(d);
        props.fetch("/Zunto/Export/SchemaName", true)->setProp(c.schema);

        St_Header h;
        h.setHeaderInfo(" ", props);
        // The reference c points into the array, so the difference is the row's index, counted
        // from 0.
        const std::string label = std::to_string(&c - cases);
        EXPECT_EQ(texts(h.getHeaderFileDesc()->getDesc()), c.wantDescriptions) << label;
        EXPECT_EQ(texts(h.getHeaderFileSchema()->getSchemas()), std::vector<std::string>{c.wantSchema}) << label;
        const std::vector<std::string> warnings = TARVRecorder::texts(TARVRecordKind::Warning);
        // The whole list is compared, so a second or different warning fails the row as well as a
        // missing one.
        EXPECT_EQ(warnings, c.warning ? std::vector<std::string>{kWarning} : std::vector<std::string>{}) << label;
    }
}
