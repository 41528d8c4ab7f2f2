/*
 * Checks that calls made through an observable wrapper reach the shared observable and leave one
 * text each in the recorder, and that an empty wrapper does nothing. Wrappers come from adding or
 * fetching by name. The recorder is shared by the tests, so they clear it before the calls they
 * count.
 */
#include "Zr_ErrMgr.h"
#include "Zr_Observable.h"

#include <gtest/gtest.h>

TEST(Observables, CallsOnARealObservableAreRecorded) {
    Zr_ObsWraper w = Zr_ObservableDoc::addObservable(TARVString("/Test/Phase"), Zr_Observer::Progress);
    // Cleared after adding, so the expected list starts at setMax whatever adding itself records.
    TARVRecorder::clear();
    // A negative maximum is recorded as given, not clamped.
    w.setMax(-1);
    w.setDone(3);
    w.setString(Zr_String("text"));
    w.setEntityCallback(&w, nullptr);
    w.setOver();
    const std::vector<std::string> expected = {"/Test/Phase setMax -1", "/Test/Phase setDone 3",
                                               "/Test/Phase setString text", "/Test/Phase setEntityCallback",
                                               "/Test/Phase setOver"};
    EXPECT_EQ(TARVRecorder::texts(TARVRecordKind::Observable), expected);
    ASSERT_NE(w.observable(), nullptr);
    EXPECT_EQ(w.observable()->done(), 3);
    EXPECT_TRUE(w.observable()->over());
}

TEST(Observables, EmptyWrapperIgnoresEveryCall) {
    Zr_ObsWraper unknown = Zr_ObservableDoc::fetchObservable(Zr_ROString("Zunto"), TARVString("/Test/NoSuchChannel"));
    EXPECT_TRUE(unknown.isEmpty());
    EXPECT_TRUE(unknown.name().isEmpty());
    TARVRecorder::clear();
    unknown.setMax(1);
    unknown.setDone(1);
    unknown.setString(Zr_String("x"));
    unknown.setEntityCallback(nullptr, nullptr);
    unknown.setOver();
    EXPECT_EQ(TARVRecorder::count(TARVRecordKind::Observable), 0u);
}

// Adding a name again answers the same observable; copies share it; release
// empties only the wrapper released.
TEST(Observables, AddAgainAnswersTheSameObservable) {
    Zr_ObsWraper a = Zr_ObservableDoc::addObservable(TARVString("/Test/Again"), Zr_Observer::Progress);
    a.setDone(5);
    Zr_ObsWraper b = Zr_ObservableDoc::addObservable(TARVString("/Test/Again"), Zr_Observer::Message);
    EXPECT_EQ(a.observable(), b.observable());
    // The second add changed the type to Message but kept the progress: done is still 5 from the
    // first wrapper.
    EXPECT_EQ(b.observable()->type(), Zr_Observer::Message);
    EXPECT_EQ(b.observable()->done(), 5);
    Zr_ObsWraper copy = a;
    copy.release();
    EXPECT_TRUE(copy.isEmpty());
    EXPECT_FALSE(a.isEmpty());
    EXPECT_EQ(Zr_ObservableDoc::fetchObservable(Zr_ROString("any"), TARVString("/Test/Again")).observable(),
              a.observable());
}
