#pragma once

#include "framework/kernel/IEntity.h"

namespace Game::ProtoBuf {
class ProgressArgs;
}

// A progress store: its part of the progress record, and the hooks the Progress entity calls on
// every store.
class IStore {
public:
    virtual ~IStore() = default;

    // Replaces the store's state by what the record holds; an absent field reads as its default.
    virtual void Load(const Game::ProtoBuf::ProgressArgs& record) = 0;
    // Adds the store's state to the record: appends to repeated fields, never clears them.
    virtual void Save(Game::ProtoBuf::ProgressArgs& record) const = 0;
    // Every tick of the task timer, with the value 1.
    virtual void OnTaskTimer(int tick) { (void)tick; }
    // The corps level, after a headquarters record was applied.
    virtual void OnCorpsLevel(int level) { (void)level; }
};

// Every store is both: a store the Progress entity walks, and a kernel entity the other stores and
// the screens reach by its name.
class CStoreEntity : public IStore, public IEntity {
public:
    bool Init(CKernel*) override { return true; }
    bool Exit(CKernel*) override { return true; }
};
