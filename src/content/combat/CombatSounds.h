#pragma once

#include <memory>
#include <vector>

namespace zv {

class AudioClip;

// The guns' and monsters' sounds, synthesised once on first use and shared by every copy.
class CombatSounds {
public:
    using Clip = std::shared_ptr<const AudioClip>;

    static Clip PistolShot();
    static Clip RifleShot();
    static Clip PistolReload();
    static Clip RifleReload();
    static Clip Explosion();

    static const std::vector<Clip>& GhoulGrowls();
    static const std::vector<Clip>& GhoulRoars();
    static const std::vector<Clip>& GhoulHurt();
    static const std::vector<Clip>& BruteGrowls();
    static const std::vector<Clip>& BruteRoars();
    static const std::vector<Clip>& BruteHurt();
    // Footfalls, left and right, heavier for the brute.
    static const std::vector<Clip>& GhoulSteps();
    static const std::vector<Clip>& BruteSteps();
};

} // namespace zv
