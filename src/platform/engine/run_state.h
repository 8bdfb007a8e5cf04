// What lasts one run though it is static (a singleton's flag, the settings
// record): each piece registers how a run starts it, and every new Runtime
// starts them all so, so that no run inherits what the last one left.
#pragma once
#include <functional>

class RunState {
public:
    // Registers `start` for the program's life: held by a static of the
    // class whose state it starts.
    explicit RunState(std::function<void()> start);
    RunState(const RunState&) = delete;
    RunState& operator=(const RunState&) = delete;

    // Each registered start, in the order they were registered.
    static void StartAll();
};
