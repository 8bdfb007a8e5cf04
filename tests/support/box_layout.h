// Where a message box and its parts stand on the canvas, and the checks every
// box must pass: the measured text and the buttons inside the frame with a
// margin, the whole frame on the canvas.
#pragma once
#include <string>
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/object.h"

class Dialog;

// The object's own area on the canvas (its bounding box when turned).
Rect CanvasRect(const GameObject& o);
// The measured extent of the message text, centred in its rectangle as drawn.
Rect MessageExtent(const Dialog& d);
bool Overlaps(const Rect& a, const Rect& b);

// What is wrong with the box's layout, one line per fault; empty when sound.
std::vector<std::string> BoxLayoutFaults(const Dialog& d, Vec2 canvas);

// Clear of the frame's rim (its inner line lies 19 units in) with room to spare.
constexpr float kBoxTextMargin = 40;
constexpr float kBoxButtonMargin = 20;
