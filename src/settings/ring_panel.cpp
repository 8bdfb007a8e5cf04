/*
 * Shows the clock's ring settings as two groups of marks and a switch, and writes each choice
 * back. In refreshes the controls from the clock before the panel slides in. The handlers turn a
 * choice into a small change and pass it to ChangeRing, which applies it to a copy and hands that
 * to the clock.
 */
#include "settings/ring_panel.h"

#include <algorithm>

#include "clock/date_manager.h"
#include "settings/setting_menu_manager.h"
#include "util/guarded_access.h"

namespace {

template<size_t N> int MarkOf(const std::array<int, N>& choices, int value) {
    auto it = std::find(choices.begin(), choices.end(), value);
    // A value that is not among the choices shows as the first mark, while the stored setting
    // stays as it is.
    return it == choices.end() ? 0 : int(it - choices.begin());
}

// The clock's settings changed by `change`, then used, saved and told to the agent.
template<class F> void ChangeRing(F&& change) {
    DateManager* clock = DateManager::Instance;
    if (!clock) return;
    RingSettings ring = clock->ring;
    change(ring);
    // Picking what is already set stops here, so it causes no needless save.
    if (ring != clock->ring) clock->SetRingSettings(ring);
}

}  // namespace

void RingPanel::In(float moveTime, int /*from*/) {
    Refresh();
    InToLeft(moveTime);
}

void RingPanel::Out(float moveTime, int /*to*/) { OutToLeft(moveTime); }

void RingPanel::Refresh() {
    const DateManager* clock = DateManager::Instance;
    const RingSettings ring = clock ? clock->ring : RingSettings{};
    if (SnoozeGroup) SnoozeGroup->SelectOne(MarkOf(RingSettings::kSnoozeChoices, ring.SnoozeMin), -1);
    if (LengthGroup) LengthGroup->SelectOne(MarkOf(RingSettings::kRingChoices, ring.RingMin), -1);
    if (GentleSwitch) GentleSwitch->Select(ring.GentleStart, false);
}

void RingPanel::OnSnooze(int mark) {
    if (!ArrayExtension::IsAccess(RingSettings::kSnoozeChoices, mark)) return;
    ChangeRing([mark](RingSettings& r) { r.SnoozeMin = RingSettings::kSnoozeChoices[size_t(mark)]; });
}

void RingPanel::OnLength(int mark) {
    if (!ArrayExtension::IsAccess(RingSettings::kRingChoices, mark)) return;
    ChangeRing([mark](RingSettings& r) { r.RingMin = RingSettings::kRingChoices[size_t(mark)]; });
}

void RingPanel::OnGentle(bool on) {
    ChangeRing([on](RingSettings& r) { r.GentleStart = on; });
}
