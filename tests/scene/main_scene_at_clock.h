// The real main scene with its art, booted and past the title on the clock
// screen at a fixed time: where the tests of the window's picture start.
#pragma once
#include "scene/main_scene.h"
#include "support/char_fixture.h"
#include "support/test_runtime.h"

inline void OpenMainSceneAtClock(TestRuntime& t) {
    t.clock.now = DateTime{2024, 3, 15, 7, 30, 5};
    RegisterFakeCharacterTexts(t.rt);
    RegisterTemplates(t.rt);
    BuildMainScene(t.rt);
    t.rt.Boot();
    t.Run(5);  // past the title
}
