#pragma once

#include "app/pilot/PilotPace.h"

#include <cstdint>
#include <map>
#include <memory>
#include <ostream>
#include <string>

namespace zv {

class Engine;
class LevelPlay;
class MenuPilot;
class PilotHands;
class UIManager;
class VirtualGamepad;

struct PilotOptions {
    int firstLevel = 1;              // scene numbers of the range to play (--levels A-B)
    int lastLevel = 1;
    std::string name;                // leaderboard name to submit from the menu (--name), empty: none
    int maxAttemptsPerLevel = 5;     // a lost level is retried up to this many times
    std::ostream* report = nullptr;  // where the summary lines go (std::cout in the program)
    PilotPace pace = PilotPace::Perfect;
    // When given, the levels are played on this pad (it outlives the pilot); the panels are still tapped.
    VirtualGamepad* pad = nullptr;
};

// The autoplay pilot: plays the menu and a range of levels through injected touches, keys and mouse
// only, the way a player would, and writes one summary line per level attempt:
//   level <scene> <won|lost> kills <n>/<target> time <seconds> coins <bank after the level>
// and, at the human pace, " damage <health lost>" after it.
class Pilot {
public:
    Pilot(Engine& engine, PilotOptions options);
    ~Pilot();
    Pilot(const Pilot&) = delete;
    Pilot& operator=(const Pilot&) = delete;

    // Called by the program once before every engine frame: looks at the scene and injects input.
    void BeforeFrame(float frameSeconds);
    // Every level of the range was played (won, or out of attempts), or nothing more can be reached.
    bool Done() const { return done_; }
    // 0 when every level of the range was played, else 1.
    int ExitStatus() const;

private:
    void Steer(float frameSeconds);
    void InMenu(float frameSeconds);
    void ResumeFromThePanel();
    void InLevel(UIManager& outcome, float frameSeconds);
    void BeginAttempt(int scene);
    void EndAttempt(const UIManager& outcome, int scene);
    void CountDamage();
    void PressEndButton(const UIManager& outcome);
    void Finish(const std::string& why);
    std::int32_t Bank() const;

    Engine& engine_;
    const PilotOptions options_;
    std::unique_ptr<PilotHands> hands_;
    std::unique_ptr<MenuPilot> menu_;
    std::unique_ptr<LevelPlay> level_;
    std::map<int, int> attempts_;
    std::map<int, bool> played_;
    int lastScene_ = -1;
    int nextLevel_ = 0;
    std::int32_t attemptId_ = 0;
    float endPause_ = 0.0f;
    float damage_ = 0.0f;      // health lost in this attempt
    float lastHealth_ = 0.0f;
    bool attemptReported_ = false;
    bool done_ = false;
};

} // namespace zv
