#pragma once

#include "framework/progress/IStore.h"

// The store "Result": registered with the others, it keeps nothing in the progress record.
class CEntityResult : public CStoreEntity {
public:
    void Load(const Game::ProtoBuf::ProgressArgs&) override {}
    void Save(Game::ProtoBuf::ProgressArgs&) const override {}
};
