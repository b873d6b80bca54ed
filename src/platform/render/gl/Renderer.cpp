#include "platform/render/gl/Renderer.h"

#include "platform/core/Bounds.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/input/TouchControls.h"
#include "platform/render/BloodOverlay.h"
#include "platform/render/Camera.h"
#include "platform/render/Crosshair.h"
#include "platform/render/DamageDirection.h"
#include "platform/render/Decal.h"
#include "platform/render/FogSettings.h"
#include "platform/render/HitMarker.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/ThreatRadar.h"
#include "platform/render/Trail.h"
#include "platform/render/gl/EffectBatch.h"
#include "platform/render/gl/FontAtlas.h"
#include "platform/render/gl/HudPainter.h"
#include "platform/render/gl/MeshCache.h"
#include "platform/render/gl/RenderTargets.h"
#include "platform/render/gl/ShaderProgram.h"
#include "platform/render/gl/Shaders.h"
#include "platform/render/gl/SpriteBatch.h"
#include "platform/render/gl/Window.h"
#include "platform/ui/UiSystem.h"

#include <epoxy/gl.h>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wold-style-cast"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

#include <algorithm>
#include <array>
#include <cstdint>
#include <cmath>
#include <numbers>
#include <vector>

namespace zv {
namespace {

struct Instance {
    std::array<float, 16> model;
    std::array<float, 4> colour;
    std::array<float, 4> emissive;  // rgb, the rim's red
    std::array<float, 4> surface;   // pattern, texture scale, the rim's green and blue
    // The frame's lamps that reach this instance, four bits each from the lowest, ended by a 0.
    std::array<std::uint32_t, 2> lamps;
};

constexpr int kPatternCount = 6;

// Where a mesh's light is worked out: lit at the vertices, spot and short lamps may still be needed
// per pixel; the beam (the frame's first spot lamp) alone has a cheaper way of its own.
enum Shading { kPixelLit, kVertexLit, kVertexBeamLit, kVertexAndPixelLit, kShadingCount };

// One mesh program per shading and surface pattern, without and with drifting fog.
constexpr int kProgramsPerFog = kShadingCount * kPatternCount;
constexpr int kMeshProgramCount = kProgramsPerFog * 2;

constexpr Shading ShadingOfProgram(int index) { return static_cast<Shading>((index % kProgramsPerFog) / kPatternCount); }

struct DrawItem {
    const MeshRenderer* renderer;
    const Mesh* mesh;
    float depth;        // along the view
    int pattern;
    int program;        // among the programs of one fog: shading, then pattern
    std::array<std::uint32_t, 2> lamps;
    bool blended;
    bool vertexLit;
};

constexpr float kDepthBand = 8.0f;

// The six planes of a view-projection matrix, pointing inwards.
struct Frustum {
    std::array<std::array<float, 4>, 6> planes{};

    explicit Frustum(const Mat4& viewProjection)
    {
        const auto& m = viewProjection.m;
        const auto row = [&m](int r, int c) { return m[static_cast<std::size_t>(c * 4 + r)]; };
        for (int i = 0; i < 6; ++i) {
            const int axis = i / 2;
            const float sign = i % 2 == 0 ? 1.0f : -1.0f;
            auto& plane = planes[static_cast<std::size_t>(i)];
            for (int c = 0; c < 4; ++c) {
                plane[static_cast<std::size_t>(c)] = row(3, c) + sign * row(axis, c);
            }
        }
    }

    bool Sees(const Vec3& centre, float radius) const
    {
        for (const auto& p : planes) {
            const float length = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
            if (p[0] * centre.x + p[1] * centre.y + p[2] * centre.z + p[3] < -radius * length) {
                return false;
            }
        }
        return true;
    }
};

struct MeshUniforms {
    int viewProjection, eye, fog, fogColour, fogNoise, time;
    int ambient, sunDirection, sunColour;
    int lampPosition, lampCone, lampColour;
    int beamPosition, beamCone, beamColour;
};

struct EffectUniforms {
    int viewProjection, eye, fog, fogColour, fogNoise, time;
};

constexpr float kConeSoftEdge = 0.35f;

// Point and spot lamps share one list; slot 0 is a lamp that adds nothing, for the shader's loop
// to run once over where no lamp reaches.
struct LightSet {
    std::array<float, 3> ambient{};
    std::array<float, 3> sunDirection{0.0f, -1.0f, 0.0f};
    std::array<float, 3> sunColour{};
    int pointCount = 0;
    int spotCount = 0;
    int lampCount = 1;
    std::array<float, 4 * shaders::kLampSlots> lampPosition{0.0f, 0.0f, 0.0f, 1e6f};
    std::array<float, 4 * shaders::kLampSlots> lampDirection{};
    std::array<float, 4 * shaders::kLampSlots> lampCone{};
    std::array<float, 3 * shaders::kLampSlots> lampColour{};
    // Lamps whose light changes too fast across a surface to be taken from its vertices.
    std::array<bool, shaders::kLampSlots> litPerPixel{};
    int beamSlot = 0;   // the first spot lamp's; slot 0, which lights nothing, when there is none

    // A point lamp has no cone: its edge lies below any cosine.
    void Add(const Vec3& position, float range, const Vec3& direction, float coneCosine, const std::array<float, 3>& colour)
    {
        // A cone's edge is sharp, and a lamp shorter than two grid steps fits between vertices.
        litPerPixel[static_cast<std::size_t>(lampCount)] =
            coneCosine > -1.0f || range < 2.0f * MeshRenderer::kVertexLightSpacing;
        if (coneCosine > -1.0f && beamSlot == 0) {
            beamSlot = lampCount;
        }
        const auto n = static_cast<std::ptrdiff_t>(lampCount++);
        std::copy_n(std::array<float, 4>{position.x, position.y, position.z, 1.0f / range}.begin(), 4,
                    lampPosition.begin() + 4 * n);
        std::copy_n(std::array<float, 4>{direction.x, direction.y, direction.z, coneCosine}.begin(), 4,
                    lampDirection.begin() + 4 * n);
        // The cone's soft edge runs from its cosine a third of the way to straight ahead; the shader
        // takes the axis and the edge's start already divided by the edge's width.
        const float edgeScale = 1.0f / (kConeSoftEdge * (1.0f - coneCosine));
        const Vec3 scaledAxis = direction * edgeScale;
        std::copy_n(std::array<float, 4>{scaledAxis.x, scaledAxis.y, scaledAxis.z, coneCosine * edgeScale}.begin(), 4,
                    lampCone.begin() + 4 * n);
        std::copy_n(colour.begin(), 3, lampColour.begin() + 3 * n);
    }
};

constexpr int kCandidateLights = 64;

// Slot numbers four bits each from the lowest; a 0 ends the list.
struct LampList {
    std::array<std::uint32_t, 2> words{};
    std::array<int, 2> counts{};
    bool beam = false;   // the beam is among the per-pixel lamps

    void Add(std::size_t word, int slot)
    {
        words[word] |= static_cast<std::uint32_t>(slot) << (4 * counts[word]++);
    }
};

// What is gridded for it, and things no bigger than a grid step, whose vertices lie as close: light
// changes little across either. Where a rounded mesh's pattern turns from one plane to the next, it
// is blended across a triangle rather than cut along a line, which its small size hides.
bool LitAtVertices(const MeshRenderer& renderer, const Bounds& bounds)
{
    const Vec3 size = bounds.max - bounds.min;
    return renderer.vertexLit || std::max({size.x, size.y, size.z}) <= MeshRenderer::kVertexLightSpacing;
}

// True when the sphere round `bounds` lies wholly outside a spot lamp's cone: a torch's range reaches
// far, but its beam only a part of what it reaches.
bool OutsideCone(const Vec3& apex, const Vec3& axis, float coneCosine, const Bounds& bounds)
{
    const Vec3 centre = (bounds.min + bounds.max) * 0.5f;
    const float radius = (bounds.max - centre).Length();
    const Vec3 toCentre = centre - apex;
    const float distance = toCentre.Length();
    if (distance <= radius) {
        return false;
    }
    // Outside when the angle from the axis exceeds the cone's half angle plus the sphere's.
    const float sinSphere = radius / distance;
    const float cosSphere = std::sqrt(1.0f - sinSphere * sinSphere);
    const float sinCone = std::sqrt(std::max(1.0f - coneCosine * coneCosine, 0.0f));
    const float cosWidened = coneCosine * cosSphere - sinCone * sinSphere;
    const bool widenedPastHalfTurn = std::acos(coneCosine) + std::asin(sinSphere) >= std::numbers::pi_v<float>;
    return !widenedPastHalfTurn && toCentre.Dot(axis) < cosWidened * distance;
}

// The lamps whose range reaches `bounds`: each pixel then pays only for the lamps that can light it,
// not for every lamp of the frame. For a surface lit at its vertices the first word lists the lamps
// lit there and the second those still lit per pixel; otherwise the two words are one list.
LampList LampsReaching(const LightSet& lights, const Bounds& bounds, bool vertexLit)
{
    static_assert(shaders::kLampSlots <= 16, "a lamp's slot must fit in four bits");
    static_assert(shaders::kMaxPointLights <= 8, "a surface's vertex lamps must fit in one word");
    LampList lamps;
    for (int i = 1; i < lights.lampCount; ++i) {
        const auto at = static_cast<std::size_t>(4 * i);
        const Vec3 centre{lights.lampPosition[at], lights.lampPosition[at + 1], lights.lampPosition[at + 2]};
        const float range = 1.0f / lights.lampPosition[at + 3];
        const Vec3 nearest{std::clamp(centre.x, bounds.min.x, bounds.max.x), std::clamp(centre.y, bounds.min.y, bounds.max.y),
                           std::clamp(centre.z, bounds.min.z, bounds.max.z)};
        if ((nearest - centre).Dot(nearest - centre) >= range * range) {
            continue;
        }
        const float coneCosine = lights.lampDirection[at + 3];
        const Vec3 axis{lights.lampDirection[at], lights.lampDirection[at + 1], lights.lampDirection[at + 2]};
        if (coneCosine > -1.0f && OutsideCone(centre, axis, coneCosine, bounds)) {
            continue;
        }
        if (!vertexLit) {
            lamps.Add(lamps.counts[0] < 8 ? 0 : 1, i);
        } else {
            // A full per-pixel word hands the rest to the vertices: at most two, as spots are few.
            const bool perPixel = lights.litPerPixel[static_cast<std::size_t>(i)] && lamps.counts[1] < 8;
            lamps.Add(perPixel ? 1 : 0, i);
            lamps.beam = lamps.beam || (perPixel && i == lights.beamSlot);
        }
    }
    return lamps;
}

} // namespace

struct Renderer::State {
    Engine& engine;
    Window& window;
    UiSystem* ui = nullptr;
    TouchControls* controls = nullptr;
    FogSettings* fog = nullptr;
    QualitySettings* quality = nullptr;
    int qualityListener = 0;

    std::string error;
    bool ready = false;
    bool shutDown = false;

    std::array<ShaderProgram, kMeshProgramCount> meshPrograms;
    std::array<MeshUniforms, kMeshProgramCount> meshUniforms{};
    ShaderProgram particleProgram;
    ShaderProgram decalProgram;
    ShaderProgram spriteProgram;
    ShaderProgram bloodProgram;
    EffectUniforms particleUniforms{};
    EffectUniforms decalUniforms{};
    int spriteScreen = -1;
    int spriteFont = -1;
    int bloodScreen = -1;

    FontAtlas font;
    unsigned fontTexture = 0;
    RenderTargets targets;
    MeshCache meshes;
    SpriteBatch sprites;
    EffectBatch effects;
    HudPainter hud{sprites, font};

    unsigned instanceBuffer = 0;
    std::size_t instanceCapacity = 0;
    std::vector<DrawItem> items;
    std::vector<Instance> instances;
    std::array<const Light*, kCandidateLights> candidates{};
    std::array<float, kCandidateLights> candidateScores{};

    float renderScale = 1.0f;
    int samples = 0;
    float fogNoise = 0.0f;
    Shading vertexShadingInUse = kVertexLit;
    FrameStats stats;
    int swapsAtRender = -1;
    bool lumaWanted = false;
    std::optional<float> sceneLuma;
    std::vector<unsigned char> lumaPixels;

    State(Engine& e, Window& w) : engine(e), window(w) {}

    bool Build();
    // Built when first drawn with: each program the rasteriser compiles stays resident, and a level
    // needs only some of them. Null when it does not build; `error` says why.
    const ShaderProgram* MeshProgram(int index);
    void ReleaseMeshPrograms(Shading shading);
    void ApplyQuality(const QualityLevel& level);
    void Release();
    void DrawMeshes(const Camera& camera, const Mat4& viewProjection);
    void DrawEffects(const Camera& camera, const Mat4& viewProjection);
    void DrawHud(Vec2 screen);
    void DrawEffectRange(const ShaderProgram& program, const EffectUniforms& u, const Mat4& viewProjection,
                         const Vec3& eye, bool decals);
    void SetMeshUniforms(const MeshUniforms& u, const Mat4& viewProjection, const Vec3& eye, const LightSet& lights);
    // Straight into the window where the targets allow it; offscreen otherwise.
    void RenderFrame(bool allowDirect);
    void ReadSceneLuma();
    LightSet GatherLights(const Vec3& eye);
    template <class U>
    void SetFog(const U& u, const Vec3& eye) const;
};

namespace {
const std::string kDriftDefine = "#define FOG_NOISE\n";
}

const ShaderProgram* Renderer::State::MeshProgram(int index)
{
    ShaderProgram& m = meshPrograms[static_cast<std::size_t>(index)];
    if (m.Id() != 0) {
        return &m;
    }
    const std::array<std::string_view, kShadingCount> shadingDefines{
        "", "#define VERTEX_LIT\n", "#define VERTEX_LIT\n#define BEAM\n", "#define VERTEX_LIT\n#define PIXEL_LAMPS\n"};
    const bool drift = index >= kProgramsPerFog;
    const std::string shading(shadingDefines[static_cast<std::size_t>(ShadingOfProgram(index))]);
    const std::string shared =
        std::string(shaders::kNoise) + std::string(shaders::kFog) + std::string(shaders::kSurface);
    // The fog's slow parts are worked out per vertex; the patterns want the noise per pixel.
    const std::string vertex =
        (drift ? kDriftDefine : std::string()) + shading + shared + std::string(shaders::kMeshVertex);
    const std::string prelude = shading + "#define PATTERN " + std::to_string(index % kPatternCount) + "\n" + shared;
    if (!m.Build("mesh " + std::to_string(index), vertex, shaders::kMeshFragment, error, prelude)) {
        return nullptr;
    }
    meshUniforms[static_cast<std::size_t>(index)] = {
        m.Uniform("uViewProjection"), m.Uniform("uEye"), m.Uniform("uFog"), m.Uniform("uFogColour"),
        m.Uniform("uFogNoise"), m.Uniform("uTime"), m.Uniform("uAmbient"), m.Uniform("uSunDirection"),
        m.Uniform("uSunColour"), m.Uniform("uLampPosition"), m.Uniform("uLampCone"),
        m.Uniform("uLampColour"), m.Uniform("uBeamPosition"), m.Uniform("uBeamCone"), m.Uniform("uBeamColour")};
    return &m;
}

bool Renderer::State::Build()
{
    const std::string noiseAndFog = std::string(shaders::kNoise) + std::string(shaders::kFog);
    // Effect quads are small: their fog, drift included, is worked out per corner.
    const std::string effectVertex = kDriftDefine + noiseAndFog + std::string(shaders::kEffectVertex);
    const std::string decalPrelude = std::string(shaders::kNoise) + std::string(shaders::kEffectOutput);
    if (!particleProgram.Build("particle", effectVertex, shaders::kParticleFragment, error, shaders::kEffectOutput) ||
        !decalProgram.Build("decal", effectVertex, shaders::kDecalFragment, error, decalPrelude) ||
        !spriteProgram.Build("sprite", shaders::kSpriteVertex, shaders::kSpriteFragment, error) ||
        !bloodProgram.Build("blood", shaders::kSpriteVertex, shaders::kBloodFragment, error, shaders::kNoise)) {
        return false;
    }
    const auto effectUniformsOf = [](const ShaderProgram& e) {
        return EffectUniforms{e.Uniform("uViewProjection"), e.Uniform("uEye"), e.Uniform("uFog"),
                              e.Uniform("uFogColour"), e.Uniform("uFogNoise"), e.Uniform("uTime")};
    };
    particleUniforms = effectUniformsOf(particleProgram);
    decalUniforms = effectUniformsOf(decalProgram);
    spriteScreen = spriteProgram.Uniform("uScreen");
    spriteFont = spriteProgram.Uniform("uFont");
    bloodScreen = bloodProgram.Uniform("uScreen");

    if (!font.Build(error)) {
        return false;
    }
    glGenTextures(1, &fontTexture);
    glBindTexture(GL_TEXTURE_2D, fontTexture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, FontAtlas::kAtlasSize, FontAtlas::kAtlasSize, 0, GL_RED, GL_UNSIGNED_BYTE,
                 font.Pixels().data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);

    sprites.Create();
    effects.Create();
    glGenBuffers(1, &instanceBuffer);
    items.reserve(1024);
    instances.reserve(1024);
    return true;
}

void Renderer::State::ReleaseMeshPrograms(Shading shading)
{
    for (int index = 0; index < kMeshProgramCount; ++index) {
        if (ShadingOfProgram(index) == shading) {
            meshPrograms[static_cast<std::size_t>(index)].Release();
        }
    }
}

void Renderer::State::ApplyQuality(const QualityLevel& level)
{
    renderScale = level.renderScale;
    samples = level.antiAliasingSamples;
    fogNoise = level.fogDetail == FogDetail::PixelNoise ? 0.6f : 0.0f;
    const Vec2 size = window.DrawableSize();
    targets.Configure(static_cast<int>(size.x), static_cast<int>(size.y), renderScale, samples, window.HasDepth());
}

void Renderer::State::Release()
{
    targets.Release();
    meshes.Release();
    sprites.Release();
    effects.Release();
    for (ShaderProgram& program : meshPrograms) {
        program.Release();
    }
    particleProgram.Release();
    decalProgram.Release();
    spriteProgram.Release();
    bloodProgram.Release();
    if (fontTexture != 0) {
        glDeleteTextures(1, &fontTexture);
        fontTexture = 0;
    }
    if (instanceBuffer != 0) {
        glDeleteBuffers(1, &instanceBuffer);
        instanceBuffer = 0;
    }
}

template <class U>
void Renderer::State::SetFog(const U& u, const Vec3& eye) const
{
    float mode = 0.0f;
    Rgba colour{0.0f, 0.0f, 0.0f, 1.0f};
    if (fog != nullptr && fog->enabled) {
        mode = fog->mode == FogMode::Linear ? 1.0f : 2.0f;
        colour = fog->colour;
    }
    glUniform3f(u.eye, eye.x, eye.y, eye.z);
    const float start = fog != nullptr ? fog->start : 0.0f;
    const float end = fog != nullptr ? fog->end : 1.0f;
    // A fog that ends where it starts is a wall at that distance.
    const float inverseRange = end > start ? 1.0f / (end - start) : 1e6f;
    glUniform4f(u.fog, start, inverseRange, fog != nullptr ? fog->density : 0.0f, mode);
    glUniform3f(u.fogColour, colour.r, colour.g, colour.b);
    glUniform1f(u.fogNoise, fogNoise);
    glUniform1f(u.time, engine.clock.time);
}

LightSet Renderer::State::GatherLights(const Vec3& eye)
{
    LightSet set;
    int candidateCount = 0;
    bool haveSun = false;
    for (const Light* light : Light::Live()) {
        const Rgba& c = light->colour;
        const std::array<float, 3> colour{c.r * light->intensity, c.g * light->intensity, c.b * light->intensity};
        switch (light->kind) {
        case LightKind::Ambient:
            for (std::size_t i = 0; i < 3; ++i) {
                set.ambient[i] += colour[i];
            }
            break;
        case LightKind::Directional:
            if (!haveSun) {
                const Vec3 d = light->transform().Forward();
                set.sunDirection = {d.x, d.y, d.z};
                set.sunColour = colour;
                haveSun = true;
            }
            break;
        case LightKind::Point:
        case LightKind::Spot: {
            if (candidateCount == kCandidateLights || light->range <= 0.0f) {
                break;
            }
            // Nearest reach first: a lamp whose range ends far from the eye matters least.
            const float score = Vec3::Distance(light->transform().Position(), eye) - light->range;
            int at = candidateCount++;
            while (at > 0 && candidateScores[static_cast<std::size_t>(at - 1)] > score) {
                candidates[static_cast<std::size_t>(at)] = candidates[static_cast<std::size_t>(at - 1)];
                candidateScores[static_cast<std::size_t>(at)] = candidateScores[static_cast<std::size_t>(at - 1)];
                --at;
            }
            candidates[static_cast<std::size_t>(at)] = light;
            candidateScores[static_cast<std::size_t>(at)] = score;
            break;
        }
        }
    }
    for (int i = 0; i < candidateCount; ++i) {
        const Light& light = *candidates[static_cast<std::size_t>(i)];
        const Vec3 p = light.transform().Position();
        const Rgba& c = light.colour;
        const float k = light.intensity;
        const std::array<float, 3> colour{c.r * k, c.g * k, c.b * k};
        if (light.kind == LightKind::Point && set.pointCount < shaders::kMaxPointLights) {
            ++set.pointCount;
            set.Add(p, light.range, Vec3::Zero(), -3.0f, colour);
        } else if (light.kind == LightKind::Spot && set.spotCount < shaders::kMaxSpotLights) {
            ++set.spotCount;
            const float halfCone = std::clamp(light.spotAngle, 1.0f, 179.0f) * std::numbers::pi_v<float> / 360.0f;
            set.Add(p, light.range, light.transform().Forward(), std::cos(halfCone), colour);
        }
    }
    return set;
}

void Renderer::State::SetMeshUniforms(const MeshUniforms& u, const Mat4& viewProjection, const Vec3& eye,
                                      const LightSet& lights)
{
    glUniformMatrix4fv(u.viewProjection, 1, GL_FALSE, viewProjection.Data());
    SetFog(u, eye);
    glUniform3fv(u.ambient, 1, lights.ambient.data());
    glUniform3fv(u.sunDirection, 1, lights.sunDirection.data());
    glUniform3fv(u.sunColour, 1, lights.sunColour.data());
    glUniform4fv(u.lampPosition, lights.lampCount, lights.lampPosition.data());
    glUniform4fv(u.lampCone, lights.lampCount, lights.lampCone.data());
    glUniform3fv(u.lampColour, lights.lampCount, lights.lampColour.data());
    const auto beam = static_cast<std::ptrdiff_t>(lights.beamSlot);
    glUniform4fv(u.beamPosition, 1, lights.lampPosition.data() + 4 * beam);
    glUniform4fv(u.beamCone, 1, lights.lampCone.data() + 4 * beam);
    glUniform3fv(u.beamColour, 1, lights.lampColour.data() + 3 * beam);
}

void Renderer::State::DrawMeshes(const Camera& camera, const Mat4& viewProjection)
{
    const Vec3 eye = camera.transform().Position();
    const Vec3 forward = camera.transform().Forward();
    const Frustum frustum(viewProjection);
    bool anyBeam = false;
    bool anyOtherPixelLamps = false;
    const LightSet lights = GatherLights(eye);
    stats.pointLights = lights.pointCount;
    items.clear();
    for (const MeshRenderer* renderer : MeshRenderer::Live()) {
        const Mesh* mesh = renderer->mesh.get();
        if (mesh == nullptr || mesh->indices.empty()) {
            continue;
        }
        const Bounds bounds = renderer->WorldBounds();
        const Vec3 centre = (bounds.min + bounds.max) * 0.5f;
        if (!frustum.Sees(centre, (bounds.max - centre).Length())) {
            continue;
        }
        const bool blended = renderer->colour.a < 0.999f;
        // From the middle of what is drawn: a box's tiles all sit at the box's own position.
        const float depth = (centre - eye).Dot(forward);
        const int pattern = std::clamp(static_cast<int>(renderer->texture), 0, kPatternCount - 1);
        const bool vertexLit = LitAtVertices(*renderer, bounds);
        const LampList lamps = LampsReaching(lights, bounds, vertexLit);
        if (vertexLit) {
            anyBeam = anyBeam || lamps.beam;
            anyOtherPixelLamps = anyOtherPixelLamps || lamps.counts[1] > (lamps.beam ? 1 : 0);
        }
        items.push_back({renderer, mesh, depth, pattern, kPixelLit * kPatternCount + pattern, lamps.words,
                         blended, vertexLit});
    }
    // Surfaces lit at their vertices share one kind of program a frame, and the kind left is let go
    // when it changes: a torch switched on and off would otherwise keep both resident. The beam's
    // own way serves while it is the only lamp any of them needs per pixel.
    const Shading vertexShading = anyOtherPixelLamps ? kVertexAndPixelLit : (anyBeam ? kVertexBeamLit : kVertexLit);
    if (vertexShading != vertexShadingInUse) {
        ReleaseMeshPrograms(vertexShadingInUse);
        vertexShadingInUse = vertexShading;
    }
    for (DrawItem& item : items) {
        if (item.vertexLit) {
            item.program = vertexShading * kPatternCount + item.pattern;
        }
    }
    // Opaque items in bands of depth, near to far, so that most hidden pixels fail the depth test
    // before they are shaded; inside a band, grouped by program and mesh so that alike items share
    // one call, as each call costs the rasteriser memory in every screen tile it reaches. Blended
    // ones far to near.
    std::sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.blended != b.blended) {
            return b.blended;
        }
        if (a.blended) {
            return a.depth > b.depth;
        }
        const float bandA = std::floor(a.depth / kDepthBand);
        const float bandB = std::floor(b.depth / kDepthBand);
        if (bandA != bandB) {
            return bandA < bandB;
        }
        if (a.program != b.program) {
            return a.program < b.program;
        }
        if (a.mesh != b.mesh) {
            return std::less<const Mesh*>()(a.mesh, b.mesh);
        }
        return a.depth < b.depth;
    });

    instances.resize(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        const MeshRenderer& r = *items[i].renderer;
        const Transform& t = r.transform();
        Instance& instance = instances[i];
        instance.model = Mat4::TRS(t.Position(), t.Rotation(), t.LossyScale()).m;
        instance.colour = {r.colour.r, r.colour.g, r.colour.b, r.colour.a};
        // The rim's colour rides in the spare lanes, premultiplied by its strength.
        const Rgba rim{r.rim.r * r.rim.a, r.rim.g * r.rim.a, r.rim.b * r.rim.a, 1.0f};
        instance.emissive = {r.emissive.r, r.emissive.g, r.emissive.b, rim.r};
        instance.lamps = items[i].lamps;
        instance.surface = {static_cast<float>(items[i].pattern), r.textureScale, rim.g, rim.b};
    }
    stats.meshInstances = static_cast<int>(items.size());
    if (items.empty()) {
        return;
    }

    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    if (instances.size() > instanceCapacity) {
        instanceCapacity = std::max<std::size_t>(instances.size() * 2, 256);
    }
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity * sizeof(Instance)), nullptr,
                 GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(instances.size() * sizeof(Instance)),
                    instances.data());

    const int firstProgram = fogNoise > 0.0f ? kProgramsPerFog : 0;
    std::array<bool, kProgramsPerFog> prepared{};

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    bool blending = false;
    int programInUse = -1;
    for (std::size_t start = 0; start < items.size();) {
        std::size_t end = start + 1;
        const DrawItem& first = items[start];
        if (!first.blended) {
            while (end < items.size() && !items[end].blended && items[end].mesh == first.mesh &&
                   items[end].program == first.program) {
                ++end;
            }
        } else if (!blending) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
            blending = true;
        }
        if (first.program != programInUse) {
            const auto index = static_cast<std::size_t>(firstProgram + first.program);
            const ShaderProgram* program = MeshProgram(static_cast<int>(index));
            if (program == nullptr) {
                Log::Error("renderer: " + error);
                ready = false;
                break;
            }
            program->Use();
            if (!prepared[static_cast<std::size_t>(first.program)]) {
                SetMeshUniforms(meshUniforms[index], viewProjection, eye, lights);
                prepared[static_cast<std::size_t>(first.program)] = true;
            }
            programInUse = first.program;
        }
        const MeshCache::GpuMesh& gpu = meshes.Get(first.renderer->mesh, instanceBuffer);
        glBindVertexArray(gpu.vao);
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        const std::size_t base = start * sizeof(Instance);
        constexpr GLsizei stride = sizeof(Instance);
        for (GLuint column = 0; column < 4; ++column) {
            glVertexAttribPointer(3 + column, 4, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<const void*>(base + offsetof(Instance, model) + column * 16));
        }
        glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(base + offsetof(Instance, colour)));
        glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(base + offsetof(Instance, emissive)));
        glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(base + offsetof(Instance, surface)));
        glVertexAttribIPointer(10, 2, GL_UNSIGNED_INT, stride, reinterpret_cast<const void*>(base + offsetof(Instance, lamps)));
        glDrawElementsInstanced(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(end - start));
        ++stats.meshDrawCalls;
        start = end;
    }
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    stats.meshPrograms = static_cast<int>(
        std::count_if(meshPrograms.begin(), meshPrograms.end(), [](const ShaderProgram& m) { return m.Id() != 0; }));
}

void Renderer::State::DrawEffectRange(const ShaderProgram& program, const EffectUniforms& u, const Mat4& viewProjection,
                                      const Vec3& eye, bool decals)
{
    program.Use();
    glUniformMatrix4fv(u.viewProjection, 1, GL_FALSE, viewProjection.Data());
    SetFog(u, eye);
    if (decals) {
        effects.DrawDecals();
    } else {
        effects.DrawOthers();
    }
}

void Renderer::State::DrawEffects(const Camera& camera, const Mat4& viewProjection)
{
    const Transform& view = camera.transform();
    const Vec3 eye = view.Position();
    effects.Begin();
    for (const Decal* decal : Decal::Live()) {
        effects.AddDecal(*decal);
    }
    effects.EndDecals();
    for (const Trail* trail : Trail::Live()) {
        effects.AddTrail(*trail, eye);
    }
    const Vec3 right = view.Right();
    const Vec3 up = view.Up();
    for (const ParticleEffect* effect : ParticleEffect::Live()) {
        effects.AddParticles(*effect, right, up);
    }
    stats.effectQuads = effects.QuadCount();
    if (effects.QuadCount() == 0) {
        return;
    }
    effects.Upload();
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -2.0f);
    if (effects.DecalCount() > 0) {
        DrawEffectRange(decalProgram, decalUniforms, viewProjection, eye, true);
    }
    if (effects.QuadCount() > effects.DecalCount()) {
        DrawEffectRange(particleProgram, particleUniforms, viewProjection, eye, false);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void Renderer::State::DrawHud(Vec2 screen)
{
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // The blood lies under everything else and covers much of the screen, so it has its own program.
    stats.spriteDrawCalls = 0;
    sprites.Begin(screen);
    hud.Begin(screen);
    hud.Blood(BloodOverlay::DrawnStrength());
    bloodProgram.Use();
    glUniform2f(bloodScreen, screen.x, screen.y);
    sprites.Flush();
    stats.spriteDrawCalls += sprites.DrawCalls();

    sprites.Begin(screen);
    for (const ThreatRadar* radar : ThreatRadar::Live()) {
        hud.DrawThreatRadar(*radar);
    }
    for (const DamageDirection* indicator : DamageDirection::Live()) {
        hud.DrawDamageDirection(*indicator);
    }
    for (const Crosshair* crosshair : Crosshair::Live()) {
        hud.DrawCrosshair(*crosshair);
    }
    for (const HitMarker* marker : HitMarker::Live()) {
        hud.DrawHitMarker(*marker);
    }
    if (controls != nullptr) {
        hud.Controls(*controls);
    }
    if (ui != nullptr) {
        hud.Ui(*ui);
    }
    spriteProgram.Use();
    glUniform2f(spriteScreen, screen.x, screen.y);
    glUniform1i(spriteFont, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, fontTexture);
    sprites.Flush();
    stats.spriteDrawCalls += sprites.DrawCalls();
    glDisable(GL_BLEND);
}

void Renderer::State::RenderFrame(bool allowDirect)
{
    stats = {};
    const Vec2 size = window.DrawableSize();
    if (Camera::ViewportSize() != size) {
        Camera::SetViewportSize(size);
    }
    targets.Configure(static_cast<int>(size.x), static_cast<int>(size.y), renderScale, samples, allowDirect);

    const Camera* camera = Camera::Main();
    targets.BindScene();
    const Rgba background = camera != nullptr ? camera->background : Rgba{0.0f, 0.0f, 0.0f, 1.0f};
    glClearColor(background.r, background.g, background.b, 1.0f);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (camera != nullptr) {
        const Mat4 viewProjection = camera->ViewProjectionMatrix();
        DrawMeshes(*camera, viewProjection);
        DrawEffects(*camera, viewProjection);
    }
    targets.ResolveScene();
    if (lumaWanted) {
        ReadSceneLuma();
    }
    targets.BindFinal();
    DrawHud({static_cast<float>(targets.FinalWidth()), static_cast<float>(targets.FinalHeight())});
    targets.Present();
    swapsAtRender = window.SwapCount();
}

void Renderer::State::ReadSceneLuma()
{
    lumaWanted = false;
    const int width = targets.FinalWidth();
    const int height = targets.FinalHeight();
    lumaPixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    targets.BindFinalForReading();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, lumaPixels.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    double sum = 0.0;
    for (std::size_t i = 0; i + 2 < lumaPixels.size(); i += 4) {
        sum += 0.299 * lumaPixels[i] + 0.587 * lumaPixels[i + 1] + 0.114 * lumaPixels[i + 2];
    }
    const double count = static_cast<double>(width) * static_cast<double>(height);
    sceneLuma = count > 0.0 ? static_cast<float>(sum / count) : 0.0f;
}

Renderer::Renderer(Engine& engine, Window& window) : state_(std::make_shared<State>(engine, window))
{
    State& s = *state_;
    s.ui = engine.FindSystem<UiSystem>();
    s.controls = engine.FindSystem<TouchControls>();
    s.fog = engine.FindSystem<FogSettings>();
    s.quality = engine.FindSystem<QualitySettings>();
    s.ready = s.Build();
    if (!s.ready) {
        Log::Error("renderer: " + s.error);
        return;
    }
    if (s.quality != nullptr) {
        s.ApplyQuality(s.quality->Current());
        const std::weak_ptr<State> weak = state_;
        s.qualityListener = s.quality->AddListener([weak](const QualityLevel& level, int) {
            if (const std::shared_ptr<State> state = weak.lock(); state && state->ready) {
                state->ApplyQuality(level);
            }
        });
    } else {
        s.ApplyQuality(QualityLevel{});
    }
}

Renderer::~Renderer()
{
    // The quality settings may already be gone; only Shutdown may speak to them. A listener left
    // behind finds the state gone and does nothing.
    state_->Release();
}

void Renderer::Shutdown()
{
    State& s = *state_;
    if (s.shutDown) {
        return;
    }
    s.shutDown = true;
    if (s.quality != nullptr && s.qualityListener != 0) {
        s.quality->RemoveListener(s.qualityListener);
        s.qualityListener = 0;
    }
    s.ready = false;
    s.Release();
}

bool Renderer::Ready() const { return state_->ready; }

const std::string& Renderer::Error() const { return state_->error; }

void Renderer::SceneUnloaded()
{
    if (state_->ready) {
        state_->meshes.Purge();
    }
}

std::size_t Renderer::ReleaseMeshCache()
{
    const std::size_t released = state_->meshes.Size();
    state_->meshes.Release();
    return released;
}

void Renderer::Render()
{
    State& s = *state_;
    if (s.ready) {
        s.RenderFrame(s.window.HasDepth());
    }
}

bool Renderer::SaveScreenshot(const std::string& path, std::string& error) const
{
    State& s = *state_;
    if (!s.ready) {
        error = "cannot save " + path + ": the renderer is not running";
        return false;
    }
    // A frame drawn straight into the window is gone once it was swapped; draw it again offscreen.
    if (s.targets.Direct() && s.swapsAtRender != s.window.SwapCount()) {
        s.RenderFrame(false);
    }
    const int width = s.targets.FinalWidth();
    const int height = s.targets.FinalHeight();
    const auto rowBytes = static_cast<std::size_t>(width) * 4;
    std::vector<unsigned char> pixels(rowBytes * static_cast<std::size_t>(height));
    s.targets.BindFinalForReading();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // OpenGL's rows start at the bottom; PNG's at the top.
    std::vector<unsigned char> upright(pixels.size());
    for (int y = 0; y < height; ++y) {
        std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(rowBytes * static_cast<std::size_t>(height - 1 - y)),
                    rowBytes, upright.begin() + static_cast<std::ptrdiff_t>(rowBytes * static_cast<std::size_t>(y)));
    }
    for (std::size_t i = 3; i < upright.size(); i += 4) {
        upright[i] = 255;
    }
    if (stbi_write_png(path.c_str(), width, height, 4, upright.data(), static_cast<int>(rowBytes)) == 0) {
        error = "cannot write the screenshot " + path + " (is the folder there and writable?)";
        return false;
    }
    return true;
}

void Renderer::MeasureSceneLuma() { state_->lumaWanted = true; }

std::optional<float> Renderer::TakeSceneLuma()
{
    std::optional<float> luma = state_->sceneLuma;
    state_->sceneLuma.reset();
    return luma;
}

Vec2 Renderer::SceneBufferSize() const
{
    return {static_cast<float>(state_->targets.SceneWidth()), static_cast<float>(state_->targets.SceneHeight())};
}

Vec2 Renderer::FrameSize() const
{
    return {static_cast<float>(state_->targets.FinalWidth()), static_cast<float>(state_->targets.FinalHeight())};
}

int Renderer::AntiAliasingSamples() const { return state_->targets.Samples(); }

const Renderer::FrameStats& Renderer::LastFrame() const { return state_->stats; }

} // namespace zv
