#pragma once

#include <memory>

class CEntityBattle;
class IGameContext;

// A battle as the game plays it: the game's computer players play its computer countries.
std::unique_ptr<CEntityBattle> NewGameBattle(IGameContext& context);
