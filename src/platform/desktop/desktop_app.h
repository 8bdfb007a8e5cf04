// The desktop backend: one window of any shape over SDL2.
// Implements: the window (the canvas takes its shape, resizable, HiDPI), drawing
// only when the picture changed with 60 Hz frame steps, SDL audio (silent
// with correct playing states when there is no device), mouse, touchscreen,
// pinch by Ctrl+drag or wheel, tilt by arrow keys or a game controller's
// accelerometer, focus and minimise as focus and pause, text field editing,
// one instance per data folder, captures and the --script driver.
// Does not: real desktop notifications (kept in memory), a camera device, a
// share sheet or a picture gallery.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/app_options.h"
#include "platform/engine/services.h"

class Runtime;

// The window's notification service, made by the caller: it is told
// whether the window is on screen (shown, or minimised and hidden).
class WindowNotificationService : public NotificationService {
public:
    virtual void SetAppOnScreen(bool onScreen) = 0;
};
using MakeWindowNotifications = std::function<std::unique_ptr<WindowNotificationService>(
    Storage& storage, Log& log, const std::string& dataDir, std::optional<ScheduledNotification> launchedFrom)>;

struct DesktopOptions {
    AppOptions app;
    // Registers the templates and builds the scene under runtime.root(); Boot follows.
    std::function<void(Runtime&)> buildScene;
    // The alarm agent's side of the schedule file; none: kept in memory.
    MakeWindowNotifications makeNotifications;
};

// 0 on a normal end (window closed, script done, or another instance already
// runs for the data folder); 1 when the window, the font or the data folder
// cannot be had; 2 when the script cannot be read or fails.
int RunDesktopApp(const DesktopOptions& options);
