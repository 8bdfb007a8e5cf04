// What the desktop share sheet offers on Linux: copy the post's text to the
// clipboard, open the picture in the default viewer, keep a copy in the
// request's album of the pictures folder, cancel. Each says how it went.
#pragma once
#include <string>
#include <vector>

#include "platform/engine/services.h"
#include "platform/services/folder_gallery.h"
#include "platform/services/share_sheet.h"

std::vector<ShareTarget> DesktopShareTargets(FolderGallery& gallery);

// Starts `program` (looked up in PATH) with `args` and no shell, and reaps it
// when it ends. False with *error set when it cannot be started.
bool SpawnDetached(const std::string& program, const std::vector<std::string>& args, std::string* error);
