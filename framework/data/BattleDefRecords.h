#pragma once

#include <map>
#include <string>
#include <vector>

struct DialogueDef {
    int id = 0;
    int commander = 1;
    // The speaker stands on the left.
    bool left = false;
    std::vector<int> textIds;
};

struct TutorialDef {
    int id = 0;
    std::string name;
    std::string open;
    std::string pass;
    int checkId = 0;
    int checkCount = 0;
    int next = 0;
    int needHq = 0;
    int cityId = 0;
    int stageId = 0;
    std::string scene;
    bool mandatory = false;
};

struct ArrayPoint {
    int x = 0;
    int y = 0;
};

// The formation of a given number of soldiers.
struct ArrayVariant {
    std::vector<ArrayPoint> points;
    std::vector<int> motionIdx;
    // Seconds.
    std::vector<float> attackDelay;
};

// An army formation: variant k - 1 places k soldiers.
struct ArrayDef {
    std::string name;
    int maxUnit = 0;
    std::vector<ArrayVariant> variants;
};

// A step of an army's strength by its hit points in percent.
struct StrengthStep {
    int percent = 100;
    int attack = 100;
    int defense = 100;
    int count = 1;
};

struct StrengthDef {
    std::string name;
    std::vector<StrengthStep> steps;
};

// A computer player's strategy: a type and its chance weights.
struct StrategyDef {
    int id = 0;
    int group = 0;
    std::string name;
    std::string type;
    std::vector<int> chances;
};

struct StrategyGroupDef {
    int groupId = 0;
    // Strategy type -> the last strategy of the group with that type.
    std::map<std::string, const StrategyDef*> strategies;
};
