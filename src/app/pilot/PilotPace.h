#pragma once

namespace zv {

// How the autoplay pilot fights a level: perfect reads the scene and aims at once; human knows only
// what a player could see and hear, reacts, turns and aims at a person's pace.
enum class PilotPace { Perfect, Human };

} // namespace zv
