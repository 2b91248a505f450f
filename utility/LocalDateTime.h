#pragma once

#include <cstdint>

// The local date and time to the minute, as saves and reports stamp it.
struct LocalDateTime {
    int year = 0;  // four digits
    int month = 0; // 1..12
    int day = 0;
    int hour = 0;
    int minute = 0;
};

LocalDateTime GetLocalDateTime();
// The same for a time in seconds since the epoch, in the device's time zone (TZ).
LocalDateTime GetLocalDateTime(int64_t seconds);
