#pragma once

namespace zv {

// How the walkable geometry is turned into a navigation mesh; the defaults fit a human-sized agent.
struct NavBakeSettings {
    float agentRadius = 0.45f;
    float agentHeight = 2.0f;
    float agentMaxClimb = 0.4f;
    float agentMaxSlopeDegrees = 45.0f;
    float cellSize = 0.25f;
    float cellHeight = 0.1f;
    // Isolated islands smaller than this (square world units) are dropped; regions below the second are merged.
    float minRegionArea = 4.0f;
    float mergeRegionArea = 25.0f;
    float maxEdgeLength = 12.0f;
    float maxSimplificationError = 1.3f;
    // Height detail sampling, in cells and cell heights.
    float detailSampleDistanceCells = 6.0f;
    float detailSampleMaxErrorCells = 1.0f;
};

} // namespace zv
