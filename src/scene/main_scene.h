// Builds the main scene: every object, its components, references and the
// values the scene decides (layout, colours, timings).
#pragma once

class Runtime;

// Registers the object templates (characters, dialog) with the resources.
void RegisterTemplates(Runtime& runtime);
// Builds the whole main scene under runtime.root(); call Boot() afterwards.
void BuildMainScene(Runtime& runtime);
