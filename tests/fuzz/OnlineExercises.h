#pragma once

#include <cstddef>
#include <cstdint>

// The two readers of envelopes: the server's, of what any client posts, and the game's, of what
// comes back. Shared by the fuzz targets and the test that replays their seeds in every test run.

// Posted to the server's request handler over a store in a temporary folder, as they are and
// signed anew (so the commands' bodies are reached past the checksum).
void ExerciseServerRequest(const uint8_t* bytes, size_t size);
// Checked as the game checks a reply, as they are and signed anew, and the body read as every
// reply message.
void ExerciseGameReply(const uint8_t* bytes, size_t size);
