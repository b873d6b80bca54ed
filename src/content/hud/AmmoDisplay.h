#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

#include <cstdint>

namespace zv {

class GunShooter;
class Image;
class SceneObject;
class Text;

// The rounds left in the player's magazine beside the magazine's size ("7 / 8"), and while a reload
// runs a "RELOADING" caption over a bar that fills with it. The text changes only when a number does.
class AmmoDisplay : public Component {
public:
    Text* rounds = nullptr;
    SceneObject* reloading = nullptr;  // caption and bar, shown only during a reload
    Image* reloadFill = nullptr;       // a horizontal fill under `reloading`

    void OnFrame() override;

    // "7 / 8"
    static void Format(std::int32_t left, std::int32_t size, char (&out)[24]);

private:
    GunShooter* FindGun();

    Ref<GunShooter> gun_;
    std::int32_t shownLeft_ = -1;
    std::int32_t shownSize_ = -1;
};

} // namespace zv
