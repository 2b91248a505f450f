/*
 * Splits a time into local calendar fields, taking the current time when none is given.
 */
#include "utility/LocalDateTime.h"

#include <ctime>

LocalDateTime GetLocalDateTime()
{
    return GetLocalDateTime(std::time(nullptr));
}

LocalDateTime GetLocalDateTime(int64_t seconds)
{
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm local{};
    // A failed conversion gives all zeros, recognisable by month 0.
    if (!localtime_r(&time, &local))
        return {};
    // tm counts years from 1900 and months from 0: 124 and 0 become 2024 and 1.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min};
}
