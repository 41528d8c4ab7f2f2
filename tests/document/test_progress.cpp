#include "st_optiondoc.h"
#include "st_progress.h"
#include "zunto_engine.h"

#include "Zr_ErrMgr.h"
#include "Zr_Observable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> observed() { return TARVRecorder::texts(TARVRecordKind::Observable); }

} // namespace

TEST(Progress, EveryTenthRecordIsReported) {
    EngineSession engine;
    int reads = 0;
    int writes = 0;
    TARVRecorder::clear();
    for (int i = 0; i < 25; ++i) St_FileProgressUpdate::readUpdate(reads);
    EXPECT_EQ(observed(), (std::vector<std::string>{"ReadPhase setDone 0", "ReadPhase setDone 10", "ReadPhase setDone 20"}));
    EXPECT_EQ(reads, 25);

    TARVRecorder::clear();
    for (int i = 0; i < 9; ++i) St_FileProgressUpdate::writeUpdate(writes);
    EXPECT_EQ(observed(), std::vector<std::string>{"WritePhase setDone 0"});
    EXPECT_EQ(writes, 9);
    EXPECT_EQ(St_OptionDoc::ReadPhase.observable()->done(), 20);
}

// The counter saturates instead of overflowing.
TEST(Progress, CounterStopsAtTheTop) {
    EngineSession engine;
    int reads = 2147483647;
    St_FileProgressUpdate::readUpdate(reads);
    EXPECT_EQ(reads, 2147483647);
}

// A run of reads counts and reports as readUpdate does, from any count: the
// reports fall on the same records, the counter ends the same, and it stops
// at the top.
TEST(Progress, ReadRunCountsAsReadUpdate) {
    EngineSession engine;
    const int starts[] = {0, 1, 9, 10, 37, -3, 2147483647 - 15, 2147483647 - 1, 2147483647};
    for (const int start : starts) {
        int plain = start;
        int run = start;
        std::vector<std::string> byUpdate, byRun;
        for (int i = 0; i < 33; ++i) {
            TARVRecorder::clear();
            St_FileProgressUpdate::readUpdate(plain);
            const std::vector<std::string> told = observed();
            byUpdate.insert(byUpdate.end(), told.begin(), told.end());
            byUpdate.push_back("-");
        }
        St_FileProgressUpdate::ReadRun counted(run);
        for (int i = 0; i < 33; ++i) {
            TARVRecorder::clear();
            counted.next();
            const std::vector<std::string> told = observed();
            byRun.insert(byRun.end(), told.begin(), told.end());
            byRun.push_back("-");
        }
        EXPECT_EQ(byRun, byUpdate) << "from " << start;
        EXPECT_EQ(run, plain) << "from " << start;
    }
}

// The holders are the observables that the engine's domain answers by name,
// and a nested start keeps them.
TEST(Progress, HoldersAreTheObservablesFetchedByName) {
    EngineSession engine;
    struct Row {
        const Zr_ObsWraper* holder;
        const char* name;
        Zr_Observer::Type type;
    } rows[] = {
        {&St_OptionDoc::ReadPhase, "ReadPhase", Zr_Observer::Progress},
        {&St_OptionDoc::WritePhase, "WritePhase", Zr_Observer::Progress},
        {&St_OptionDoc::ImportPhase, "Import", Zr_Observer::Progress},
        {&St_OptionDoc::ImportSurfacePhase, "Import_Surface", Zr_Observer::Progress},
        {&St_OptionDoc::ImportCurvePhase, "Import_Curve", Zr_Observer::Progress},
        {&St_OptionDoc::ImportVertexPhase, "Import_Vertex", Zr_Observer::Progress},
        {&St_OptionDoc::Messanger, "Messanger", Zr_Observer::Message},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_FALSE(r.holder->isEmpty());
        EXPECT_EQ(r.holder->name(), TARVString(r.name));
        EXPECT_EQ(r.holder->observable()->type(), r.type);
        EXPECT_EQ(Zr_ObservableDoc::fetchObservable(Zr_ROString("Zunto"), TARVString(r.name)).observable(),
                  r.holder->observable());
    }
    const Zr_Observable* before = St_OptionDoc::ReadPhase.observable();
    EngineSession nested;
    EXPECT_EQ(St_OptionDoc::ReadPhase.observable(), before);
}

TEST(Messages, DeliveryFollowsTheType) {
    EngineSession engine;
    // The translator makes no "Exception" channel; a host would.
    Zr_ObsWraper exceptionChannel = Zr_ObservableDoc::addObservable(TARVString("Exception"), Zr_Observer::Message);
    struct Case {
        int type;
        std::vector<std::string> expected;
    } cases[] = {
        {0, {"Messanger setString hello"}},
        {1, {"Exception setString hello"}},
        {2, {}},
        {-1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        TARVRecorder::clear();
        St_Messanger::deliverMessage("hello", static_cast<St_Messanger::messageType>(c.type));
        EXPECT_EQ(observed(), c.expected);
    }
    TARVRecorder::clear();
    St_Messanger::deliverMessage(nullptr, St_Messanger::message);
    EXPECT_EQ(observed(), std::vector<std::string>{"Messanger setString"});
    EXPECT_TRUE(Zr_ObservableDoc::removeObservable(TARVString("Exception")));
    TARVRecorder::clear();
    St_Messanger::deliverMessage("hello", St_Messanger::exception);
    EXPECT_EQ(observed(), std::vector<std::string>{});
}
