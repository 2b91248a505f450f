#pragma once

#include <functional>

class IEntity;

// The data system saves and checks through entities that live above it (the headquarters, the
// stage progress). It finds them by name in the kernel and hands them to these
// hooks, which the shell fills in with the entities' own operations. A hook that is not set is
// skipped as if its entity did not exist.
struct DataSystemHooks {
    // The entity "Headquarters": writes the headquarters save.
    std::function<void(IEntity& headquarters)> saveHeadquarters;
    // The entity "Stage": whether a save written under this stage save code is the current one
    // of (mode, id).
    std::function<bool(IEntity& stage, int saveCode, int mode, int id)> checkSaveCode;
};
