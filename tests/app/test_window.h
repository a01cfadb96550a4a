#pragma once
// The main window over the generated pictures, for the window's tests.

#include "app/main_window.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>
#include <memory>

namespace antsim {

/// A window created from `seed`, not shown; a failure to create it fails the test.
inline std::unique_ptr<TMainWindow> MakeTestWindow(uint32_t seed = 0)
{
    auto window = std::make_unique<TMainWindow>();
    const TStatus status = window->Create(GeneratedDataDir().string(), seed);
    EXPECT_TRUE(status.IsOk()) << status.Message();
    return window;
}

/// A window from `seed`, paused at the start-up, `frames` frames on, and shown.
inline std::unique_ptr<TMainWindow> MakePausedWindow(uint32_t seed = 0, int frames = 0)
{
    auto window = MakeTestWindow(seed);
    window->Run.SetPaused(true);
    window->Run.Reset();
    for (int i = 0; i < frames; ++i)
        window->Run.StepForwardOnce();
    window->show();
    return window;
}

} // namespace antsim
