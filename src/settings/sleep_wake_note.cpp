#include "settings/sleep_wake_note.h"

#include "platform/engine/runtime.h"

void SleepWakeNote::Refresh() {
    if (!NoteText) return;
    const std::string problem = runtime().notifications().SleepWakeProblem();
    if (problem != NoteText->text) NoteText->text = problem;
}
