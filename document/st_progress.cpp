#include "st_progress.h"

#include "st_optiondoc.h"
#include "st_system.h"

#include "Zr_Observable.h"

#include <climits>

namespace {

// The count n (a multiple of 10, see St_FileProgressUpdate) told to
// the phase's observable: the one the engine start made and keeps in its
// holder, else the one of that name in the engine's domain.
void countRecord(int& counter, const Zr_ObsWraper& holder, const char* phase) {
    const int n = counter;
    // The counter stops at INT_MAX rather than wrapping.
    if (n < INT_MAX) counter = n + 1;
    if (Zr_Observable* obs = holder.target()) {
        obs->setDone(n);
        return;
    }
    Zr_ObsWraper obs = Zr_ObservableDoc::fetchObservable(St_System::Instance.markerName(), TARVString(phase));
    obs.setDone(n);
    obs.release();
}

void reportRead(int& counter) { countRecord(counter, St_OptionDoc::ReadPhase, "ReadPhase"); }

void reportWrite(int& counter) { countRecord(counter, St_OptionDoc::WritePhase, "WritePhase"); }

// The record counts report from the library's load on.
struct St_Reporting {
    St_Reporting() {
        St_FileProgressUpdate::reportRead = &reportRead;
        St_FileProgressUpdate::reportWrite = &reportWrite;
    }
} g_reporting;

} // namespace

void St_Messanger::deliverMessage(const char* text, messageType type) {
    const Zr_String copy(text);
    const char* channel = nullptr;
    if (type == message)
        channel = "Messanger";
    else if (type == exception)
        channel = "Exception";
    if (!channel) return;
    Zr_ObsWraper obs = Zr_ObservableDoc::fetchObservable(St_System::Instance.markerName(), TARVString(channel));
    obs.setString(copy);
}
