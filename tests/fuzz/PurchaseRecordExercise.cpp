#include "framework/online/purchase/PurchaseRecordFile.h"
#include "tests/fuzz/GameExercises.h"

#include <cstdlib>
#include <string>

namespace {

// The seeds are written for this machine; any other identity is refused after the digest.
const CPurchaseRecordFile::Machine kSeedMachine{"fuzz-device", "fuzz-uuid"};

} // namespace

void ExercisePurchaseRecord(const uint8_t* bytes, size_t size)
{
    const CPurchaseRecordFile file("/nonexistent-fuzz-folder/prd.sav", kSeedMachine);
    IAPOrderList orders;
    std::string reason;
    if (file.Parse(bytes, size, orders, reason) != CPurchaseRecordFile::LoadResult::Loaded)
        return;
    const std::string sealed = file.Seal(orders, true);
    IAPOrderList again;
    if (file.Parse(reinterpret_cast<const uint8_t*>(sealed.data()), sealed.size(), again, reason) !=
            CPurchaseRecordFile::LoadResult::Loaded ||
        again.size() != orders.size())
        std::abort();
    for (auto first = orders.begin(), second = again.begin(); first != orders.end(); ++first, ++second) {
        if ((*first)->itemId != (*second)->itemId || (*first)->orderNo != (*second)->orderNo ||
            (*first)->receipt != (*second)->receipt || (*first)->state != (*second)->state ||
            (*first)->paid != (*second)->paid || (*first)->transaction != (*second)->transaction)
            std::abort();
    }
}
