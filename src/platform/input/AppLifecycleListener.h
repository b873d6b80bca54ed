#pragma once

namespace zv {

// What the operating system tells a running app about its life, as the window's event source hears
// it. On a desktop a minimised or hidden window counts as the background.
class AppLifecycleListener {
public:
    virtual ~AppLifecycleListener() = default;

    virtual void EnteredBackground() = 0;
    virtual void EnteredForeground() = 0;
    // Let go of whatever can be rebuilt; the system may end the app otherwise.
    virtual void LowMemory() = 0;
    // The app is about to be ended: store what must be stored.
    virtual void Terminating() = 0;
};

} // namespace zv
