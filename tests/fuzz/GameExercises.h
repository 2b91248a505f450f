#pragma once

#include <cstddef>
#include <cstdint>

// Each feeds the bytes to one reader of outside files the way the game does, over the game's
// kernel and the packed bundle (CFuzzGame): the bytes must be read or refused with a logged reason,
// never crash. Shared by the fuzz targets and the test that replays their seeds in every test run.

// A battle map file, loaded as the map of the first map setting into a fresh map.
void ExerciseMapFile(const uint8_t* bytes, size_t size);
// A battle file, started as the bundle's first stage battle and its first conquest battle.
void ExerciseBattleFile(const uint8_t* bytes, size_t size);
// A battle save (header, body, war report), continued as a conquest battle's save.
void ExerciseBattleSave(const uint8_t* bytes, size_t size);
// "settings.cfg", laid over the kernel's properties by the entity "Property".
void ExerciseSettingsCfg(const uint8_t* bytes, size_t size);
// A settings table (JSON or XML): the first byte picks the table (its low six bits), whether the
// rest is the stored file as it is (bit 7) or the table's text, which is sealed in the envelope as
// the packing tool does, and whether the tables before it load first from the bundle (bit 6 clear)
// or it loads alone.
void ExerciseSettingsTables(const uint8_t* bytes, size_t size);
// "ch_battle.bin", read from the bundle and used to check the battle files it lists.
void ExerciseBattleDigests(const uint8_t* bytes, size_t size);
// The war-report files: the bytes are "report_sum.sav" and the report file of every summary listed.
void ExerciseWarReports(const uint8_t* bytes, size_t size);
// A corps save record (protobuf) applied to a new local corps, saved and applied again.
void ExerciseCorpsRecord(const uint8_t* bytes, size_t size);
// "headquarter.sav" loaded at start-up by the game's entity "Headquarters" into its corps and progress
// stores, and the record it then holds sealed and read again.
void ExerciseHeadquartersSave(const uint8_t* bytes, size_t size);
// "layout.xml": read by the GUI manager as the windowed game reads it, and every layout it holds
// made into a form with the game's controls, laid out, updated and drawn.
void ExerciseLayoutFile(const uint8_t* bytes, size_t size);
// Packets of the two-player session, received by a host (first byte odd) or a guest joined to its
// peer in the lobby; after the first byte each packet follows its length in one byte.
void ExerciseSessionPackets(const uint8_t* bytes, size_t size);
// "prd.sav": the purchase record parsed with the machine's identity, and what it held sealed and
// parsed again, which must give the same orders.
void ExercisePurchaseRecord(const uint8_t* bytes, size_t size);
