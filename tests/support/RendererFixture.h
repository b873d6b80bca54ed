#pragma once

#include "platform/core/Engine.h"
#include "platform/render/BloodOverlay.h"
#include "platform/render/Camera.h"
#include "platform/render/FogSettings.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/gl/Renderer.h"
#include "platform/render/gl/Window.h"
#include "platform/ui/UiSystem.h"
#include "support/HiddenWindow.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

namespace zv::test {

// The renderer on one hidden window shared by a suite's cases, the systems it draws from, and a
// folder for the screenshots a case writes. A case is skipped when there is no window.
class RendererFixture : public testing::Test {
protected:
    static void SetUpTestSuite() { display_.Open("renderer test"); }
    static void TearDownTestSuite() { display_.Close(); }

    void SetUp() override
    {
        window_ = display_.Get();
        if (window_ == nullptr) {
            GTEST_SKIP() << display_.SkipReason();
        }
        dir_ = std::filesystem::temp_directory_path() / ("zorvane_renderer_" + std::to_string(getpid()));
        std::filesystem::create_directories(dir_);
        const Vec2 size = window_->DrawableSize();
        Camera::SetViewportSize(size);
        ui_ = &engine_.AddSystem(std::make_unique<UiSystem>(size));
        engine_.AddSystem(std::make_unique<BloodOverlay>());
        engine_.AddSystem(std::make_unique<FogSettings>()).enabled = false;
        quality_ = &engine_.AddSystem(std::make_unique<QualitySettings>());
        renderer_ = &engine_.AddSystem(std::make_unique<Renderer>(engine_, *window_));
        ASSERT_TRUE(renderer_->Ready()) << renderer_->Error();
    }

    void TearDown() override
    {
        BloodOverlay::splashIntensity = 0.0f;
        BloodOverlay::floorIntensity = 0.0f;
        if (renderer_ != nullptr) {
            renderer_->Shutdown();
        }
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    // Draws one frame and writes it to `file` in the case's folder.
    std::filesystem::path Screenshot(const std::string& file)
    {
        engine_.RunFrame(1.0f / 60.0f);
        const std::filesystem::path path = dir_ / file;
        std::string error;
        EXPECT_TRUE(renderer_->SaveScreenshot(path.string(), error)) << error;
        return path;
    }

    static inline HiddenWindow display_;
    Window* window_ = nullptr;
    Engine engine_;
    UiSystem* ui_ = nullptr;
    QualitySettings* quality_ = nullptr;
    Renderer* renderer_ = nullptr;
    std::filesystem::path dir_;
};

} // namespace zv::test
