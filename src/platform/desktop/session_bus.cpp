/*
 * Sets DBUS_SESSION_BUS_ADDRESS to kNoSessionBus when there is neither an address nor a bus socket
 * in the runtime folder, and leaves it alone otherwise.
 */
#include "platform/desktop/session_bus.h"

#include <sys/stat.h>

#include <cstdlib>

std::optional<std::string> SessionBusAddressToSet(const char* address, const char* runtimeDir) {
    if (address && *address) return std::nullopt;
    if (runtimeDir && *runtimeDir) {
        // Both libraries find the login's bus here by themselves.
        struct stat st {};
        const std::string socket = std::string(runtimeDir) + "/bus";
        if (::stat(socket.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) return std::nullopt;
    }
    return std::string(kNoSessionBus);
}

bool KeepDBusFromLaunching() {
    std::optional<std::string> set =
        SessionBusAddressToSet(std::getenv("DBUS_SESSION_BUS_ADDRESS"), std::getenv("XDG_RUNTIME_DIR"));
    // True only when the variable was written; nothing to set and a failed setenv both give false.
    return set && ::setenv("DBUS_SESSION_BUS_ADDRESS", set->c_str(), 1) == 0;
}
