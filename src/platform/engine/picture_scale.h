// Making a picture smaller without the shimmer of point sampling: each new
// pixel is the average of the pixels it covers (a box filter, exact for
// fractional factors too).
#pragma once
#include "platform/engine/graphics.h"

// `from` at width x height, each clamped to 1 .. its own size (never
// enlarged); null for an invalid picture. Colours are averaged as they are
// stored, which is right for the opaque pictures it is used on.
PicturePtr ShrinkPicture(const Picture& from, int width, int height);
