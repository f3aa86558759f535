// The clocks, from the host's monotonic and real-time clocks.

#include "platform/clock.h"

#include <cstdio>
#include <ctime>

uint64_t steadyMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // The part below a millisecond is cut off, not rounded: 2 s and 1999999 ns give 2001.
    return static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec / 1000000);
}

int64_t wallClockSeconds() {
    return static_cast<int64_t>(std::time(nullptr));
}

std::string localMinuteText(int64_t seconds) {
    const time_t when = static_cast<time_t>(seconds);
    tm local{};
    // Null comes back when the year does not fit tm_year; the caller still gets printable text.
    if (!localtime_r(&when, &local)) return "an unknown time";
    char text[64];
    // tm counts years from 1900 and months from 0: 127 and 0 print as 2027-01.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min);
    return text;
}
