#pragma once

#include "app/pilot/PilotPace.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace zv {

// What the command line asked for. Parse never exits; main decides what an error means.
struct LaunchOptions {
    bool help = false;
    bool version = false;
    bool headless = false;
    bool dumpPrefs = false;
    std::optional<int> frames;
    std::optional<int> level;   // start this level scene straight away
    std::optional<int> gun;     // with this catalogue index
    bool android = false;       // behave as on Android (the back key works)
    std::string screenshot;     // write the last frame to this PNG
    std::optional<float> brightnessEvery;  // print the mean luma of the world sampled this often in a level
    std::optional<std::pair<int, int>> window;  // the window's size in points
    bool fullscreen = false;
    bool gles = false;          // draw through OpenGL ES 3.0, as on a phone
    bool autoplay = false;      // the pilot plays the menu and the levels
    std::optional<std::pair<int, int>> levels;  // the range of level scenes the pilot plays
    std::string name;           // the leaderboard name the pilot submits
    PilotPace pace = PilotPace::Perfect;  // how the pilot fights
    bool pad = false;           // the pilot plays a level through a virtual game controller
    std::optional<std::uint64_t> seed;
    std::string dataDir;
    std::string assetsDir;
    std::string configFile;
    std::optional<std::string> view;  // show this model in the viewer; empty: list the models there are
    std::string clip;                 // the viewer's clip: a name or a number from 1
    std::optional<float> at;          // hold the viewer's clip at this time; infinity: at its end

    struct Result;
    static Result Parse(std::span<const std::string_view> arguments);
    static std::string_view Usage();
};

struct LaunchOptions::Result {
    LaunchOptions options;
    std::string error;  // empty when the command line was good
};

} // namespace zv
