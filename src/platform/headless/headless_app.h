// The headless backend: runs the app against a script at exactly 60 virtual
// frames per second and writes the trace.
// Implements: virtual frame time and local clock, touch/accelerometer/focus/
// pause from the script, the file storage under the data folder, in-memory
// notifications (with a launch from a notification on request), silent sound
// (the mixer advances with frame time), deterministic font metrics, the trace,
// screenshots through the capture function the caller supplies, the gallery
// as the album folders of the user's pictures folder, a share sheet that
// writes the trace `share` event and answers "not determined".
// Does not: open a window, play sound, use a camera device or show a share
// sheet.
#pragma once
#include <functional>

#include "platform/engine/app_options.h"
#include "platform/engine/graphics.h"
#include "platform/engine/object.h"

class Runtime;

struct HeadlessOptions {
    AppOptions app;
    // Registers the templates and builds the scene under runtime.root(); Boot follows.
    std::function<void(Runtime&)> buildScene;
    // Draws the chosen layers of the canvas at width x height; empty: `screenshot` fails.
    std::function<PicturePtr(Runtime&, LayerMask, int width, int height)> capture;
};

// 0 when the script ran to its end (or quit), 2 when the script cannot be
// read or parsed or fails while it runs, 1 when the trace file cannot be written.
int RunHeadless(const HeadlessOptions& options);
