#pragma once

namespace zv {

class AudioClip;
class Mixer;

// Where the mix goes. Opening never throws: an output that cannot sound plays silence and says so once.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;

    // Starts taking samples from `mixer`, which outlives the output's use of it (until Close).
    // Returns false when nothing will be heard.
    virtual bool Open(Mixer& mixer) = 0;
    virtual void Close() = 0;

    // A play the audio system has just queued, at game time `gameTime`.
    virtual void NotePlay(const AudioClip& /*clip*/, float /*volume*/, float /*gameTime*/) {}
    // Once per frame, after frame callbacks; `realSeconds` is the unscaled frame length.
    virtual void Advance(float /*realSeconds*/) {}
};

} // namespace zv
