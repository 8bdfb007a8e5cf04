// The message box template "Prefab/Dialog": the box with its frame, message
// and two answer buttons, as DialogManager instantiates it.
#pragma once

class Runtime;

void RegisterDialogTemplate(Runtime& runtime);
