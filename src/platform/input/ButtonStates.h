#pragma once

#include <bitset>
#include <cstddef>

namespace zv {

// Held / went down / went up for a fixed set of buttons. Presses and releases arrive between frames;
// Advance turns them into this frame's edges. A press and release between two frames shows as down in
// one frame and up in the next, so no tap is lost.
template <std::size_t N>
class ButtonStates {
public:
    void Press(std::size_t i)
    {
        if (!raw_[i]) {
            raw_[i] = true;
            pendingDown_[i] = true;
        }
    }
    void Release(std::size_t i)
    {
        if (raw_[i]) {
            raw_[i] = false;
            pendingUp_[i] = true;
        }
    }
    void ReleaseAll()
    {
        pendingUp_ |= raw_;
        raw_.reset();
    }

    void Advance()
    {
        down_ = pendingDown_;
        up_ = pendingUp_ & ~pendingDown_;
        held_ = raw_ | down_;
        pendingUp_ &= pendingDown_ & ~raw_;  // a tap inside one frame releases in the next
        pendingDown_.reset();
    }

    bool Down(std::size_t i) const { return down_[i]; }
    bool Held(std::size_t i) const { return held_[i]; }
    bool Up(std::size_t i) const { return up_[i]; }

private:
    std::bitset<N> raw_;
    std::bitset<N> pendingDown_;
    std::bitset<N> pendingUp_;
    std::bitset<N> down_;
    std::bitset<N> held_;
    std::bitset<N> up_;
};

} // namespace zv
