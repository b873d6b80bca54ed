#pragma once

#include <memory>
#include <unordered_map>

namespace zv {

class Mesh;

// The GPU copy of each shared mesh, uploaded the first time it is drawn. Entries whose mesh has
// gone are dropped by Purge, so an address reused by a new mesh never finds a stale copy.
class MeshCache {
public:
    struct GpuMesh {
        unsigned vao = 0;
        unsigned vertexBuffer = 0;
        unsigned indexBuffer = 0;
        int indexCount = 0;
    };

    MeshCache() = default;
    ~MeshCache();
    MeshCache(const MeshCache&) = delete;
    MeshCache& operator=(const MeshCache&) = delete;

    // The instance attributes (locations 3..9) read `instanceBuffer`; the renderer points them per run.
    const GpuMesh& Get(const std::shared_ptr<const Mesh>& mesh, unsigned instanceBuffer);
    void Purge();
    void Release();
    std::size_t Size() const { return entries_.size(); }

private:
    struct Entry {
        std::weak_ptr<const Mesh> source;
        GpuMesh gpu;
    };

    static GpuMesh Upload(const Mesh& mesh, unsigned instanceBuffer);
    static void Free(GpuMesh& gpu);

    std::unordered_map<const Mesh*, Entry> entries_;
};

} // namespace zv
