#include "platform/engine/run_state.h"

#include <utility>
#include <vector>

namespace {
// Made on first use, so a static registering before main finds it.
std::vector<std::function<void()>>& RunStarts() {
    static std::vector<std::function<void()>> starts;
    return starts;
}
}  // namespace

RunState::RunState(std::function<void()> start) {
    if (start) RunStarts().push_back(std::move(start));
}

void RunState::StartAll() {
    for (const auto& start : RunStarts()) start();
}
