#pragma once

#include <memory>

namespace zv {

class AudioClip;

// The snarl a monster gives as it draws back for a blow: short and rising, so a player hears the
// blow coming in time to step out of its reach.
class WindUpSound {
public:
    using Clip = std::shared_ptr<const AudioClip>;

    static Clip Ghoul();
    static Clip Brute();
};

} // namespace zv
