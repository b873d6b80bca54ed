#pragma once

namespace zv {

// Where a mesh's light is worked out: lit per pixel, or at the vertices, where spot and short lamps
// may still be needed per pixel; the beam (the frame's first spot lamp) alone has a cheaper way of
// its own. Each shading and surface pattern has a program of its own, so the pair is the program's
// key within one kind of fog.
enum class MeshShading { PixelLit, VertexLit, VertexBeamLit, VertexAndPixelLit };

inline constexpr int kMeshShadingCount = 4;
// The patterns of SurfaceTexture, Plain to Cloth.
inline constexpr int kSurfacePatternCount = 14;
inline constexpr int kMeshProgramsPerFog = kMeshShadingCount * kSurfacePatternCount;

// The numbers of the SurfaceTexture patterns the programs' choice turns on.
namespace pattern_number {
inline constexpr int kPlain = 0, kNoise = 1, kStripes = 2, kBricks = 4, kStone = 6, kFlagstones = 11, kSkin = 12,
                     kCloth = 13;
} // namespace pattern_number

// The frame's vertex shading `frame` also draws with VertexLit when it is the beam's: the walls and
// floors the beam's cone misses are lit at their vertices alone.
constexpr bool FrameDrawsWith(MeshShading frame, MeshShading shading)
{
    return shading == frame || (shading == MeshShading::VertexLit && frame == MeshShading::VertexBeamLit);
}

// The programs' patterns from bricks on (ProgramPatternOf: skin and cloth are the noise's) are laid
// on the level's boxes: its walls, floors, stairs and crates.
constexpr bool BuildsTheLevel(int programPattern) { return programPattern >= pattern_number::kBricks; }

constexpr int MeshProgramKey(MeshShading shading, int pattern)
{
    return static_cast<int>(shading) * kSurfacePatternCount + pattern;
}

constexpr MeshShading ShadingOfKey(int key)
{
    return static_cast<MeshShading>((key % kMeshProgramsPerFog) / kSurfacePatternCount);
}

constexpr int PatternOfKey(int key) { return key % kSurfacePatternCount; }

// The pattern whose program draws `pattern`: stripes are drawn by the plain program, stone blocks
// and flagstones by the bricks' and skin and cloth by the noise's, told apart by their own numbers
// per instance, so that a level keeps fewer programs resident and draws alike things together.
constexpr int ProgramPatternOf(int pattern)
{
    using namespace pattern_number;
    if (pattern == kStripes) {
        return kPlain;
    }
    if (pattern == kSkin || pattern == kCloth) {
        return kNoise;
    }
    return pattern == kStone || pattern == kFlagstones ? kBricks : pattern;
}

} // namespace zv
