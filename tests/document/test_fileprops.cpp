#include "st_fileprop.h"
#include "zunto_engine.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct DefaultProperty {
    const char* key;
    const char* text;
};

const DefaultProperty kDefaults[] = {
    {"/Zunto/Export/FileName", " "},
    {"/Zunto/Export/PreProcessorVersion", "Korvane Brimvex 3D"},
    {"/Zunto/Export/ProgramName", " "},
    {"/Zunto/Export/AuthorName", " "},
    {"/Zunto/Export/OrganizationName", " "},
    {"/Zunto/Export/Authorization", " "},
    {"/Zunto/Export/DateTimeStamp", " "},
    {"/Zunto/Export/FileDescription", "STEP AP203"},
    {"/Zunto/Export/ImplementationLevel", "1"},
    {"/Zunto/Export/SchemaName", "CONFIG_CONTROL_DESIGN"},
    {"/Zunto/Export/FileProperties/Unit", "MILLIMETRE"},
    {"/Zunto/Export/ObjectId", " "},
};

std::vector<std::string> values(const St_FileProperty* p) {
    std::vector<std::string> out;
    for (const Zr_String& s : p->getProperties()) out.push_back(s.str());
    return out;
}

} // namespace

TEST(FileProperties, StartPutsTheDefaultsInPlace) {
    EngineSession engine;
    for (const DefaultProperty& d : kDefaults) {
        SCOPED_TRACE(d.key);
        const St_FileProperty* p = St_FilePropDoc::fetchProperty(d.key);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(values(p), std::vector<std::string>{d.text});
        EXPECT_EQ(p->getProp(), d.text);
    }
}

// Values set after a start stay for the next translation; the next start puts
// the defaults back, and leaves other properties as they are.
TEST(FileProperties, ValuesPersistUntilTheNextStart) {
    St_FileProperty* author = nullptr;
    {
        EngineSession engine;
        author = St_FilePropDoc::addProperty("/Zunto/Export/AuthorName", "Ada");
        TARVDynamicArray<const char*> lines;
        lines.append("part one");
        lines.append("part two");
        St_FilePropDoc::addProperty("/Zunto/Export/FileDescription", lines);
        St_FilePropDoc::addProperty("/Test/Extra", "kept");
        // A second translation in the same session sees the values.
        EXPECT_EQ(St_FilePropDoc::fetchProperty("/Zunto/Export/AuthorName")->getProp(), "Ada");
        EXPECT_EQ(values(St_FilePropDoc::fetchProperty("/Zunto/Export/FileDescription")),
                  (std::vector<std::string>{"part one", "part two"}));
    }
    // Stopping changes nothing.
    EXPECT_EQ(St_FilePropDoc::fetchProperty("/Zunto/Export/AuthorName")->getProp(), "Ada");
    EngineSession next;
    EXPECT_EQ(St_FilePropDoc::fetchProperty("/Zunto/Export/AuthorName"), author);
    EXPECT_EQ(author->getProp(), " ");
    EXPECT_EQ(values(St_FilePropDoc::fetchProperty("/Zunto/Export/FileDescription")),
              std::vector<std::string>{"STEP AP203"});
    EXPECT_EQ(St_FilePropDoc::fetchProperty("/Test/Extra")->getProp(), "kept");
}

TEST(FileProperties, GetAndSetEdgeCases) {
    St_FileProperty p;
    EXPECT_EQ(p.getProp(), " ");
    p.setProp("");
    EXPECT_EQ(p.getProp(), " ");
    EXPECT_EQ(values(&p), std::vector<std::string>{""});
    p.setProp("x");
    p.setProp(static_cast<const char*>(nullptr));
    p.setProp(TARVDynamicArray<const char*>());
    EXPECT_EQ(values(&p), std::vector<std::string>{"x"});
    TARVDynamicArray<const char*> list;
    list.append("a");
    list.append(nullptr);
    list.append("c");
    p.setProp(list);
    EXPECT_EQ(values(&p), (std::vector<std::string>{"a", "", "c"}));

    // Copies are independent.
    St_FileProperty copy(p);
    copy.setProp("other");
    EXPECT_EQ(p.getProp(), "a");
    St_FileProperty assigned;
    assigned.setProp("old");
    assigned = p;
    EXPECT_EQ(values(&assigned), values(&p));
}

TEST(FileProperties, RegistryLookups) {
    St_FilePropMgr mgr;
    EXPECT_EQ(mgr.fetch("a", false), nullptr);
    St_FileProperty* a = mgr.fetch("a", true);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getProp(), " ");
    EXPECT_EQ(mgr.fetch("a", false), a);
    EXPECT_EQ(mgr.fetch("A", false), nullptr);
    EXPECT_NE(mgr.fetch("A", true), a);
    // Creating a name twice keeps one property.
    EXPECT_EQ(mgr.createProp("a"), a);
    EXPECT_EQ(mgr.count(), 2u);
    EXPECT_EQ(mgr.fetch(nullptr, true), nullptr);
    EXPECT_EQ(mgr.createProp(nullptr), nullptr);
    EXPECT_EQ(St_FilePropDoc::fetchProperty("/Never/Registered"), nullptr);
    EXPECT_EQ(St_FilePropDoc::fetchProperty(nullptr), nullptr);
}

// A registry over another answers the other's properties until it has its
// own; its own start from the other's values and never reach the other.
TEST(FileProperties, ARegistryOverAnotherKeepsItsOwn) {
    St_FilePropMgr engine;
    engine.fetch("/Unit", true)->setProp("MILLIMETRE");
    St_FilePropMgr doc(&engine);
    EXPECT_EQ(doc.find("/Unit"), engine.find("/Unit"));
    EXPECT_EQ(doc.fetch("/Unit", false), nullptr);
    EXPECT_EQ(doc.find("/None"), nullptr);
    EXPECT_EQ(doc.find(nullptr), nullptr);
    St_FileProperty* own = doc.fetch("/Unit", true);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->getProp(), "MILLIMETRE");
    own->setProp("INCH");
    EXPECT_EQ(doc.find("/Unit"), own);
    EXPECT_EQ(engine.find("/Unit")->getProp(), "MILLIMETRE");
    // What the other gets later shows through where this one has none.
    engine.fetch("/Author", true)->setProp("Ada");
    EXPECT_EQ(doc.find("/Author")->getProp(), "Ada");
    EXPECT_EQ(doc.count(), 1u);
}

// 12 names fit in 17 slots (12 + 1 <= 12.75 fails only at the 13th); the
// 13th doubles the table; every name stays reachable, bytes above 0x7F too.
TEST(FileProperties, RegistryGrowsPastThreeQuarters) {
    St_FilePropMgr mgr;
    EXPECT_EQ(mgr.slotCount(), 17u);
    std::vector<std::string> names;
    std::vector<St_FileProperty*> props;
    for (int i = 0; i < 13; ++i) {
        names.push_back("/Zunto/Export/P" + std::to_string(i) + (i % 2 ? "\xE9" : ""));
        props.push_back(mgr.createProp(names.back().c_str()));
        EXPECT_EQ(mgr.slotCount(), i < 12 ? 17u : 34u) << "after " << i + 1;
    }
    EXPECT_EQ(mgr.count(), 13u);
    for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(mgr.fetch(names[i].c_str(), false), props[i]);
}
