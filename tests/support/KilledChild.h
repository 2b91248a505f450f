#pragma once

#include <chrono>
#include <functional>
#include <string>

// Runs work in a forked child and kills it with SIGKILL the delay after the child says it has
// started, so a test can stop it at whatever point it has reached. work is given the descriptor
// to write one byte on once started and must never return. Answers what went wrong, empty when
// the child started and died of the kill.
std::string KillChildAfterItStarts(const std::function<void(int started)>& work, std::chrono::microseconds delay);
