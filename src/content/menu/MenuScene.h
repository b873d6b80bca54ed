#pragma once

#include <string_view>

namespace zv {

class Engine;
struct GameContext;

// The main menu, scene 0: the gun carousel over a spinning preview, coins and the shop, the
// player's level and insignia, Play, the settings and links, and the leaderboard screen.
class MenuScene {
public:
    static constexpr std::string_view kRowTemplate = "Menu.LeaderboardRow";
    static constexpr int kFirstLevelScene = 1;
    static constexpr int kInsigniaCount = 10;

    // The preview models named by the catalogue ("Menu.Warden", ...) and the leaderboard row.
    // Must run before the catalogue is loaded.
    static void RegisterTemplates(Engine& engine);
    static void Build(Engine& engine, const GameContext& context);
};

} // namespace zv
