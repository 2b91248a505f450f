#pragma once

#include "framework/kernel/KernelRegistration.h"

#include <string>

class CKernel;

// The game's kernel over this desktop's services: its device identity and rewarded-video bridge.
// The country code is the device's (see DeviceCountryCode). A kernel with a window adds the systems
// that draw and the screens.
CKernelRegistration GameKernelRegistration(const std::string& countryCode, bool windowed = false);

// The country of the user's locale ("en_US.UTF-8" gives "US"); empty when the locale names none.
std::string DeviceCountryCode();
