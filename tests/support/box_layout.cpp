/*
 * Reduces a dialog's objects and its measured message to axis-aligned rectangles in canvas units,
 * then compares them. BoxLayoutFaults drives the rest: CanvasRect places the frame and the
 * buttons, MessageExtent the text, and Within and Overlaps judge the results. The answer holds for
 * the moment of the call, so a box that is still zooming is judged at its current scale.
 */
#include "support/box_layout.h"

#include <algorithm>
#include <sstream>

#include "ui/dialog.h"

namespace {

std::string Show(const Rect& r) {
    std::ostringstream s;
    s << "(" << r.x << ", " << r.y << ", " << r.w << " x " << r.h << ")";
    return s.str();
}

bool Within(const Rect& inner, const Rect& outer, float margin) {
    return inner.x >= outer.x + margin && inner.y >= outer.y + margin &&
           inner.x + inner.w <= outer.x + outer.w - margin && inner.y + inner.h <= outer.y + outer.h - margin;
}

}  // namespace

Rect CanvasRect(const GameObject& o) {
    Affine2 m = o.LocalToWorld();
    Rect r = o.LocalRect();
    // A turned rectangle can have its extremes at any corner, so all four are mapped: a 2 x 2
    // square turned by 45 degrees spans about 2.83 each way.
    Vec2 corners[] = {m.Apply({r.x, r.y}), m.Apply({r.x + r.w, r.y}), m.Apply({r.x, r.y + r.h}),
                      m.Apply({r.x + r.w, r.y + r.h})};
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (Vec2 c : corners) {
        x0 = std::min(x0, c.x), x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y), y1 = std::max(y1, c.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect MessageExtent(const Dialog& d) {
    Rect box = CanvasRect(d.MessageText->gameObject());
    // Preferred sizes are in the text's local units. A rectangle 400 wide locally and 200 wide on
    // the canvas gives a scale of 0.5; a width of 0 would divide by zero, so it falls back to 1.
    float scale = d.MessageText->gameObject().LocalRect().w > 0 ? box.w / d.MessageText->gameObject().LocalRect().w : 1;
    float w = d.MessageText->PreferredWidth() * scale, h = d.MessageText->PreferredHeight() * scale;
    return {box.Center().x - w / 2, box.Center().y - h / 2, w, h};
}

bool Overlaps(const Rect& a, const Rect& b) {
    // Strict comparisons let neighbours share an edge: spans 0..10 and 10..20 do not overlap.
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

std::vector<std::string> BoxLayoutFaults(const Dialog& d, Vec2 canvas) {
    std::vector<std::string> faults;
    Rect frame = CanvasRect(*d.Message);
    if (!Within(frame, {0, 0, canvas.x, canvas.y}, 0)) faults.push_back("frame " + Show(frame) + " leaves the canvas");
    Rect text = MessageExtent(d);
    if (!Within(text, frame, kBoxTextMargin))
        faults.push_back("text " + Show(text) + " is not inside the frame " + Show(frame) + " with its margin");
    for (const GameObject* b : {d.Select1, d.Select2}) {
        // A one-button box keeps its second button hidden, and a hidden button has no place to
        // keep.
        if (!b || !b->activeSelf()) continue;
        Rect button = CanvasRect(*b);
        if (!Within(button, frame, kBoxButtonMargin))
            faults.push_back(b->name() + " " + Show(button) + " is not inside the frame " + Show(frame));
        if (Overlaps(button, text)) faults.push_back(b->name() + " covers the text");
    }
    return faults;
}
