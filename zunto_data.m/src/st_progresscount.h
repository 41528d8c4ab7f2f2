// The counts of records read and written.
//
// readUpdate and writeUpdate count records; at the counts 0, 10, 20, ... the
// phase's report hook runs instead, counts and tells the host (the document
// layer installs the hooks when the library loads: st_progress.h). Every
// engine start, each parse and each save reset their counter to 0.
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

    // The count and report at a multiple of 10; null: the counter only
    // counts.
    static void (*reportRead)();
    static void (*reportWrite)();

private:
    // The counter goes up by one (it stops at INT_MAX) but at a multiple of
    // 10, where report counts and tells the phase's observable.
    // The hook is read only there.
    static void count(int& counter, void (*const& report)()) {
        const int n = counter;
        if (n % 10 == 0 && report) {
            report();
            return;
        }
        if (n < INT_MAX) counter = n + 1;
    }
    St_FileProgressUpdate() = default;
};
