// Small building blocks shared by the scene's screens.
#pragma once
#include <string>

#include "platform/engine/graphics.h"
#include "platform/engine/object.h"

class Runtime;

// A child filling `parent`, in `layer`.
GameObject& FullScreen(GameObject& parent, const std::string& name, Layer layer);
// A picture from the asset build; a missing one leaves the slot empty.
Image& AddPicture(Runtime& rt, GameObject& o, const std::string& path);
// A text on `parent`, centred in its rectangle.
// Bold text on `o` (the app's labels are bold).
Text& BoldText(GameObject& o, const std::string& content, int fontSize, Color colour);
Text& AddLabel(GameObject& parent, const char* name, const std::string& content, Vec2 pos, Vec2 size, int fontSize,
               Color colour);
