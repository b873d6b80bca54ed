#include "platform/render/gl/MeshPass.h"

#include "platform/core/Transform.h"
#include "platform/render/DrawList.h"
#include "platform/render/Mat4.h"
#include "platform/render/MeshRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace zv {

void MeshPass::Create(bool softwareRasteriser)
{
    // Some 3 to 6 parts a level's frame: more cost more than they win back.
    constexpr int kSoftwareCallsPerHandOver = 32;
    callsPerHandOver_ = softwareRasteriser ? kSoftwareCallsPerHandOver : 0;
    glGenBuffers(1, &instanceBuffer_);
    instances_.reserve(1024);
}

void MeshPass::Release()
{
    meshes_.Release();
    programs_.Release();
    if (instanceBuffer_ != 0) {
        glDeleteBuffers(1, &instanceBuffer_);
        instanceBuffer_ = 0;
    }
}

bool MeshPass::Draw(const DrawList& list, const Mat4& viewProjection, const FogFrame& fog, bool drift,
                    std::string& error)
{
    drawCalls_ = 0;
    residentPrograms_ = 0;
    // The kinds of program the frame's vertex shading does not use are let go when it changes: a
    // torch switched on and off would otherwise keep them all resident.
    if (list.VertexShading() != vertexShadingInUse_) {
        vertexShadingInUse_ = list.VertexShading();
        for (const MeshShading shading :
             {MeshShading::VertexLit, MeshShading::VertexBeamLit, MeshShading::VertexAndPixelLit}) {
            if (!FrameDrawsWith(vertexShadingInUse_, shading)) {
                programs_.ReleaseShading(shading);
            }
        }
    }
    Pack(list);
    if (instances_.empty()) {
        return true;
    }
    Upload();
    const bool drawn = Submit(list, viewProjection, fog, drift, error);
    residentPrograms_ = programs_.Resident();
    return drawn;
}

void MeshPass::Pack(const DrawList& list)
{
    const std::span<const DrawItem> items = list.Items();
    instances_.resize(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        const MeshRenderer& r = *items[i].renderer;
        const Transform& t = r.transform();
        MeshInstance& instance = instances_[i];
        instance.model = Mat4::TRS(t.Position(), t.Rotation(), t.LossyScale()).m;
        instance.colour = {r.colour.r, r.colour.g, r.colour.b, r.colour.a};
        // The rim's colour rides in the spare lanes, premultiplied by its strength.
        const Rgba rim{r.rim.r * r.rim.a, r.rim.g * r.rim.a, r.rim.b * r.rim.a, 1.0f};
        instance.emissive = {r.emissive.r, r.emissive.g, r.emissive.b, rim.r};
        instance.lamps = items[i].lamps;
        // A pattern on the object's own axes has its scale negated: the vertex shader's sign test.
        const float scale = r.patternOnObject ? -std::abs(r.textureScale) : r.textureScale;
        instance.surface = {static_cast<float>(items[i].pattern), scale, rim.g, rim.b};
    }
}

void MeshPass::Upload()
{
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    if (instances_.size() > instanceCapacity_) {
        instanceCapacity_ = std::max<std::size_t>(instances_.size() * 2, 256);
    }
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_ * sizeof(MeshInstance)), nullptr,
                 GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(instances_.size() * sizeof(MeshInstance)),
                    instances_.data());
}

void MeshPass::PointInstanceAttributes(std::size_t first) const
{
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    const std::size_t base = first * sizeof(MeshInstance);
    constexpr GLsizei stride = sizeof(MeshInstance);
    const auto at = [base](std::size_t offset) { return reinterpret_cast<const void*>(base + offset); };
    for (GLuint column = 0; column < 4; ++column) {
        glVertexAttribPointer(3 + column, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(MeshInstance, model) + column * 16));
    }
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(MeshInstance, colour)));
    glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(MeshInstance, emissive)));
    glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(MeshInstance, surface)));
    glVertexAttribIPointer(10, 2, GL_UNSIGNED_INT, stride, at(offsetof(MeshInstance, lamps)));
}

bool MeshPass::Submit(const DrawList& list, const Mat4& viewProjection, const FogFrame& fog, bool drift,
                      std::string& error)
{
    const std::span<const DrawItem> items = list.Items();
    std::array<bool, kMeshProgramsPerFog> prepared{};
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    bool blending = false;
    bool built = true;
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
            const int index = MeshPrograms::IndexOf(first.program, drift);
            const ShaderProgram* program = programs_.Get(index, error);
            if (program == nullptr) {
                built = false;
                break;
            }
            program->Use();
            if (!prepared[static_cast<std::size_t>(first.program)]) {
                programs_.SetUniforms(index, viewProjection, fog, list.Lights());
                prepared[static_cast<std::size_t>(first.program)] = true;
            }
            programInUse = first.program;
        }
        const MeshCache::GpuMesh& gpu = meshes_.Get(first.renderer->mesh, instanceBuffer_);
        glBindVertexArray(gpu.vao);
        PointInstanceAttributes(start);
        glDrawElementsInstanced(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(end - start));
        ++drawCalls_;
        // A software rasteriser starts on a frame only when it is flushed, and until then its threads
        // wait while this one sorts the triangles into tiles: handed over in parts, they draw the
        // first while the next are sorted.
        if (callsPerHandOver_ > 0 && drawCalls_ % callsPerHandOver_ == 0) {
            glFlush();
        }
        start = end;
    }
    if (callsPerHandOver_ > 0) {
        glFlush();   // the last part, drawn while the effects and the HUD are put together
    }
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    return built;
}

} // namespace zv
