#pragma once

#include <cstdint>
#include <string>

namespace zv {

// One kind of monster of monsters.json: the rig it wears (a body built in MonsterTemplates) and
// how it lives, moves and strikes.
struct MonsterFigures {
    std::string templateName;
    std::string rig;
    std::int32_t health = 0;
    float wanderSpeed = 0.0f;
    float chaseSpeedMin = 0.0f;
    float chaseSpeedMax = 0.0f;
    float acceleration = 0.0f;
    float turnSpeed = 0.0f;         // degrees a second
    float stoppingDistance = 0.0f;
    float noticeRange = 0.0f;       // a player in a danger zone this near is chased
    float reach = 0.0f;             // a player this near is struck
    float attackSeconds = 0.0f;     // the whole attack: wind-up, blow and recovery
    float blowAt = 0.0f;            // into the attack; the wind-up runs from its start to here
    std::int32_t blowDamage = 0;    // health a blow costs at the easiest difficulty
};

} // namespace zv
