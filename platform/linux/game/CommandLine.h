#pragma once

#include "platform/linux/game/BattleRunner.h"
#include "platform/linux/files/rkFileUtilsLinux.h"

#include <cstdio>
#include <string>
#include <vector>

// What the program was asked to do.
struct GameCommandLine {
    GameFolders folders;
    BattleRunOptions options;
    bool help = false;
    // The battle without a window even where there is a display.
    bool headless = false;
    // --battle or --save was given: the window opens on that battle.
    bool battleAsked = false;
    // What is wrong with the arguments; empty when they can be used.
    std::string error;
};

// Reads the arguments after the program's name over the default folders.
GameCommandLine ParseCommandLine(const std::vector<std::string>& arguments, GameFolders folders);

// The names --battle takes for the battle files of the bundle ("conquest1", "stage2", "fortest"),
// in order; empty when the bundle has none.
std::vector<std::string> ListBundleBattles(const std::string& bundle);

// The options, and the battles of that bundle.
void PrintUsage(std::FILE* out, const std::string& bundle);
