#pragma once

#include <memory>
#include <span>

class CSceneBase;
class CSceneManager;

using SceneMaker = std::unique_ptr<CSceneBase> (*)();

// One screen name of the factory; a null maker stands for a screen that is not built yet: opening
// it is logged and opens nothing.
struct SceneFactoryEntry {
    const char* name = nullptr;
    SceneMaker make = nullptr;
};

template <class T> std::unique_ptr<CSceneBase> MakeScene()
{
    return std::make_unique<T>();
}

// Every screen name of the game, in registration order.
std::span<const SceneFactoryEntry> GetSceneFactoryTable();
// Whether the factory can make the screen.
bool IsSceneBuilt(const char* name);
// Registers every name of the table with the scene manager; the scene manager's Init calls it.
void RegisterSceneCreators(CSceneManager& manager);
