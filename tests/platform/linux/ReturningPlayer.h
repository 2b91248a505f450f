#pragma once

#include <string>

// Fills the documents folder with the save of a player who has played the first tutorial, so the
// logo leads to the main menu rather than into the tutorial's battle: the game's kernel over the
// bundle and the folder marks the tutorial done and saves everything, as the tutorial's end does.
// False when there was no tutorial to finish or no save was written.
bool PrepareReturningPlayer(const std::string& bundle, const std::string& documents);
