#pragma once

#include "framework/battle/objects/CountryTech.h"
#include "framework/battle/file/RecordBytes.h"

#include <vector>

// A research block in which the listed tiers are finished with those choices (1 or 2 per tier).
inline CCountryTech::Block FinishedTiers(const std::vector<int>& choices)
{
    CCountryTech::Block block{};
    RecordBytes::PutI32(block.data(), 0, int(choices.size()));
    for (size_t tier = 0; tier < choices.size(); ++tier)
        RecordBytes::PutU16(block.data(), 12 + 2 * int(tier), uint16_t(choices[tier]));
    return block;
}
