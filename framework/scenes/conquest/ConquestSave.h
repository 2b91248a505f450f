#pragma once

class CDataSystem;
class CKernel;

// What lies in a conquest's save slot, as the conquest screens must treat it.
enum class ConquestSaveState {
    // No file.
    None,
    // A running battle the player may continue.
    Continuable,
    // A whole save that is not to be continued: a finished battle or one of an older stage code.
    Closed,
    // A file that cannot be read as a save of this conquest. It is never continued, and it is
    // only replaced once the player has chosen to start anew.
    Damaged,
};

ConquestSaveState JudgeConquestSave(CDataSystem& data, int conquestId);

// A new battle would replace a save the player may still want: a running or a damaged one.
inline bool SaveWouldBeLost(ConquestSaveState state)
{
    return state == ConquestSaveState::Continuable || state == ConquestSaveState::Damaged;
}

// Continues the conquest's running battle: the battle screen opens on its save. False, and
// nothing happens, when the save is not one to continue (judged again: the file may have changed
// since the player was offered it).
[[nodiscard]] bool ContinueConquestSave(CKernel& kernel, int conquestId);
