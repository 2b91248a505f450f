#pragma once

#include "platform/linux/game/CommandLine.h"

#include <csignal>
#include <optional>
#include <string>

class CKernel;

// The steps the game's programs share, the window's and the headless one: before the kernel,
// checking the kernel that started, and the headless battle. Each step that ends the program gives
// the exit status to return from main.

// Exit statuses (listed in the usage text).
constexpr int kExitOk = 0;
constexpr int kExitNotPlayed = 1;
constexpr int kExitBadArguments = 2;

// Without a window the kernel runs a phone-sized screen.
constexpr int kHeadlessScreenWidth = 1334;
constexpr int kHeadlessScreenHeight = 750;

// The program a headless run is handed to, beside the window's program.
constexpr const char* kHeadlessProgramName = "hexmarch-headless";

// Replaces this process with the headless program beside it, given the same arguments, so that a
// headless run never loads the window's, sound and system-font libraries. SIGINT and SIGTERM are
// blocked across the hand-over: one that comes meanwhile waits for the headless program's handler
// (ReceiveStopSignals). Returns only when that program cannot be started, the signals unblocked,
// and this program then plays the battle itself.
void HandOverToHeadlessProgram(char** argv);

// Sets the handler of SIGINT and SIGTERM, then lets through one that came while they were blocked.
void ReceiveStopSignals(void (*handler)(int));

// The arguments' faults and --help, the log of a quiet run, the program's header lines, the bundle
// folder's check and the file lookup over the folders.
std::optional<int> PrepareProgram(const GameCommandLine& command);

// The properties a started kernel needs; without them the kernel is destroyed and the game does not start.
std::optional<int> CheckKernelProperties(CKernel& kernel, const GameCommandLine& command);

// The kernel's summary (unless quiet), then what keeps a started game from being played: a
// damaged layout file or settings tables with problems (the kernel is then destroyed).
std::optional<int> CheckStartedKernel(CKernel& kernel, const GameCommandLine& command);

// Plays the asked battle headless to its end (or until interrupted is raised), then saves and
// shuts the kernel down.
int PlayHeadlessBattle(CKernel& kernel, const BattleRunOptions& options, const volatile std::sig_atomic_t* interrupted);

// "hexmarch: <reason>" on standard error; the status of a game that was not played.
int Refuse(const std::string& reason);
