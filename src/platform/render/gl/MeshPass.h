#pragma once

#include "platform/render/MeshShading.h"
#include "platform/render/gl/MeshCache.h"
#include "platform/render/gl/MeshInstance.h"
#include "platform/render/gl/MeshPrograms.h"

#include <cstddef>
#include <string>
#include <vector>

namespace zv {

class DrawList;
struct FogFrame;
struct Mat4;

// Submits a frame's draw list: packs its items into one instance buffer and draws each run of alike
// opaque items in one instanced call, the blended ones each on their own.
class MeshPass {
public:
    MeshPass() = default;
    MeshPass(const MeshPass&) = delete;
    MeshPass& operator=(const MeshPass&) = delete;

    // On a software rasteriser the calls are handed over in parts as they are made (see Submit); a
    // GPU that bins the frame into tiles would pay for each part, so elsewhere the driver decides.
    void Create(bool softwareRasteriser);
    void Release();
    // Drops the GPU copies of meshes that have gone, and every program: a scene builds again only the
    // programs its patterns need, so the rasteriser's compiled code of the last scene does not add
    // up over the levels.
    void Purge()
    {
        meshes_.Purge();
        programs_.Release();
    }
    // Drops the GPU copy of every mesh, uploaded again when next drawn; returns how many it dropped.
    std::size_t ReleaseMeshes()
    {
        const std::size_t released = meshes_.Size();
        meshes_.Release();
        return released;
    }

    // False when a program does not build; `error` says why, and the rest of the list is not drawn.
    bool Draw(const DrawList& list, const Mat4& viewProjection, const FogFrame& fog, bool drift, std::string& error);

    // Of the last Draw; both 0 when it had nothing to draw.
    int DrawCalls() const { return drawCalls_; }
    // Built and resident, whether drawn with this frame or not.
    int ResidentPrograms() const { return residentPrograms_; }

private:
    void Pack(const DrawList& list);
    void Upload();
    bool Submit(const DrawList& list, const Mat4& viewProjection, const FogFrame& fog, bool drift, std::string& error);
    void PointInstanceAttributes(std::size_t first) const;

    MeshPrograms programs_;
    MeshCache meshes_;
    unsigned instanceBuffer_ = 0;
    int callsPerHandOver_ = 0;   // 0: the whole frame at once
    std::size_t instanceCapacity_ = 0;
    std::vector<MeshInstance> instances_;
    MeshShading vertexShadingInUse_ = MeshShading::VertexLit;
    int drawCalls_ = 0;
    int residentPrograms_ = 0;
};

} // namespace zv
