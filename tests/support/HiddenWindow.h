#pragma once

#include "platform/render/gl/Window.h"
#include "support/DisplayServer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace zv::test {

// One hidden game window on our own X server, shared by the cases of a test suite: open it in
// SetUpTestSuite, close it in TearDownTestSuite, and skip the cases with SkipReason() when it is missing.
// Asked for through OpenGL ES, a display without it fails the suite rather than skipping it: that
// run is there to show the ES path works.
class HiddenWindow {
public:
    void Open(const char* title)
    {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        server_ = std::make_unique<DisplayServer>();
        if (!server_->Start()) {
            skipReason_ = "neither Xvfb nor a display is available";
            return;
        }
        WindowSettings settings;
        settings.hidden = true;
        settings.title = title;
        settings.gles = GlesRequested();
        std::string error;
        window_ = Window::Open(settings, error);
        if (window_ == nullptr) {
            skipReason_ = "no OpenGL window: " + error;
            if (settings.gles) {
                ADD_FAILURE() << skipReason_;
            }
        } else if (window_->VersionText().starts_with("OpenGL ES") != settings.gles) {
            ADD_FAILURE() << "asked for " << (settings.gles ? "OpenGL ES" : "desktop OpenGL") << ", got "
                          << window_->VersionText();
        }
    }

    void Close()
    {
        window_.reset();
        server_.reset();
    }

    Window* Get() const { return window_.get(); }
    const std::string& SkipReason() const { return skipReason_; }

private:
    std::unique_ptr<DisplayServer> server_;
    std::unique_ptr<Window> window_;
    std::string skipReason_;
};

} // namespace zv::test
