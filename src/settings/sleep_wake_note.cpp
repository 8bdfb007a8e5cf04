/*
 * Copies the notification service's current problem text into the note.
 */
#include "settings/sleep_wake_note.h"

#include "platform/engine/runtime.h"

void SleepWakeNote::Refresh() {
    if (!NoteText) return;
    const std::string problem = runtime().notifications().SleepWakeProblem();
    // An unchanged text keeps the size already fitted to it.
    if (problem == NoteText->text) return;
    NoteText->text = problem;
    NoteText->fontSize = kFontSize;
    const float room = NoteText->gameObject().rect.sizeDelta.x;
    while (NoteText->fontSize > kFontSize * 3 / 4 && NoteText->PreferredWidth() > room) --NoteText->fontSize;
}
