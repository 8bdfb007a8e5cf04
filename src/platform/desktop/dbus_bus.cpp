/*
 * Finds the addresses of the session and system bus and wraps a GDBus connection whose calls block
 * until an answer, an error or the timeout. An address function gives an empty string when it
 * finds no bus, and Open turns that into an error. Call returns a BusReply that owns the answer
 * and its descriptors, or carries the error's name and text.
 */
#include "platform/desktop/dbus_bus.h"

#include <gio/gunixfdlist.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>
#include <utility>

#include "platform/desktop/session_bus.h"

namespace {

std::string UnixSocketAddress(const std::string& socket) {
    struct stat st {};
    if (::stat(socket.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode)) return {};
    // Characters such as ',' and ';' have a meaning in a D-Bus address, so the path is escaped;
    // GLib allocates the result.
    char* escaped = g_dbus_address_escape_value(socket.c_str());
    std::string address = std::string("unix:path=") + escaped;
    g_free(escaped);
    return address;
}

}  // namespace

std::string SessionBusAddress() {
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address)
        return std::string_view(address) == kNoSessionBus ? std::string() : std::string(address);
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime) return {};
    return UnixSocketAddress(std::string(runtime) + "/bus");
}

std::string SystemBusAddress() {
    if (const char* address = std::getenv("DBUS_SYSTEM_BUS_ADDRESS"); address && *address) return address;
    return UnixSocketAddress("/run/dbus/system_bus_socket");
}

// --- BusReply ------------------------------------------------------------------------------

BusReply::BusReply(BusReply&& other) noexcept { *this = std::move(other); }

BusReply& BusReply::operator=(BusReply&& other) noexcept {
    // Without this, a move onto itself would release the value and then keep the pointer to it.
    if (this == &other) return *this;
    if (value) g_variant_unref(value);
    if (fds) g_object_unref(fds);
    value = std::exchange(other.value, nullptr);
    fds = std::exchange(other.fds, nullptr);
    errorName = std::move(other.errorName);
    errorText = std::move(other.errorText);
    return *this;
}

BusReply::~BusReply() {
    if (value) g_variant_unref(value);
    if (fds) g_object_unref(fds);
}

int BusReply::TakeFd() {
    if (!fds || g_unix_fd_list_get_length(fds) < 1) return -1;
    // The list keeps its own descriptor, so the caller has to close this one, and a second call
    // gives another.
    return g_unix_fd_list_get(fds, 0, nullptr);  // a duplicate, close-on-exec
}

// --- BusConnection -------------------------------------------------------------------------

std::unique_ptr<BusConnection> BusConnection::Open(const std::string& address, std::string* error) {
    if (address.empty()) {
        if (error) *error = "no bus address";
        return nullptr;
    }
    GError* e = nullptr;
    GDBusConnection* connection =
        g_dbus_connection_new_for_address_sync(address.c_str(),
                                               GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                                    G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                                               nullptr, nullptr, &e);
    if (!connection) {
        if (error) *error = e && e->message ? e->message : "cannot connect";
        if (e) g_error_free(e);
        return nullptr;
    }
    // Our own end of the process is ours to decide.
    g_dbus_connection_set_exit_on_close(connection, FALSE);
    return std::unique_ptr<BusConnection>(new BusConnection(connection));
}

BusConnection::~BusConnection() {
    // The connection was opened for this object alone and is not GLib's shared one, so closing it
    // disturbs no other user.
    g_dbus_connection_close_sync(connection_, nullptr, nullptr);
    g_object_unref(connection_);
}

BusReply BusConnection::Call(const char* destination, const char* path, const char* interface, const char* method,
                             GVariant* arguments, const char* replyType, int timeoutMs) {
    BusReply reply;
    GError* e = nullptr;
    // Floating `arguments` are consumed by the call. An answer of another type than `replyType`
    // comes back as an error, and a service that is not running is not started.
    reply.value = g_dbus_connection_call_with_unix_fd_list_sync(
        connection_, destination, path, interface, method, arguments, replyType ? G_VARIANT_TYPE(replyType) : nullptr,
        G_DBUS_CALL_FLAGS_NO_AUTO_START, timeoutMs, nullptr, &reply.fds, nullptr, &e);
    if (!reply.value) {
        if (e) {
            // Read before the strip below, which cuts the remote name out of the message.
            char* remote = g_dbus_error_get_remote_error(e);
            reply.errorName = remote ? remote : "";
            g_free(remote);
            if (g_dbus_error_is_remote_error(e)) g_dbus_error_strip_remote_error(e);
            reply.errorText = e->message ? e->message : "";
            // A timeout on this side has no remote name; it gets the bus's own, so callers test
            // for one name.
            if (reply.errorName.empty() && g_error_matches(e, G_IO_ERROR, G_IO_ERROR_TIMED_OUT))
                reply.errorName = "org.freedesktop.DBus.Error.NoReply";
            g_error_free(e);
        }
        if (reply.errorText.empty()) reply.errorText = "no answer";
    }
    return reply;
}
