// Without a session bus in the environment, libdbus (in SDL) and GLib each
// start one of their own through dbus-launch, and that bus then outlives
// the app. The window and the alarm agent use no bus instead: the desktop's
// chooser and notifications are then unavailable, as they are anyway with
// no session.
#pragma once
#include <optional>
#include <string>

// The DBUS_SESSION_BUS_ADDRESS to set, given the present one and
// $XDG_RUNTIME_DIR (either may be null): none when a bus is named or the
// login's bus socket is there; else an address no library launches a bus for.
std::optional<std::string> SessionBusAddressToSet(const char* address, const char* runtimeDir);
// Applies it to this process (and so to what it starts); before SDL or GLib
// look for the bus. True when the environment was changed.
bool KeepDBusFromLaunching();

constexpr const char* kNoSessionBus = "disabled:";
