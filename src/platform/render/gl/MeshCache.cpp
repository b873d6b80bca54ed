/*
 * Gives each mesh its own vertex array and buffers, uploaded the first time Get sees it and reused
 * until the mesh is gone. Entries are keyed by the mesh's address and hold it only weakly, so the
 * cache keeps no mesh alive; Purge frees the entries whose mesh has been destroyed, and Release
 * frees them all. Calls that upload or free need the GL context current.
 */
#include "platform/render/gl/MeshCache.h"

#include "platform/render/Mesh.h"

#include <epoxy/gl.h>

#include <vector>

namespace zv {

// After an earlier Release the map is empty and this makes no GL calls, so the context may already
// be gone by then.
MeshCache::~MeshCache() { Release(); }

// A hit returns the stored buffers as they are: later changes to the mesh are not uploaded, and
// `instanceBuffer` is not looked at.
const MeshCache::GpuMesh& MeshCache::Get(const std::shared_ptr<const Mesh>& mesh, unsigned instanceBuffer)
{
    auto found = entries_.find(mesh.get());
    if (found != entries_.end() && !found->second.source.expired()) {
        return found->second.gpu;
    }
    // The address belongs to a destroyed mesh and has been reused by a new one, so the old buffers
    // must not be returned for it.
    if (found != entries_.end()) {
        Free(found->second.gpu);
        entries_.erase(found);
    }
    Entry& entry = entries_[mesh.get()];
    entry.source = mesh;
    entry.gpu = Upload(*mesh, instanceBuffer);
    return entry.gpu;
}

MeshCache::GpuMesh MeshCache::Upload(const Mesh& mesh, unsigned instanceBuffer)
{
    std::vector<float> interleaved;
    interleaved.reserve(mesh.VertexCount() * 8);
    for (std::size_t i = 0; i < mesh.VertexCount(); ++i) {
        const Vec3& p = mesh.positions[i];
        // Missing normals point up and missing uvs take the default, so each vertex still fills
        // its 8 floats.
        const Vec3 n = i < mesh.normals.size() ? mesh.normals[i] : Vec3::Up();
        const Vec2 uv = i < mesh.uvs.size() ? mesh.uvs[i] : Vec2{};
        interleaved.insert(interleaved.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y});
    }
    GpuMesh gpu;
    gpu.indexCount = static_cast<int>(mesh.indices.size());
    glGenVertexArrays(1, &gpu.vao);
    glGenBuffers(1, &gpu.vertexBuffer);
    glGenBuffers(1, &gpu.indexBuffer);
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(interleaved.size() * sizeof(float)), interleaved.data(),
                 GL_STATIC_DRAW);
    // The index buffer binding is stored in the vertex array, so it has to happen while that is
    // bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    constexpr GLsizei stride = 8 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(6 * sizeof(float)));
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    // Locations 3 to 10 advance once per instance; they are enabled here but get no pointers.
    for (GLuint location = 3; location <= 10; ++location) {
        glEnableVertexAttribArray(location);
        glVertexAttribDivisor(location, 1);
    }
    glBindVertexArray(0);
    return gpu;
}

void MeshCache::Free(GpuMesh& gpu)
{
    glDeleteVertexArrays(1, &gpu.vao);
    glDeleteBuffers(1, &gpu.vertexBuffer);
    glDeleteBuffers(1, &gpu.indexBuffer);
    gpu = {};
}

void MeshCache::Purge()
{
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.source.expired()) {
            Free(it->second.gpu);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

void MeshCache::Release()
{
    for (auto& [key, entry] : entries_) {
        Free(entry.gpu);
    }
    entries_.clear();
}

} // namespace zv
