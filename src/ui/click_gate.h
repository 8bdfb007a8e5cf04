// What holds every button's clicks off while it says so (the title's fade):
// a component on the scene's root, wired by the scene, so a button asks no
// manager above it.
#pragma once
#include <functional>

#include "platform/engine/object.h"

class Runtime;

class ClickGate : public Component {
public:
    std::function<bool()> held;  // true: clicks run nothing

    // Whether the gate on `rt`'s root holds clicks now; no gate holds none.
    static bool Holds(Runtime& rt);
};
