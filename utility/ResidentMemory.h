#pragma once

#include <cstddef>

// Takes the memory of a large block at once, in large pages where the system offers them, so that
// writing it later causes no page faults: in a virtual machine each fault costs tens of
// microseconds, and faults taken one page at a time fell inside the computer players' decisions.
// Best effort: false, with the block as it was, where the system does not take memory ahead.
[[nodiscard]] bool MakeResident(void* data, size_t bytes);
