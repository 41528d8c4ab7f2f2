// Progress of reading and writing records, and the message channel.
//
// readUpdate and writeUpdate count records; the counts 0, 10, 20, ... are
// reported with setDone on the "ReadPhase" and "WritePhase" observables of the
// engine's domain, each at the call that raises the counter past it (25
// reads after a reset report 0, 10 and 20). Every engine start, each parse
// and each save reset their counter to 0.
//
// deliverMessage hands a text to the "Messanger" observable (message) or the
// "Exception" observable (exception); the translator itself creates no
// "Exception" observable, so without a host that made one the text goes
// nowhere. Any other type sends nothing.
#pragma once

#include "st_export.h"

class ZUNTO_EXPORT St_FileProgressUpdate {
public:
    static int readCount;
    static int writeCount;

    // Once per data record read and processed.
    static void readUpdate();
    // Once per entity instance written.
    static void writeUpdate();

private:
    St_FileProgressUpdate() = default;
};

class ZUNTO_EXPORT St_Messanger {
public:
    enum messageType : int { message = 0, exception = 1 };

    static void deliverMessage(const char* text, messageType type);

private:
    St_Messanger() = default;
};
