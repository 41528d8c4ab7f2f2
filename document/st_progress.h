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

#include <climits>

class ZUNTO_EXPORT St_FileProgressUpdate {
public:
    static int readCount;
    static int writeCount;

    // Once per data record read and processed: counts alone but at a
    // multiple of 10.
    static void readUpdate() { count(readCount, reportRead); }
    // Once per entity instance written.
    static void writeUpdate() { count(writeCount, reportWrite); }

private:
    // The counter goes up by one (it stops at INT_MAX) but at a multiple of
    // 10, where report counts and tells the phase's observable.
    static void count(int& counter, void (*report)()) {
        const int n = counter;
        if (n % 10 == 0) {
            report();
            return;
        }
        if (n < INT_MAX) counter = n + 1;
    }
    // The count and report at a multiple of 10 (see above).
    static void reportRead();
    static void reportWrite();
    St_FileProgressUpdate() = default;
};

class ZUNTO_EXPORT St_Messanger {
public:
    enum messageType : int { message = 0, exception = 1 };

    static void deliverMessage(const char* text, messageType type);

private:
    St_Messanger() = default;
};
