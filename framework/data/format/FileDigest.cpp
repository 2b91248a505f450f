/*
 * Hashes a bundle file in one pass from memory, so its length has to fit the 32-bit count given to
 * the MD5 code.
 */
#include "framework/data/format/FileDigest.h"

#include "utility/MD5.h"
#include "utility/rkFileUtils.h"

#include <cstdint>

bool ComputeFileDigest(const char* fileName, CMD5& md5)
{
    size_t size = 0;
    const std::unique_ptr<unsigned char[]> data =
        rkFileUtils::GetInstance()->GetFileData(fileName ? fileName : "", &size);
    if (!data || size > UINT32_MAX)
        return false;
    md5.Compute(data.get(), static_cast<uint32_t>(size));
    return true;
}
