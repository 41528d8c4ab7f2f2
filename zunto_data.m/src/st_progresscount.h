// The counts of records read and written.
//
// readUpdate and writeUpdate count records on a counter of the read or the
// write at work (St_Reader::recordCount, St_Writer::recordCount: each starts
// at 0); at the counts 0, 10, 20, ... the phase's report hook runs instead,
// counts and tells the host (the document layer installs the hooks when the
// library loads: st_progress.h).
#pragma once

#include "st_export.h"

#include <climits>

class ZUNTO_EXPORT St_FileProgressUpdate {
public:
    // Once per data record read and processed: counts alone but at a
    // multiple of 10.
    static void readUpdate(int& counter) { count(counter, reportRead); }
    // Once per entity instance written.
    static void writeUpdate(int& counter) { count(counter, reportWrite); }

    // The records of one run of reads on one counter, counted as readUpdate
    // counts them: the records left before the counter reaches its next
    // multiple of 10 are kept apart, so that most records only count. The
    // counter may change only through the run while it lives.
    class ReadRun {
    public:
        explicit ReadRun(int& counter) : counter_(counter), left_(ahead(counter)) {}
        void next() {
            if (left_ > 0) {
                --left_;
                ++counter_;
                return;
            }
            readUpdate(counter_);
            left_ = ahead(counter_);
        }

    private:
        // The plain counts before readUpdate must look: up to the next
        // multiple of 10 and never past INT_MAX.
        static int ahead(int n) {
            if (n < 0 || n % 10 == 0) return 0;
            const int toTen = 10 - n % 10;
            return toTen < INT_MAX - n ? toTen : INT_MAX - n;
        }
        int& counter_;
        int left_;
    };

    // The count and report at a multiple of 10; null: the counter only
    // counts. Set once, when the library loads.
    static void (*reportRead)(int& counter);
    static void (*reportWrite)(int& counter);

private:
    // The counter goes up by one (it stops at INT_MAX) but at a multiple of
    // 10, where report counts and tells the phase's observable.
    // The hook is read only there.
    static void count(int& counter, void (*const& report)(int&)) {
        const int n = counter;
        if (n % 10 == 0 && report) {
            report(counter);
            return;
        }
        if (n < INT_MAX) counter = n + 1;
    }
    St_FileProgressUpdate() = default;
};
