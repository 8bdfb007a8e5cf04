// The screens a person reaches from the clock, each by the taps that open
// it: for the tests that look at every screen the same way (label sizes,
// contrast).
#pragma once
#include <vector>

#include "support/test_runtime.h"

struct TourScreen {
    const char* name;
    std::vector<const char*> taps;  // from the clock, each given 0.8 s
    const char* root = "";          // what the screen itself shows ("": all of it)
    float settle = 1;               // seconds after the last tap, for what it starts to end
};

// The clock, the side menu, every settings page and panel, the time picker,
// the picture list, photo mode and the fortune's result.
const std::vector<TourScreen>& TourScreens();

// The real main scene at the clock, then the screen's taps; false (with a
// test failure) when a tap's object is missing.
bool OpenTourScreen(TestRuntime& t, const TourScreen& screen);
