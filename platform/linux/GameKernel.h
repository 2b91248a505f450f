#pragma once

#include "framework/kernel/KernelRegistration.h"

#include <string>

class CKernel;

// Everything the game's kernel registers, in the game's fixed order; what is not built yet is
// left out. The country code is the device's (see DeviceCountryCode). A kernel with a window adds
// the systems that draw (render, GUI, motion), which need a current GL context from Init on.
CKernelRegistration GameKernelRegistration(const std::string& countryCode, bool windowed = false);

// The country of the user's locale ("en_US.UTF-8" gives "US"); empty when the locale names none.
std::string DeviceCountryCode();
