#include "app/upload_button.h"

#include "app/app_manager.h"
#include "camera/camera_manager.h"

void UploadButton::Exec() {
    // Only a taken picture is shared, never the live one.
    if (!AppManager::Instance || !CameraManager::Instance || !CameraManager::Instance->IsStop()) return;
    AppManager::Instance->PostSNS("");
}
