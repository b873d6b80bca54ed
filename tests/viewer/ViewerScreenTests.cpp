/*
 * Opens models in the viewer scene, draws them in a hidden window and measures how much of the
 * screen they fill. Each measurement sizes the window, opens the model, lets it run, pauses, and
 * compares a screenshot with the model shown to one with it switched off. The window is shared by
 * the suite, while each test has its own engine and renderer.
 */
#include "support/HiddenWindow.h"
#include "support/Png.h"

#include "content/GameContent.h"
#include "content/viewer/ViewerScene.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/render/gl/Renderer.h"
#include "platform/render/gl/Window.h"
#include "platform/runtime/EngineSetup.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <string>
#include <vector>

namespace zv {
namespace {

namespace fs = std::filesystem;

// The viewer drawn into a hidden window on our own X server. The model's share of the picture is
// what changes when it is switched off, so the stage's own shading does not count.
class ViewerScreens : public ::testing::Test {
protected:
    static void SetUpTestSuite() { display_.Open("viewer screens"); }
    static void TearDownTestSuite() { display_.Close(); }

    // Skipping returns before the renderer is made, and TearDown still runs, so both pointers may
    // be null there.
    void SetUp() override
    {
        window_ = display_.Get();
        if (window_ == nullptr) {
            GTEST_SKIP() << display_.SkipReason();
        }
        EngineSetup::AddStandardSystems(engine_);
        GameContent::RegisterTemplates(engine_);
        renderer_ = &engine_.AddSystem(std::make_unique<Renderer>(engine_, *window_));
        ASSERT_TRUE(renderer_->Ready()) << renderer_->Error();
    }

    void TearDown() override
    {
        if (renderer_ != nullptr) {
            renderer_->Shutdown();
        }
        if (window_ != nullptr) {
            // The window outlives the test, so the size is put back for whichever case comes next.
            window_->SetSize(1280, 720);
        }
    }

    void Frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            engine_.RunFrame(1.0f / 60.0f);
            window_->Swap();
        }
    }

    // Draws two frames first, so that a change made just before the call is in the picture. The
    // pixels come back as four bytes each. A failed save is recorded without stopping, so callers
    // have to check the result before using it.
    std::vector<unsigned char> Picture(const std::string& name)
    {
        Frames(2);
        const fs::path file = fs::temp_directory_path() / ("zorvane-viewer-" + name + ".png");
        std::string error;
        EXPECT_TRUE(renderer_->SaveScreenshot(file.string(), error)) << error;
        int width = 0;
        int height = 0;
        std::vector<unsigned char> rgba = test::ReadPng(file, width, height);
        fs::remove(file);
        return rgba;
    }

    struct Coverage {
        float share = 0.0f;   // of the pixels, those the model covers
        float extent = 0.0f;  // of the screen's width or height, the larger part the model spans
    };

    // What the model covers, drawn on a screen of this shape.
    Coverage ModelCoverage(const std::string& model, int width, int height)
    {
        window_->SetSize(width, height);
        // One frame runs at the new size before the drawable size is read and passed on to the
        // input system.
        Frames(1);
        const Vec2 size = window_->DrawableSize();
        engine_.FindSystem<Input>()->SetScreenSize(static_cast<int>(size.x), static_cast<int>(size.y));
        // Open returns an error text, so an empty string means success.
        EXPECT_EQ(ViewerScene::Open(engine_, {model, "", {}}), "");
        Frames(20);
        engine_.SetPaused(true);  // the turning stops, so the two pictures differ only by the model
        const std::vector<unsigned char> shown = Picture(model + "-shown");
        engine_.FindObject("Turntable")->SetActive(false);
        const std::vector<unsigned char> hidden = Picture(model + "-hidden");
        // Has to come before the early return below, or the next model measured on this engine
        // would be opened while paused.
        engine_.SetPaused(false);
        // The loop indexes both pictures with one counter, so they must be equally long.
        if (shown.empty() || shown.size() != hidden.size()) {
            ADD_FAILURE() << "the pictures of " << model << " could not be read";
            return {};
        }
        // The width is worked out from the picture itself: 921600 pixels at a height of 720 make
        // 1280 columns.
        const int columns = static_cast<int>(shown.size() / 4) / height;
        std::size_t covered = 0;
        // Starts inside out, so the first changed pixel sets all four edges. If none changes,
        // right stays below left and the spans come out as 0.
        int left = columns, right = -1, top = height, bottom = -1;
        for (std::size_t i = 0; i + 3 < shown.size(); i += 4) {
            const int change = std::abs(shown[i] - hidden[i]) + std::abs(shown[i + 1] - hidden[i + 1]) +
                               std::abs(shown[i + 2] - hidden[i + 2]);
            // The red, green and blue differences are added up. A change of 8 in each makes 24 and
            // is ignored as noise, while 9 in each makes 27 and counts.
            if (change > 24) {
                ++covered;
                const int pixel = static_cast<int>(i / 4);
                // Pixels run row by row: with 1280 columns, pixel 2570 is column 10 of row 2.
                left = std::min(left, pixel % columns);
                right = std::max(right, pixel % columns);
                top = std::min(top, pixel / columns);
                bottom = std::max(bottom, pixel / columns);
            }
        }
        // Both end columns belong to the span, hence the + 1: columns 320 to 959 are 640 of 1280,
        // or 0.5.
        const float spanX = right >= left ? static_cast<float>(right - left + 1) / static_cast<float>(columns) : 0.0f;
        const float spanY = bottom >= top ? static_cast<float>(bottom - top + 1) / static_cast<float>(height) : 0.0f;
        return {static_cast<float>(covered) / static_cast<float>(shown.size() / 4), std::max(spanX, spanY)};
    }

    static inline test::HiddenWindow display_;
    Window* window_ = nullptr;

    Engine engine_{5};
    Renderer* renderer_ = nullptr;
};

TEST_F(ViewerScreens, TheModelFillsAFairPartOfWideAndUprightScreens)
{
    struct Case {
        const char* model;
        int width;
        int height;
    };
    for (const Case& c : {Case{"Monster.Brute", 1280, 720}, Case{"Monster.Ghoul", 720, 1280},
                          Case{"Gun.Warden", 1280, 720}, Case{"Gun.Lance", 1280, 720}}) {
        // Thin-limbed monsters cover little of their box, so the framing is judged by the span.
        const Coverage coverage = ModelCoverage(c.model, c.width, c.height);
        // The lower bound on the share catches an empty or nearly empty picture: 0.03 of 1280x720
        // is about 27648 pixels.
        EXPECT_GT(coverage.share, 0.03f) << c.model << " at " << c.width << "x" << c.height;
        EXPECT_GT(coverage.extent, 0.5f) << c.model << " at " << c.width << "x" << c.height << " is framed too loosely";
        EXPECT_LT(coverage.share, 0.9f) << c.model << " at " << c.width << "x" << c.height << " is cut off by the frame";
    }
}

} // namespace
} // namespace zv
