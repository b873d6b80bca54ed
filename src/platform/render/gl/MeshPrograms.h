#pragma once

#include "platform/render/MeshShading.h"
#include "platform/render/gl/FogUniforms.h"
#include "platform/render/gl/ShaderProgram.h"

#include <array>
#include <string>

namespace zv {

class FrameLights;
struct FogFrame;
struct Mat4;

// The mesh programs, one per shading and surface pattern, without and with drifting fog, each built
// when first drawn with: every program the rasteriser compiles stays resident, and a level needs
// only some of them.
class MeshPrograms {
public:
    static constexpr int kCount = kMeshProgramsPerFog * 2;

    // A program key of the frame's draw list, among the programs without drift or with it.
    static int IndexOf(int key, bool drift) { return (drift ? kMeshProgramsPerFog : 0) + key; }

    // Null when it does not build; `error` says why.
    const ShaderProgram* Get(int index, std::string& error);
    // On the program at `index`, in use.
    void SetUniforms(int index, const Mat4& viewProjection, const FogFrame& fog, const FrameLights& lights) const;
    void ReleaseShading(MeshShading shading);
    void Release();
    int Resident() const;

private:
    struct Uniforms {
        FogUniforms fog;
        int viewProjection, ambient, sunDirection, sunColour;
        int lampPosition, lampCone, lampColour;
        int beamPosition, beamCone, beamColour;
    };

    std::array<ShaderProgram, kCount> programs_;
    std::array<Uniforms, kCount> uniforms_{};
};

} // namespace zv
