#pragma once

#include "platform/core/EngineSystem.h"
#include "platform/render/QualityLevel.h"

#include <array>
#include <functional>
#include <vector>

namespace zv {

// The engine's quality levels, 0 "Low" to 2 "High". Setting a level applies it at once: every
// listener (the renderer, the effects) hears of it before SetLevel returns.
class QualitySettings : public EngineSystem {
public:
    static constexpr int kLevelCount = 3;
    static constexpr int kDefaultLevel = 2;
    using Listener = std::function<void(const QualityLevel& level, int index)>;

    explicit QualitySettings(int initialLevel = kDefaultLevel);

    std::array<QualityLevel, kLevelCount> levels{{
        // No level multisamples: on the software rasteriser 4x costs more than half the frame.
        {"Low", 0.6f, 0, 0.35f, false, FogDetail::Vertex},
        {"Medium", 0.8f, 0, 0.65f, false, FogDetail::Pixel},
        {"High", 1.0f, 0, 1.0f, true, FogDetail::PixelNoise},
    }};

    int Level() const { return level_; }
    const QualityLevel& Current() const { return levels[static_cast<std::size_t>(level_)]; }
    static int Clamp(int index);

    // Indices outside 0..2 take the nearest level and are logged.
    void SetLevel(int index);

    // Returns an id for RemoveListener. Listeners may add or remove listeners while being told.
    int AddListener(Listener listener);
    void RemoveListener(int id);

private:
    struct Entry {
        int id;
        Listener listener;
    };

    std::vector<Entry> listeners_;
    int level_;
    int nextListenerId_ = 1;
    int notifyDepth_ = 0;
};

} // namespace zv
