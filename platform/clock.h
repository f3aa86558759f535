// The clocks: a steady count of milliseconds for what must happen within a
// time (the recovery file after an edit), and the wall clock with its local
// date and time, for what the user is told about when something was written.

#pragma once

#include <cstdint>
#include <string>

// Milliseconds from some fixed moment; never goes back.
uint64_t steadyMilliseconds();
// Seconds since 1970-01-01 00:00 UTC.
int64_t wallClockSeconds();
// The local date and time of `seconds` to the minute: "2027-01-03 10:12".
std::string localMinuteText(int64_t seconds);
