/*
 * Builds the mesh shader programs on demand from shared pieces of source and hands them the
 * frame's camera, fog and light values. An index selects both a program and its uniform locations,
 * so Get has to succeed for an index before SetUniforms is called with it. SetUniforms writes to
 * whichever program is current, so the caller calls Use on the one Get returned first. Releasing a
 * program leaves its slot with id 0, which makes the next Get build it again.
 */
#include "platform/render/gl/MeshPrograms.h"

#include "platform/render/FrameLights.h"
#include "platform/render/Mat4.h"
#include "platform/render/gl/FogFrame.h"
#include "platform/render/gl/Shaders.h"

#include <epoxy/gl.h>

#include <algorithm>

namespace zv {
namespace {

// Picked by the number of the shading, so the order here has to follow the enum's.
constexpr std::array<std::string_view, kMeshShadingCount> kShadingDefines{
    "", "#define VERTEX_LIT\n", "#define VERTEX_LIT\n#define BEAM\n", "#define VERTEX_LIT\n#define PIXEL_LAMPS\n"};

} // namespace

const ShaderProgram* MeshPrograms::Get(int index, std::string& error)
{
    ShaderProgram& m = programs_[static_cast<std::size_t>(index)];
    if (m.Id() != 0) {
        return &m;
    }
    // Indices from kMeshProgramsPerFog up are the drifting half: key 3 with drift has the index
    // kMeshProgramsPerFog + 3.
    const bool drift = index >= kMeshProgramsPerFog;
    const std::string shading(kShadingDefines[static_cast<std::size_t>(ShadingOfKey(index))]);
    const std::string shared = std::string(shaders::kNoise) + std::string(shaders::kFog) +
                               "#define LAMP_SLOTS " + std::to_string(FrameLights::kLampSlots) + "\n" +
                               std::string(shaders::kSurface);
    // The fog's slow parts are worked out per vertex; the patterns want the noise per pixel.
    const std::string vertex =
        (drift ? std::string(shaders::kDriftDefine) : std::string()) + shading + shared + std::string(shaders::kMeshVertex);
    // The shading defines and the shared code go to both stages, so the two agree on the variant;
    // the pattern number is given here alone, and the drift define to the vertex source alone.
    const std::string prelude = shading + "#define PATTERN " + std::to_string(PatternOfKey(index)) + "\n" + shared +
                                std::string(shaders::kSurfacePatterns);
    if (!m.Build("mesh " + std::to_string(index), vertex, shaders::kMeshFragment, error, prelude)) {
        return nullptr;
    }
    // Locations belong to one linked program, so they are looked up again after each build and
    // replace those of a released one.
    uniforms_[static_cast<std::size_t>(index)] = {
        FogUniforms::Of(m),          m.Uniform("uViewProjection"), m.Uniform("uAmbient"),
        m.Uniform("uSunDirection"),  m.Uniform("uSunColour"),      m.Uniform("uLampPosition"),
        m.Uniform("uLampCone"),      m.Uniform("uLampColour"),     m.Uniform("uBeamPosition"),
        m.Uniform("uBeamCone"),      m.Uniform("uBeamColour")};
    return &m;
}

void MeshPrograms::SetUniforms(int index, const Mat4& viewProjection, const FogFrame& fog,
                               const FrameLights& lights) const
{
    const Uniforms& u = uniforms_[static_cast<std::size_t>(index)];
    glUniformMatrix4fv(u.viewProjection, 1, GL_FALSE, viewProjection.Data());
    u.fog.Set(fog);
    glUniform3fv(u.ambient, 1, lights.Ambient().data());
    glUniform3fv(u.sunDirection, 1, lights.SunDirection().data());
    glUniform3fv(u.sunColour, 1, lights.SunColour().data());
    glUniform4fv(u.lampPosition, lights.LampCount(), lights.LampPositions().data());
    glUniform4fv(u.lampCone, lights.LampCount(), lights.LampCones().data());
    glUniform3fv(u.lampColour, lights.LampCount(), lights.LampColours().data());
    // Positions and cones take four floats a lamp and colours three, so a beam in slot 2 starts at
    // float 8 of the first two arrays and float 6 of the last.
    const auto beam = static_cast<std::ptrdiff_t>(lights.BeamSlot());
    glUniform4fv(u.beamPosition, 1, lights.LampPositions().data() + 4 * beam);
    glUniform4fv(u.beamCone, 1, lights.LampCones().data() + 4 * beam);
    glUniform3fv(u.beamColour, 1, lights.LampColours().data() + 3 * beam);
}

// Walks both fog halves, so the drifting programs of the shading go with the still ones. Their old
// locations stay in uniforms_ until Get overwrites them.
void MeshPrograms::ReleaseShading(MeshShading shading)
{
    for (int index = 0; index < kCount; ++index) {
        if (ShadingOfKey(index) == shading) {
            programs_[static_cast<std::size_t>(index)].Release();
        }
    }
}

void MeshPrograms::Release()
{
    for (ShaderProgram& program : programs_) {
        program.Release();
    }
}

int MeshPrograms::Resident() const
{
    return static_cast<int>(
        std::count_if(programs_.begin(), programs_.end(), [](const ShaderProgram& m) { return m.Id() != 0; }));
}

} // namespace zv
