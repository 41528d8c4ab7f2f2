// The typed test classes and the generic element read a real file alike:
// with typed classes wired in for points, directions, placements, polylines
// and trimmed curves, the rewrite is byte for byte the generic one, also for
// the records read with a repair.
#include "st_creator.h"
#include "st_creatormap.h"
#include "st_header.h"
#include "st_reader.h"
#include "st_repository.h"
#include "st_writer.h"
#include "test_entities.h"
#include "zunto_engine.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Wires creators into the keyword table for the life of the object and puts
// the previous ones back.
class WiredCreators {
public:
    void wire(const char* key, const St_ElementCreator* creator) {
        St_HashPair* p = St_CreatorMap::findCreator(key, static_cast<uint32_t>(std::strlen(key) + 1));
        ASSERT_NE(p, nullptr) << key;
        saved_.push_back({p, p->creator});
        p->creator = const_cast<St_ElementCreator*>(creator);
    }
    // Every data-section entity generic: the creators of the translator's
    // own classes (the header's aside) are taken out for the time of the
    // test.
    void unwireAll() {
        for (uint32_t i = 0; i < St_CreatorMap::entryCount(); ++i) {
            St_HashPair* p = St_CreatorMap::entryAt(i);
            if (!p || !p->creator || std::strncmp(p->key, "FILE_", 5) == 0) continue;
            saved_.push_back({p, p->creator});
            p->creator = nullptr;
        }
    }
    ~WiredCreators() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) it->first->creator = it->second;
    }

private:
    std::vector<std::pair<St_HashPair*, St_ElementCreator*>> saved_;
};

std::string rewrite(const std::string& path, size_t* typed) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return std::string();
    St_Header header;
    St_Repository repo;
    {
        St_Reader reader(nullptr, f, false, &header);
        EXPECT_TRUE(repo.readDataSection(&reader));
    }
    std::fclose(f);
    *typed = 0;
    for (St_DataElement* e : repo.elements())
        if (!e->isGeneric()) ++*typed;
    TARVStringOutputStream out;
    {
        St_Writer w(nullptr, out);
        w.writeExchangeFile(repo, &header, true);
    }
    return out.text();
}

TEST(TypedFile, TypedAndGenericReadsOfARealFileWriteTheSame) {
    const std::string path = std::string(ZUNTO_CORPUS_DIR) + "/axom__sliced_cylinder.step";
    if (!std::fopen(path.c_str(), "rb")) GTEST_SKIP() << "no corpus";
    EngineSession engine;
    WiredCreators none;
    none.unwireAll();
    size_t typed = 0;
    const std::string generic = rewrite(path, &typed);
    EXPECT_EQ(typed, 0u);
    std::string viaTables;
    {
        WiredCreators w;
        w.wire("CARTESIAN_POINT", St_Creator<TestPoint>::instance());
        w.wire("DIRECTION", St_Creator<TestDirection>::instance());
        w.wire("AXIS2_PLACEMENT_3D", St_Creator<TestAxis2>::instance());
        w.wire("POLYLINE", St_Creator<TestPolyline>::instance());
        w.wire("TRIMMED_CURVE", St_Creator<TestTrimmedCurve>::instance());
        viaTables = rewrite(path, &typed);
    }
    EXPECT_EQ(typed, 49u + 13u + 9u + 2u);
    // An unset name is read as an empty text and the record kept as read.
    EXPECT_NE(generic.find("=AXIS2_PLACEMENT_3D($,"), std::string::npos);
    EXPECT_NE(generic.find("=TRIMMED_CURVE($,"), std::string::npos);
    EXPECT_EQ(viaTables, generic);
}

} // namespace
