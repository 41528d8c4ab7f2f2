#include "st_optiondoc.h"
#include "zunto_engine.h"
#include "zunto_option_table.h"

#include "TARVOptions.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>

namespace {

TARVOption** holderNamed(const char* name) {
    static const std::map<std::string, TARVOption**> holders = {
        {"WriteFactor", &St_OptionDoc::WriteFactor},
        {"MultFactor", &St_OptionDoc::MultFactor},
        {"ExportScale", &St_OptionDoc::ExportScale},
        {"DoSubset", &St_OptionDoc::DoSubset},
        {"WriteTolerance", &St_OptionDoc::WriteTolerance},
        {"WriteMultiLumpPart", &St_OptionDoc::WriteMultiLumpPart},
        {"WriteLineIncrement", &St_OptionDoc::WriteLineIncrement},
        {"WriteLineLength", &St_OptionDoc::WriteLineLength},
        {"WriteStartLineNo", &St_OptionDoc::WriteStartLineNo},
        {"WriteShortName", &St_OptionDoc::WriteShortName},
        {"ReadScaleFactor", &St_OptionDoc::ReadScaleFactor},
        {"MergeWireDuplVertices", &St_OptionDoc::MergeWireDuplVertices},
        {"MergeFaceLoops", &St_OptionDoc::MergeFaceLoops},
        {"WriteAP214", &St_OptionDoc::WriteAP214},
        {"WriteColor", &St_OptionDoc::WriteColor},
        {"OverrideFaceColorWithBodyColor", &St_OptionDoc::OverrideFaceColorWithBodyColor},
        {"PropagateColDownwards", &St_OptionDoc::PropagateColDownwards},
        {"ReadFreePoints", &St_OptionDoc::ReadFreePoints},
        {"DefaultUnitFactor", &St_OptionDoc::DefaultUnitFactor},
        {"WriteAssemAsCtxtDepShapeRep", &St_OptionDoc::WriteAssemAsCtxtDepShapeRep},
        {"CreateMultiLumpBody", &St_OptionDoc::CreateMultiLumpBody},
        {"TranslateAttributes", &St_OptionDoc::TranslateAttributes},
        {"TranslateProductIdAttributes", &St_OptionDoc::TranslateProductIdAttributes},
        {"TransferLayerAttribs", &St_OptionDoc::TransferLayerAttribs},
        {"TransferSelectionSet", &St_OptionDoc::TransferSelectionSet},
        {"OptionProductID", &St_OptionDoc::OptionProductID},
        {"AddTopNodeForFreeParts", &St_OptionDoc::AddTopNodeForFreeParts},
    };
    auto it = holders.find(name);
    return it == holders.end() ? nullptr : it->second;
}

double numericValue(const TARVOption* o) {
    double d = 0.0;
    EXPECT_TRUE(o->GetValue(d).IsSuccess());
    return d;
}

} // namespace

// Every option an engine start registers, in order, with type, default and holder.
TEST(InternalOptions, StartRegistersTheTableInOrder) {
    TARVInternalOptionManager::Clear();
    EngineSession engine;
    const TARVDynamicArray<TARVOption*> options = TARVInternalOptionManager::GetOptions();
    ASSERT_EQ(options.size(), kExpectedOptionCount);
    std::set<TARVOption**> holdersSeen;
    for (size_t i = 0; i < kExpectedOptionCount; ++i) {
        const ExpectedOption& e = kExpectedOptions[i];
        SCOPED_TRACE(e.key);
        EXPECT_EQ(e.no, static_cast<int>(i + 1));
        const TARVOption* o = options[i];
        EXPECT_EQ(o->GetName(), TARVString(e.key));
        EXPECT_EQ(o->GetType(), e.type);
        EXPECT_EQ(numericValue(o), e.value);
        EXPECT_EQ(TARVInternalOptionManager::GetOption(TARVString(e.key)), o);
        if (e.holder) {
            TARVOption** h = holderNamed(e.holder);
            ASSERT_NE(h, nullptr) << e.holder;
            EXPECT_EQ(*h, o);
            holdersSeen.insert(h);
        }
    }
    EXPECT_EQ(holdersSeen.size(), 27u);
}

// A nested start answers the same objects, puts defaults back and adds no duplicates.
TEST(InternalOptions, NestedStartResetsSettingsOnTheSameObjects) {
    EngineSession first;
    TARVOption* lineLength = St_OptionDoc::WriteLineLength;
    TARVOption* scale = St_OptionDoc::ReadScaleFactor;
    TARVOption* solids = TARVInternalOptionManager::GetOption(TARVOptionName::Zunto_Read_Class6Solid);
    ASSERT_NE(solids, nullptr);
    const int count = TARVInternalOptionManager::GetCount();

    ASSERT_TRUE(lineLength->SetValue(80).IsSuccess());
    ASSERT_TRUE(scale->SetValue(2.5).IsSuccess());
    ASSERT_TRUE(solids->SetValue(false).IsSuccess());
    EXPECT_EQ(TARVOptionUtils::GetIntValue(St_OptionDoc::WriteLineLength), 80);

    EngineSession nested;
    EXPECT_EQ(St_OptionDoc::WriteLineLength, lineLength);
    EXPECT_EQ(St_OptionDoc::ReadScaleFactor, scale);
    EXPECT_EQ(TARVInternalOptionManager::GetOption(TARVOptionName::Zunto_Read_Class6Solid), solids);
    EXPECT_EQ(TARVOptionUtils::GetIntValue(lineLength), -1);
    EXPECT_EQ(TARVOptionUtils::GetDoubleValue(scale), -1.0);
    EXPECT_TRUE(TARVOptionUtils::GetBoolValue(solids, false));
    EXPECT_EQ(TARVInternalOptionManager::GetCount(), count);
}

TEST(InternalOptions, AddOptionOnExistingKeyResetsValueAndType) {
    const TARVString key("/Test/AddOption/Reset");
    TARVOption* a = TARVInternalOptionManager::AddOption(key, 5);
    ASSERT_TRUE(a->SetValue(9).IsSuccess());
    TARVOption* b = TARVInternalOptionManager::AddOption(key, 7);
    EXPECT_EQ(a, b);
    EXPECT_EQ(TARVOptionUtils::GetIntValue(b), 7);
    // A default of another type gives the option that type.
    TARVOption* c = TARVInternalOptionManager::AddOption(key, 0.25);
    EXPECT_EQ(a, c);
    EXPECT_EQ(c->GetType(), TARVValue::Double);
    EXPECT_EQ(TARVOptionUtils::GetDoubleValue(c), 0.25);
    EXPECT_TRUE(TARVInternalOptionManager::RemoveOption(key));
}

TEST(InternalOptions, KeysAreExact) {
    const TARVString key("/Test/Exact/Key");
    TARVInternalOptionManager::AddOption(key, true);
    EXPECT_EQ(TARVInternalOptionManager::GetOption(TARVString("/test/exact/key")), nullptr);
    EXPECT_EQ(TARVInternalOptionManager::GetOption(TARVString("/Test/Exact/Key ")), nullptr);
    EXPECT_NE(TARVInternalOptionManager::GetOption(key), nullptr);
    TARVInternalOptionManager::RemoveOption(key);
}

// A removed option is not found any more, but a pointer kept to it stays usable.
TEST(InternalOptions, RemovedOptionIsDetachedNotFreed) {
    const TARVString key("/Test/Remove");
    TARVOption* o = TARVInternalOptionManager::AddOption(key, true);
    const int count = TARVInternalOptionManager::GetCount();
    EXPECT_TRUE(TARVInternalOptionManager::RemoveOption(key));
    EXPECT_FALSE(TARVInternalOptionManager::RemoveOption(key));
    EXPECT_EQ(TARVInternalOptionManager::GetOption(key), nullptr);
    EXPECT_EQ(TARVInternalOptionManager::GetCount(), count - 1);
    EXPECT_TRUE(TARVOptionUtils::GetBoolValue(o, false));
    // Registering again makes a new option.
    TARVOption* again = TARVInternalOptionManager::AddOption(key, false);
    EXPECT_NE(again, o);
    TARVInternalOptionManager::RemoveOption(key);
}

// The three states a reader of a read-class switch meets: absent, true, false.
TEST(InternalOptions, NullSafeReadsAnswerTheCallersFallback) {
    EngineSession engine;
    const TARVString key(TARVOptionName::Zunto_Read_Class4Faces);
    struct Case {
        const char* name;
        int state; // -1 absent, 0 false, 1 true
        bool expected;
    } cases[] = {{"absent", -1, true}, {"false", 0, false}, {"true", 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TARVInternalOptionManager::AddOption(key, c.state == 1);
        if (c.state < 0) TARVInternalOptionManager::RemoveOption(key);
        EXPECT_EQ(TARVOptionUtils::GetBoolValue(TARVInternalOptionManager::GetOption(key), true), c.expected);
    }
    EXPECT_FALSE(TARVOptionUtils::GetBoolValue(nullptr));
    EXPECT_EQ(TARVOptionUtils::GetIntValue(nullptr), 0);
    EXPECT_EQ(TARVOptionUtils::GetIntValue(nullptr, 1), 1);
    EXPECT_EQ(TARVOptionUtils::GetDoubleValue(nullptr, -1.0), -1.0);
    // An option whose value does not convert also answers the fallback.
    TARVOptions set;
    TARVOption* text = set.AddOption(TARVString("t"), TARVValue("not a number"));
    EXPECT_EQ(TARVOptionUtils::GetDoubleValue(text, 3.5), 3.5);
    EXPECT_TRUE(TARVOptionUtils::GetBoolValue(text, true));
}

TEST(OptionNames, TextsAreDistinctAndTheFixedOnesExact) {
    size_t n = 0;
    const TARVOptionName::Entry* all = TARVOptionName::All(n);
    EXPECT_GE(n, 117u);
    std::set<std::string> texts;
    for (size_t i = 0; i < n; ++i) {
        ASSERT_NE(all[i].text, nullptr);
        EXPECT_TRUE(texts.insert(all[i].text).second) << "duplicate text " << all[i].text;
    }
    EXPECT_STREQ(TARVOptionName::Zunto_ReadPhase, "ReadPhase");
    EXPECT_STREQ(TARVOptionName::Zunto_WritePhase, "WritePhase");
    EXPECT_STREQ(TARVOptionName::Zunto_Messanger, "Messanger");
    EXPECT_STREQ(TARVOptionName::Zunto_Import_Mode_Solid_Tplgy, "/Zunto/Import/Mode/Solid/Tplgy");
    // The literal keys and the file-property keys share no text with a constant.
    for (const char* literal : {"/Zunto/OptionProductID", "/Zunto/AddTopNodeForFreeParts", "/Zunto/Export/AuthorName"})
        EXPECT_EQ(texts.count(literal), 0u) << literal;
}

// An option reached by the constant and by its text is one option.
TEST(OptionNames, ConstantAndTextReachTheSameOption) {
    EngineSession engine;
    EXPECT_EQ(TARVInternalOptionManager::GetOption(TARVOptionName::Zunto_Import_Mode_Solid_Tplgy),
              TARVInternalOptionManager::GetOption(TARVString("/Zunto/Import/Mode/Solid/Tplgy")));
    EXPECT_NE(TARVInternalOptionManager::GetOption(TARVString("/Zunto/Import/Mode/Solid/Tplgy")), nullptr);
}

// Checked in a freshly started copy of the test program, before any engine start.
TEST(InternalOptionsDeathTest, HoldersAreEmptyBeforeTheFirstStart) {
#ifdef GTEST_FLAG_SET
    GTEST_FLAG_SET(death_test_style, "threadsafe");
#else
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
#endif
    EXPECT_EXIT(
        {
            bool empty = St_OptionDoc::WriteLineLength == nullptr && St_OptionDoc::ReadScaleFactor == nullptr &&
                         St_OptionDoc::AddTopNodeForFreeParts == nullptr && St_OptionDoc::ReadPhase.isEmpty() &&
                         St_OptionDoc::Messanger.name().isEmpty() &&
                         TARVInternalOptionManager::GetOption(TARVOptionName::Zunto_Read_Class6Solid) == nullptr;
            std::exit(empty ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
