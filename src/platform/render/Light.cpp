/*
 * Puts a light on the shared live list when enabled and takes it off when disabled.
 */
#include "platform/render/Light.h"

#include "platform/render/LiveList.h"

namespace zv {

const std::vector<Light*>& Light::Live() { return LiveList<Light>::Items(); }

void Light::OnEnable() { LiveList<Light>::Add(*this); }

void Light::OnDisable() { LiveList<Light>::Remove(*this); }

} // namespace zv
