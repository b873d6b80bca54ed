/*
 * Reads a decal's placement from its object's transform on each call, so it follows whatever moves
 * the object, and lists enabled decals for drawing.
 */
#include "platform/render/Decal.h"

#include "platform/core/Transform.h"
#include "platform/render/LiveList.h"

namespace zv {

Vec3 Decal::Normal() const { return transform().Up(); }

Vec3 Decal::Centre() const { return transform().Position() + Normal() * surfaceOffset; }

const std::vector<Decal*>& Decal::Live() { return LiveList<Decal>::Items(); }

void Decal::OnEnable() { LiveList<Decal>::Add(*this); }

void Decal::OnDisable() { LiveList<Decal>::Remove(*this); }

} // namespace zv
