// What a frame would draw: the active, drawable objects of the tree in
// drawing order (pre-order, children after their parent), with their
// placement on the canvas and their alpha after the alpha groups above
// them. The renderer draws this list; its hash tells whether anything
// visible changed since the last drawn frame.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/engine/graphics.h"
#include "platform/engine/object.h"

struct VisibleItem {
    const GameObject* object = nullptr;
    Affine2 world;                 // own local space -> canvas (pixels, y up)
    Rect local;                    // own area in local space
    float alpha = 1;               // graphic alpha times every alpha group above
    float groupAlpha = 1;          // the alpha groups alone (a text outline has its own colour)
    const Image* image = nullptr;  // exactly one of image and text is set
    const Text* text = nullptr;
    bool clipped = false;  // under a RectMask: drawn only inside `clip`
    Rect clip;             // canvas pixels, y up
};

// Items whose object's layer is in `mask`; objects of other layers are left
// out but their children are not (layers are per object). Inactive
// subtrees and fully transparent items are left out.
void CollectVisible(const GameObject& root, LayerMask mask, std::vector<VisibleItem>& out);

// Moves every item drawn under the topmost one that covers the whole canvas
// of `canvasSize` with opaque pixels into `covered` (in order); they cannot
// show. Deciding opacity decodes that picture.
void DropCovered(std::vector<VisibleItem>& items, Vec2 canvasSize, std::vector<VisibleItem>& covered);

// A cheap fingerprint of everything that changes the picture of `items`.
uint64_t HashVisible(const std::vector<VisibleItem>& items);

// The same for one item's own picture, without which object it is.
uint64_t HashVisibleItem(const VisibleItem& item);
