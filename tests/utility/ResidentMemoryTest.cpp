#include "utility/ResidentMemory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include <sys/resource.h>

namespace {

long MinorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

constexpr size_t kBytes = size_t(8) << 20;
constexpr size_t kPage = 4096;

// The page faults of writing a byte of every page of the block.
long FaultsOfWriting(uint8_t* block)
{
    const long before = MinorFaults();
    for (size_t at = 0; at < kBytes; at += kPage)
        block[at] = uint8_t(at / kPage);
    return MinorFaults() - before;
}

} // namespace

// Compared with a block left to fault: a sanitizer's own memory faults alike for both.
TEST(ResidentMemory, WritingAResidentBlockTakesNoPageFaults)
{
    const auto plain = std::make_unique_for_overwrite<uint8_t[]>(kBytes);
    const auto resident = std::make_unique_for_overwrite<uint8_t[]>(kBytes);
    ASSERT_TRUE(MakeResident(resident.get(), kBytes)) << "this system takes memory ahead (Linux 5.14 and later)";
    const long plainFaults = FaultsOfWriting(plain.get());
    const long residentFaults = FaultsOfWriting(resident.get());
    EXPECT_LT(residentFaults + long(kBytes / kPage) / 2, plainFaults);
    EXPECT_EQ(resident[kBytes - kPage], uint8_t(kBytes / kPage - 1));
}

TEST(ResidentMemory, ABlockWithinOnePageIsLeftAsItIs)
{
    uint8_t small[64] = {};
    EXPECT_FALSE(MakeResident(small, sizeof(small)));
    EXPECT_FALSE(MakeResident(small, 0));
}
