#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class CEntityBattle;
class CKernel;
class CUnitCountry;

// Tells a person what happens in a battle played headless: who plays which country, what the
// battle asks for, what each round changed and why it ended. Countries go by their names in the
// player's language; the rest is the program's own English.
class CBattleReport {
public:
    CBattleReport(const CEntityBattle& battle, const CKernel& kernel) : m_battle(battle), m_kernel(kernel) {}

    // The country's name from the string table ("?" without a setting).
    std::string CountryName(const CUnitCountry& country) const;
    // "you: Valdren (played by the computer)".
    std::string DescribePlayer() const;
    // "goal: defeat every enemy computer country within 30 rounds".
    std::string DescribeGoal() const;
    // A row per country (areas, armies, resources) under a heading, its name column as wide as
    // the longest name.
    std::vector<std::string> Standings() const;

    // Remembers who holds each area and army, to compare the round's end with.
    void BeginRound();
    // A line or two of what changed since BeginRound: areas with a building taken, armies lost,
    // and the notices the battle showed meanwhile (countries entering the war, countries defeated).
    std::vector<std::string> DescribeRound(int round, const std::vector<std::string>& notices) const;

    // Whether the battle ended because its round limit came (rather than by a side's fall).
    bool EndedAtRoundLimit() const;
    // Why the finished battle ended: "the round limit of 30 rounds was reached".
    std::string DescribeEnd() const;

private:
    // The player's country: the first human one (none in a two-player battle).
    const CUnitCountry* PlayerCountry() const;
    const CUnitCountry* CountryBySettingId(int settingId) const;
    std::vector<std::string> DescribeTakenAreas() const;
    std::vector<std::string> DescribeLostArmies() const;
    std::vector<std::string> DescribeNotices(const std::vector<std::string>& notices) const;

    const CEntityBattle& m_battle;
    const CKernel& m_kernel;
    // Owner of each area by id, and each army's serial and owner, at the round's start; their
    // room is reused round after round.
    std::vector<const CUnitCountry*> m_areaOwners;
    std::vector<std::pair<uint64_t, const CUnitCountry*>> m_armyOwners;
};
