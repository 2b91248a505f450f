#pragma once

#include <string>
#include <string_view>

// Web addresses handed to the desktop come from the game's data and, one day, from servers. The
// desktop opener picks a program by the address's scheme and opens local files and launchers
// too, so only "http://" and "https://" addresses with a host are let through, and nothing
// that a terminal or a program's argument list could read differently: no control characters,
// no spaces (a real address encodes them).
bool IsOpenableWebAddress(std::string_view address);

// The address as a log line may show it: control bytes and backslashes as \xNN, so a refused
// address cannot forge log lines or send escape sequences to a terminal.
std::string PrintableAddress(std::string_view address);
