#pragma once

#include "pilot/PilotWorld.h"

#include "platform/input/Input.h"
#include "platform/input/SdlGameControllers.h"
#include "platform/input/SdlInputSource.h"
#include "platform/input/VirtualGamepad.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace zv {

// The whole game headless, with SDL's controller API live and one virtual pad plugged in: events
// go from SDL's queue through the window's event source into the game, as in the program.
class PadWorld {
public:
    explicit PadWorld(std::uint64_t seed)
        : world(seed),
          input(*world.engine.FindSystem<Input>()),
          controllers(world.engine.AddSystem(std::make_unique<SdlGameControllers>(input))),
          source(input)
    {
        source.SetControllers(&controllers);
        std::string error;
        pad = VirtualGamepad::Attach(error);
        attachError = error;
        Pump();
    }

    void Pump()
    {
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0) {
            source.Handle(event);
        }
    }

    void Frame()
    {
        Pump();
        world.engine.RunFrame(kFrame);
    }

    void Frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            Frame();
        }
    }

    void StartLevel(int scene)
    {
        world.engine.LoadSceneNow(scene);
        Frames(2);
    }

    PilotWorld world;
    Input& input;
    SdlGameControllers& controllers;
    SdlInputSource source;
    std::unique_ptr<VirtualGamepad> pad;
    std::string attachError;
};

} // namespace zv
