/*
 * Turns seconds since 1970 into calendar fields, formatted text and zone offsets, in UTC or local
 * time. The platform differences in the C time calls are kept in one helper, and a time it cannot
 * break down gives a default TARVDateTime or an empty text. The current time comes from the system
 * clock unless a fixed one is set, a process-wide state that affects only Now.
 */
#include "TARVTime.h"

#include <ctime>
#include <vector>

namespace {

bool g_fixed = false;
int64_t g_fixedTime = 0;

bool breakDown(int64_t t, bool local, std::tm& out) {
    const std::time_t tt = static_cast<std::time_t>(t);
    // Where time_t is narrower than 64 bits, a value that does not survive the cast is refused
    // instead of becoming another date.
    if (static_cast<int64_t>(tt) != t) return false;
#ifdef _WIN32
    return (local ? localtime_s(&out, &tt) : gmtime_s(&out, &tt)) == 0;
#else
    return (local ? localtime_r(&tt, &out) : gmtime_r(&tt, &out)) != nullptr;
#endif
}

// Days from 1970-01-01 to the given civil date (proleptic Gregorian).
int64_t daysFromCivil(int64_t y, int64_t m, int64_t d) {
    // Years are counted from March, which puts the leap day last. 1970-01-01 becomes year 1969,
    // era 4, year 369 of the era and day 306: 584388 + 135080 - 719468 = 0.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

int64_t civilSeconds(const std::tm& tm) {
    return daysFromCivil(tm.tm_year + 1900LL, tm.tm_mon + 1LL, tm.tm_mday) * 86400 + tm.tm_hour * 3600LL +
           tm.tm_min * 60LL + tm.tm_sec;
}

TARVDateTime fromTm(const std::tm& tm, bool local) {
    TARVDateTime d;
    d.valid = true;
    d.year = tm.tm_year + 1900;
    d.month = tm.tm_mon + 1;
    d.day = tm.tm_mday;
    d.hour = tm.tm_hour;
    d.minute = tm.tm_min;
    d.second = tm.tm_sec;
    d.dst = local && tm.tm_isdst > 0;
    return d;
}

Zr_String format(int64_t t, bool local, const char* fmt, size_t maxLen) {
    Zr_String out;
    out.clear();
    std::tm tm{};
    if (!fmt || !breakDown(t, local, tm)) return out;
    std::vector<char> buf(maxLen + 1);
    const size_t n = std::strftime(buf.data(), buf.size(), fmt, &tm);
    // strftime answers 0 when the text does not fit, so a result longer than maxLen comes back
    // empty, not cut short.
    if (n > 0 && n <= maxLen) out.assign(buf.data(), n);
    return out;
}

} // namespace

int64_t TARVTime::Now() { return g_fixed ? g_fixedTime : static_cast<int64_t>(std::time(nullptr)); }

void TARVTime::SetFixedClock(int64_t t) {
    g_fixed = true;
    g_fixedTime = t;
}

void TARVTime::ClearFixedClock() { g_fixed = false; }

void TARVTime::ResetTimeZone() {
#ifdef _WIN32
    _tzset();
#else
    tzset();
#endif
}

TARVDateTime TARVTime::UtcDateTime(int64_t t) {
    std::tm tm{};
    if (!breakDown(t, false, tm)) return TARVDateTime();
    return fromTm(tm, false);
}

TARVDateTime TARVTime::LocalDateTime(int64_t t) {
    std::tm loc{}, utc{};
    if (!breakDown(t, true, loc) || !breakDown(t, false, utc)) return TARVDateTime();
    TARVDateTime d = fromTm(loc, true);
    // Both breakdowns describe the same instant, so their difference is the offset, daylight
    // saving included: 12:00 UTC shown as 13:00 gives -3600.
    d.secondsWest = static_cast<long>(civilSeconds(utc) - civilSeconds(loc));
    return d;
}

Zr_String TARVTime::FormatUtc(int64_t t, const char* fmt, size_t maxLen) { return format(t, false, fmt, maxLen); }

Zr_String TARVTime::FormatLocal(int64_t t, const char* fmt, size_t maxLen) { return format(t, true, fmt, maxLen); }

long TARVTime::StandardZoneSecondsWest() {
#ifdef _WIN32
    long tz = 0;
    _get_timezone(&tz);
    return tz;
#else
    return static_cast<long>(::timezone);
#endif
}

long TARVTime::ZoneSecondsWestAt(int64_t t) { return LocalDateTime(t).secondsWest; }

TARVZoneOffset TARVTime::ZoneOffsetFromSecondsWest(long secondsWest) {
    // The sign moves into behind and the rest is split as a magnitude: -19800 gives 5 hours, 30
    // minutes and behind false.
    const long a = secondsWest < 0 ? -secondsWest : secondsWest;
    TARVZoneOffset z;
    z.hours = static_cast<int>(a / 3600);
    z.minutes = static_cast<int>((a - z.hours * 3600L) / 60);
    z.behind = secondsWest > 0;
    return z;
}
