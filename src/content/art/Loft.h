#pragma once

#include "platform/core/Vec3.h"
#include "platform/render/Mesh.h"

#include <vector>

namespace zv {

// A smooth closed tube through rings of vertices: each ring an ellipse about a point of the path,
// square to the path's direction, its width measured along `across` and its depth across both.
// The ends close on a tip a little past the end rings, so every surface is watertight, and the
// normals are smoothed over the faces that meet at each vertex.
class Loft {
public:
    explicit Loft(int sides, const Vec3& across = Vec3::Right());

    // `jag` frays the ring: each vertex's radius is scaled by a fixed amount up to ±jag.
    Loft& Ring(const Vec3& centre, float width, float depth, float jag = 0.0f);
    Loft& Ring(const Vec3& centre, float radius) { return Ring(centre, radius, radius); }

    // Rings along from → to, swelling from nothing to `width` × `depth` and back, like an egg
    // whose widest ring lies at `widest` (0..1 along).
    static Loft Ovoid(const Vec3& from, const Vec3& to, float width, float depth, int sides, int rings,
                      float widest = 0.5f, const Vec3& across = Vec3::Right());

    Mesh Build() const;
    // Builds into `mesh`, keeping what it holds.
    void AddTo(Mesh& mesh) const;

private:
    struct Section {
        Vec3 centre;
        float width;
        float depth;
        float jag;
    };

    Vec3 Direction(std::size_t ring) const;

    int sides_;
    Vec3 across_;
    std::vector<Section> rings_;
};

} // namespace zv
