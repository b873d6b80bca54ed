#pragma once

#include "platform/core/Component.h"
#include "platform/core/Vec2.h"
#include "platform/core/Vec3.h"
#include "platform/core/Rgba.h"

#include <vector>

namespace zv {

enum class DecalKind { BulletHole, MetalDent, Scorch, Blood };

// A textured square lying on a surface. Its object is placed at the contact point and turned so
// that its up axis is the surface normal; parenting it to the struck object keeps it there.
class Decal : public Component {
public:
    Vec2 size{0.12f, 0.12f};
    DecalKind kind = DecalKind::BulletHole;
    Rgba colour{1.0f, 1.0f, 1.0f, 1.0f};
    float surfaceOffset = 0.005f;  // lifted off the surface against depth fighting

    Vec3 Normal() const;
    // The quad's centre, lifted along the normal.
    Vec3 Centre() const;

    static const std::vector<Decal*>& Live();

    void OnEnable() override;
    void OnDisable() override;
};

} // namespace zv
