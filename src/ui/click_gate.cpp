/*
 * Finds the root's gate anew on each call; an unset callback holds nothing.
 */
#include "ui/click_gate.h"

#include "platform/engine/runtime.h"

bool ClickGate::Holds(Runtime& rt) {
    const ClickGate* gate = rt.root().GetComponent<ClickGate>();
    return gate && gate->held && gate->held();
}
