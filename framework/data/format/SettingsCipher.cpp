#include "framework/data/format/SettingsCipher.h"

#include "settings/GameSettings.h"

#include <algorithm>

// The key and vector are ASCII texts whose bytes are used as they are; the sizes are checked
// here so a wrong value in the configuration fails the build, not a table at run time.
static_assert(sizeof(GameSettings::Data::CipherKey) == 32 + 1, "CipherKey must be 32 characters");
static_assert(sizeof(GameSettings::Data::CipherVector) == 16 + 1, "CipherVector must be 16 characters");
static_assert(sizeof(GameSettings::Data::IntegrityConstant) == 4, "IntegrityConstant must be 4 bytes");

const SettingsCipher& GameSettingsCipher()
{
    static const SettingsCipher cipher = [] {
        SettingsCipher result;
        std::copy_n(GameSettings::Data::CipherKey, result.key.size(), result.key.begin());
        std::copy_n(GameSettings::Data::CipherVector, result.vector.size(), result.vector.begin());
        std::copy_n(GameSettings::Data::IntegrityConstant, result.integrityConstant.size(),
                    result.integrityConstant.begin());
        return result;
    }();
    return cipher;
}
