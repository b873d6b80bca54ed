#pragma once

namespace zv {

// The renderer's framebuffers: the scene at the quality level's scale with its anti-aliasing
// samples, and the final frame at the window's size that the HUD is drawn on, that is shown and
// that screenshots read. At full scale without samples, when allowed, everything is drawn straight
// into the window: the software rasteriser then saves two full-frame copies.
class RenderTargets {
public:
    RenderTargets() = default;
    ~RenderTargets();
    RenderTargets(const RenderTargets&) = delete;
    RenderTargets& operator=(const RenderTargets&) = delete;

    // Rebuilds what changed; cheap when nothing did. Samples are capped at what the driver allows.
    void Configure(int windowWidth, int windowHeight, float renderScale, int samples, bool allowDirect);
    void Release();

    void BindScene() const;
    // Resolves the samples and scales the scene up into the final frame.
    void ResolveScene() const;
    void BindFinal() const;
    // Copies the final frame to the window.
    void Present() const;
    // Binds the final frame for reading.
    void BindFinalForReading() const;

    int SceneWidth() const { return sceneWidth_; }
    int SceneHeight() const { return sceneHeight_; }
    int FinalWidth() const { return finalWidth_; }
    int FinalHeight() const { return finalHeight_; }
    int Samples() const { return samples_; }
    bool Direct() const { return direct_; }

private:
    struct Target {
        unsigned framebuffer = 0;
        unsigned colour = 0;
        unsigned depth = 0;
    };

    static Target Make(int width, int height, int samples, bool withDepth);
    static void Free(Target& target);

    Target scene_;
    Target resolve_;   // only when the scene is multisampled and smaller than the final frame
    Target final_;
    int sceneWidth_ = 0;
    int sceneHeight_ = 0;
    int finalWidth_ = 0;
    int finalHeight_ = 0;
    int samples_ = 0;
    int requestedSamples_ = -1;
    bool direct_ = false;
    bool allowDirect_ = false;
};

} // namespace zv
