/*
 * Builds envelopes and adjusts sound layers within one expression. The layer helpers take their
 * layer by value and return the changed copy, so calls can nest, as in At(Filtered(layer, 900,
 * 600), 0, 0.5), while a layer kept by the caller stays as it was.
 */
#pragma once

#include "platform/audio/ClipSynth.h"

namespace zv::synth {

// Short ways to shape the layers of the game's synthesised sounds.

inline Envelope Env(float attack, float hold, float decay, float curve = 2.0f)
{
    Envelope e;
    e.attack = attack;
    e.hold = hold;
    e.decay = decay;
    e.curve = curve;
    return e;
}

inline SynthLayer At(SynthLayer layer, float offset, float amplitude)
{
    layer.offset = offset;
    layer.amplitude = amplitude;
    return layer;
}

inline SynthLayer Filtered(SynthLayer layer, float fromHz, float toHz)
{
    layer.lowPassStartHz = fromHz;
    layer.lowPassEndHz = toHz;
    return layer;
}

inline SynthLayer Wobbling(SynthLayer layer, float hz, float depth)
{
    layer.wobbleHz = hz;
    layer.wobbleDepth = depth;
    return layer;
}

} // namespace zv::synth
