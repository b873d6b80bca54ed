#pragma once

#include "platform/core/Component.h"

#include <vector>

namespace zv {

// Ticks around the crosshair's centre that confirm a bullet reached a living monster; a head hit
// has a kind of its own. Each hit shows the marker afresh; it holds for the first half of
// `duration` game seconds and fades out over the second, on its own frame callback.
class HitMarker : public Component {
public:
    enum class Kind { Body, Head };

    float duration = 0.25f;

    // A later hit replaces what is showing, whatever its kind.
    void Show(Kind kind);

    bool IsShowing() const { return showing_; }
    Kind Shown() const { return kind_; }
    // 1 while the marker holds, falling to 0 as it fades; 0 when it is not showing.
    float Alpha() const;

    // Moves the marker on by `delta` game seconds; the frame callback calls it.
    void Advance(float delta);

    // Enabled markers on active objects, for the renderer and for whoever lands a hit.
    static const std::vector<HitMarker*>& Live();

    void OnEnable() override;
    void OnDisable() override;
    void OnFrame() override;

private:
    float age_ = 0.0f;
    Kind kind_ = Kind::Body;
    bool showing_ = false;
};

} // namespace zv
