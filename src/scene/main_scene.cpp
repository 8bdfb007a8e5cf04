#include "scene/main_scene.h"

#include "platform/runtime.h"

void RegisterTemplates(Runtime&) {}

void BuildMainScene(Runtime& runtime) {
    runtime.root().SetName("Canvas");
}
