// The login's message buses, asked synchronously with a time limit: the
// user's systemd and logind. Never a bus started for us (GLib would spawn
// dbus-launch and leave a daemon behind).
#pragma once
#include <gio/gio.h>

#include <memory>
#include <string>

// DBUS_SESSION_BUS_ADDRESS, else $XDG_RUNTIME_DIR/bus where it is a socket; "" for none.
std::string SessionBusAddress();
// DBUS_SYSTEM_BUS_ADDRESS, else the standard socket.
std::string SystemBusAddress();

// The answer to one method call: a value, or an error's D-Bus name and text.
struct BusReply {
    BusReply() = default;
    BusReply(BusReply&& other) noexcept;
    BusReply& operator=(BusReply&& other) noexcept;
    BusReply(const BusReply&) = delete;
    BusReply& operator=(const BusReply&) = delete;
    ~BusReply();

    bool ok() const { return value != nullptr; }
    bool ErrorIs(const char* name) const { return errorName == name; }
    // The caller's own copy of the first file descriptor sent, or -1.
    int TakeFd();

    GVariant* value = nullptr;   // owned
    GUnixFDList* fds = nullptr;  // owned
    std::string errorName, errorText;
};

// A connection to one message bus, closed with this object.
class BusConnection {
public:
    // Null with *error when there is no such bus (an empty address included).
    static std::unique_ptr<BusConnection> Open(const std::string& address, std::string* error);
    ~BusConnection();
    BusConnection(const BusConnection&) = delete;
    BusConnection& operator=(const BusConnection&) = delete;

    // `arguments` is consumed (a floating reference).
    BusReply Call(const char* destination, const char* path, const char* interface, const char* method,
                  GVariant* arguments, const char* replyType, int timeoutMs);
    bool closed() const { return g_dbus_connection_is_closed(connection_); }
    GDBusConnection* get() const { return connection_; }

private:
    explicit BusConnection(GDBusConnection* connection) : connection_(connection) {}
    GDBusConnection* connection_;
};
