/*
 * Creates the offscreen framebuffers, and moves a frame through them by blits: scene, resolve
 * where needed, final, window. Configure decides which of them exist and has to run before the
 * binds. In direct mode none are made, so their names stay 0 and the same bind calls reach the
 * window's own framebuffer, while the two copying steps return at once.
 */
#include "platform/render/gl/RenderTargets.h"

#include "platform/core/Log.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace zv {

RenderTargets::~RenderTargets() { Release(); }

// Zero samples gives ordinary single-sampled storage. Colour and depth take the same count, which
// a complete framebuffer requires. An incomplete target is logged and still returned, and the new
// framebuffer is left bound.
RenderTargets::Target RenderTargets::Make(int width, int height, int samples, bool withDepth)
{
    Target t;
    glGenFramebuffers(1, &t.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
    glGenRenderbuffers(1, &t.colour);
    glBindRenderbuffer(GL_RENDERBUFFER, t.colour);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.colour);
    if (withDepth) {
        glGenRenderbuffers(1, &t.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    }
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        Log::Error("render target " + std::to_string(width) + "x" + std::to_string(height) + " with " +
                   std::to_string(samples) + " samples is incomplete (status " + std::to_string(status) + ")");
    }
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    return t;
}

// Resetting the names to 0 makes a second call do nothing and turns later binds of this target
// into binds of the window.
void RenderTargets::Free(Target& t)
{
    if (t.framebuffer != 0) {
        glDeleteFramebuffers(1, &t.framebuffer);
    }
    if (t.colour != 0) {
        glDeleteRenderbuffers(1, &t.colour);
    }
    if (t.depth != 0) {
        glDeleteRenderbuffers(1, &t.depth);
    }
    t = {};
}

void RenderTargets::Configure(int windowWidth, int windowHeight, float renderScale, int samples, bool allowDirect)
{
    windowWidth = std::max(windowWidth, 1);
    windowHeight = std::max(windowHeight, 1);
    // A window of 1280x720 at scale 0.75 gets a scene of 960x540. The lower bounds of 1 keep a
    // minimised window from asking for empty storage.
    const float scale = std::clamp(renderScale, 0.1f, 1.0f);
    const int sceneWidth = std::max(1, static_cast<int>(std::lround(static_cast<float>(windowWidth) * scale)));
    const int sceneHeight = std::max(1, static_cast<int>(std::lround(static_cast<float>(windowHeight) * scale)));
    // Compares the samples asked for, not the capped count: with 8 asked and 4 allowed, comparing
    // the capped one would rebuild the targets on every call.
    if (sceneWidth == sceneWidth_ && sceneHeight == sceneHeight_ && windowWidth == finalWidth_ &&
        windowHeight == finalHeight_ && samples == requestedSamples_ && allowDirect == allowDirect_) {
        return;
    }
    // Has to come before the new sizes are stored, because Release sets them to 0.
    Release();
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    requestedSamples_ = samples;
    // A request for one sample counts as none, so samples_ is either 0 or the capped count.
    samples_ = samples > 1 ? std::min(samples, static_cast<int>(maxSamples)) : 0;
    sceneWidth_ = sceneWidth;
    sceneHeight_ = sceneHeight;
    finalWidth_ = windowWidth;
    finalHeight_ = windowHeight;
    allowDirect_ = allowDirect;
    const bool scaled = sceneWidth_ != finalWidth_ || sceneHeight_ != finalHeight_;
    direct_ = allowDirect && samples_ == 0 && !scaled;
    if (direct_) {
        return;
    }
    scene_ = Make(sceneWidth_, sceneHeight_, samples_, true);
    final_ = Make(finalWidth_, finalHeight_, 0, false);
    // Without samples, or at equal sizes, one blit from scene to final is enough.
    if (samples_ > 1 && scaled) {
        resolve_ = Make(sceneWidth_, sceneHeight_, 0, false);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// The zero sizes and the -1 match no request with a real window size, so the next Configure builds
// afresh.
void RenderTargets::Release()
{
    Free(scene_);
    Free(resolve_);
    Free(final_);
    sceneWidth_ = sceneHeight_ = finalWidth_ = finalHeight_ = 0;
    requestedSamples_ = -1;
    direct_ = false;
}

void RenderTargets::BindScene() const
{
    glBindFramebuffer(GL_FRAMEBUFFER, scene_.framebuffer);
    glViewport(0, 0, sceneWidth_, sceneHeight_);
}

void RenderTargets::ResolveScene() const
{
    if (direct_) {
        return;
    }
    // At equal sizes the blit into the final frame resolves the samples itself, and nearest
    // filtering copies the pixels unchanged.
    const bool scaled = sceneWidth_ != finalWidth_ || sceneHeight_ != finalHeight_;
    GLuint source = scene_.framebuffer;
    if (resolve_.framebuffer != 0) {
        // A multisampled buffer can only be resolved at its own size; scale up afterwards.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, scene_.framebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolve_.framebuffer);
        glBlitFramebuffer(0, 0, sceneWidth_, sceneHeight_, 0, 0, sceneWidth_, sceneHeight_, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
        source = resolve_.framebuffer;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, final_.framebuffer);
    glBlitFramebuffer(0, 0, sceneWidth_, sceneHeight_, 0, 0, finalWidth_, finalHeight_, GL_COLOR_BUFFER_BIT,
                      scaled ? GL_LINEAR : GL_NEAREST);
}

void RenderTargets::BindFinal() const
{
    glBindFramebuffer(GL_FRAMEBUFFER, final_.framebuffer);
    glViewport(0, 0, finalWidth_, finalHeight_);
}

// Leaves the window's framebuffer bound for both reading and drawing.
void RenderTargets::Present() const
{
    if (direct_) {
        return;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, final_.framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, finalWidth_, finalHeight_, 0, 0, finalWidth_, finalHeight_, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// In direct mode this reads the window, whose contents are no longer dependable once it has been
// swapped.
void RenderTargets::BindFinalForReading() const { glBindFramebuffer(GL_READ_FRAMEBUFFER, final_.framebuffer); }

} // namespace zv
