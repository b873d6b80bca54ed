#include "platform/render/QualitySettings.h"

#include "platform/core/Log.h"

#include <algorithm>
#include <string>

namespace zv {

QualitySettings::QualitySettings(int initialLevel) : level_(Clamp(initialLevel)) {}

int QualitySettings::Clamp(int index) { return std::clamp(index, 0, kLevelCount - 1); }

void QualitySettings::SetLevel(int index)
{
    const int clamped = Clamp(index);
    if (clamped != index) {
        Log::Error("quality level " + std::to_string(index) + " is outside 0.." + std::to_string(kLevelCount - 1) +
                   "; using " + std::to_string(clamped));
    }
    level_ = clamped;
    // By index: a listener that adds another may grow the vector under us.
    ++notifyDepth_;
    const std::size_t count = listeners_.size();
    for (std::size_t i = 0; i < count && i < listeners_.size(); ++i) {
        if (listeners_[i].listener) {
            const Listener listener = listeners_[i].listener;
            listener(Current(), level_);
        }
    }
    if (--notifyDepth_ == 0) {
        std::erase_if(listeners_, [](const Entry& e) { return !e.listener; });
    }
}

int QualitySettings::AddListener(Listener listener)
{
    const int id = nextListenerId_++;
    listeners_.push_back({id, std::move(listener)});
    return id;
}

void QualitySettings::RemoveListener(int id)
{
    // Emptied rather than erased, so that removing during SetLevel keeps the walk valid.
    for (Entry& e : listeners_) {
        if (e.id == id) {
            e.listener = nullptr;
        }
    }
}

} // namespace zv
