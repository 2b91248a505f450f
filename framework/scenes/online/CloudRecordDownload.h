#pragma once

#include <string>

class CKernel;

// Replaces the headquarters (corps and progress) with a record downloaded from the server, and
// keeps it. Nothing changes unless both parts parse. The state it replaces is offered to
// "other.sav" first, as every headquarters that gives way is; when the new state cannot be
// written, the old one is put back, so the files and the running game never disagree. False (logged)
// when the download was not applied.
[[nodiscard]] bool ApplyCloudRecord(CKernel& kernel, const std::string& player, const std::string& progress);
