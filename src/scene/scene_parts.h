// Small building blocks shared by the scene's screens.
#pragma once
#include <string>

#include "platform/engine/graphics.h"
#include "platform/engine/object.h"

class Runtime;

// Violet labels on the light buttons of the boxes and the time picker, and their outline.
inline const Color kButtonInk{0.416f, 0.310f, 0.722f, 1};
inline const Color kButtonInkOutline{0.482f, 0.384f, 0.788f, 1};

// A child filling `parent`, in `layer`.
GameObject& FullScreen(GameObject& parent, const std::string& name, Layer layer);
// A full-screen picture of the reference canvas's shape that covers a screen
// of any shape, cut at its long sides, never stretched.
GameObject& Backdrop(GameObject& parent, const std::string& name, Layer layer);
// A picture from the asset build; a missing one leaves the slot empty.
Image& AddPicture(Runtime& rt, GameObject& o, const std::string& path);
// A text on `parent`, centred in its rectangle.
// Bold text on `o` (the app's labels are bold).
Text& BoldText(GameObject& o, const std::string& content, int fontSize, Color colour);
Text& AddLabel(GameObject& parent, const char* name, const std::string& content, Vec2 pos, Vec2 size, int fontSize,
               Color colour);
