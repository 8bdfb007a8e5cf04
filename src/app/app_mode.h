// The screen modes of the application. Kept apart from the application
// controller so that the settings record can store the start mode.
#pragma once
#include <cstdint>

struct AppMode {
    // Stored in the settings file as its integer value.
    enum Mode : int32_t {
        Title = 0,
        Game = 1,  // clock screen
        Photo = 2,
        Camera = 3,
        Omikuji = 4,  // fortune screen
    };
};
