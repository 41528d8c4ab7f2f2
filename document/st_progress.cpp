#include "st_progress.h"

#include "st_system.h"

#include "Zr_Observable.h"

#include <climits>

int St_FileProgressUpdate::readCount = 0;
int St_FileProgressUpdate::writeCount = 0;

namespace {

void countRecord(int& counter, const char* phase) {
    const int n = counter;
    // The counter stops at INT_MAX rather than wrapping.
    if (n < INT_MAX) counter = n + 1;
    if (n % 10 != 0) return;
    Zr_ObsWraper obs = Zr_ObservableDoc::fetchObservable(St_System::Instance.markerName(), TARVString(phase));
    obs.setDone(n);
    obs.release();
}

} // namespace

void St_FileProgressUpdate::readUpdate() { countRecord(readCount, "ReadPhase"); }

void St_FileProgressUpdate::writeUpdate() { countRecord(writeCount, "WritePhase"); }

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
