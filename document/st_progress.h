// Progress of reading and writing records, and the message channel.
//
// The record counts (St_FileProgressUpdate, st_progresscount.h) report here
// from the library's load on: the counts 0, 10, 20, ... are reported with
// setDone on the "ReadPhase" and "WritePhase" observables of the engine's
// domain, each at the call that raises the counter past it (25 reads after a
// reset report 0, 10 and 20).
//
// deliverMessage hands a text to the "Messanger" observable (message) or the
// "Exception" observable (exception); the translator itself creates no
// "Exception" observable, so without a host that made one the text goes
// nowhere. Any other type sends nothing.
#pragma once

#include "st_export.h"
#include "st_progresscount.h"

class ZUNTO_EXPORT St_Messanger {
public:
    enum messageType : int { message = 0, exception = 1 };

    static void deliverMessage(const char* text, messageType type);

private:
    St_Messanger() = default;
};
