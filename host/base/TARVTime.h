// Clock, calendar and time-zone helpers of the host base library.
//
// Times are seconds since 1970-01-01T00:00:00 UTC. Now() answers the fixed
// clock when one is set (tests and reproducible output), else the system
// clock.
//
// Time-zone offsets are given as seconds WEST of Greenwich: positive when
// local time lies behind UTC (UTC-5 is 18000, UTC+1 is -3600), as the C run
// time's time-zone variable counts them. StandardZoneSecondsWest is that
// variable after ResetTimeZone: the zone's standard offset, daylight saving
// not applied. ZoneSecondsWestAt(t) is the offset in force at t, daylight
// saving included; it is the one that belongs with LocalDateTime(t).
// ZoneOffsetFromSecondsWest turns seconds into hours and minutes of the
// absolute value (truncating) and a sense: behind when the seconds are
// positive, ahead otherwise (UTC itself is ahead 0:00).
#pragma once

#include "Zr_String.h"

#include <cstddef>
#include <cstdint>

struct TARVDateTime {
    bool valid = false; // false when the time cannot be broken down
    int year = 0;       // e.g. 2011
    int month = 0;      // 1..12
    int day = 0;        // 1..31
    int hour = 0;       // 0..23
    int minute = 0;     // 0..59
    int second = 0;     // 0..60
    bool dst = false;   // daylight saving in force (local times only)
    long secondsWest = 0; // offset in force, seconds west of UTC (0 for UTC)
};

struct TARVZoneOffset {
    int hours = 0;
    int minutes = 0;
    bool behind = false; // local time lies behind UTC
};

class TARVTime {
public:
    static int64_t Now();
    static void SetFixedClock(int64_t t);
    static void ClearFixedClock();

    // Rereads the time-zone settings of the environment (TZ).
    static void ResetTimeZone();

    static TARVDateTime UtcDateTime(int64_t t);
    static TARVDateTime LocalDateTime(int64_t t);

    // strftime of the time, in UTC or local time, into at most maxLen
    // characters; an empty text when the result does not fit, the format is
    // null or the time cannot be broken down.
    static Zr_String FormatUtc(int64_t t, const char* format, size_t maxLen = 127);
    static Zr_String FormatLocal(int64_t t, const char* format, size_t maxLen = 127);

    static long StandardZoneSecondsWest();
    static long ZoneSecondsWestAt(int64_t t);
    static TARVZoneOffset ZoneOffsetFromSecondsWest(long secondsWest);
};
