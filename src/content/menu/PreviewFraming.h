#pragma once

#include "platform/core/Component.h"
#include "platform/core/Vec3.h"

namespace zv {

// Moves the menu's camera so the turntable stays in view: in landscape the gun card covers the left
// of the screen and the turntable stands right of the centre; held upright, the card sits above and
// the turntable is seen from straight in front, from further back.
class PreviewFraming : public Component {
public:
    Vec3 landscapePosition;
    Vec3 portraitPosition;

    void OnFrame() override;
};

} // namespace zv
