/*
 * Talks to logind over D-Bus, both to hold an inhibitor lock and to hear when the machine is about
 * to sleep or has woken. The lock is a file descriptor that logind hands over: it lasts while that
 * stays open, and closing it is the release. The bus connection is kept between calls and opened
 * anew once it has closed.
 */
#include "platform/desktop/logind_inhibitor.h"
#include "platform/engine/translation.h"

#include <unistd.h>

namespace {

constexpr const char* kLogind = "org.freedesktop.login1";
constexpr const char* kLogindPath = "/org/freedesktop/login1";
constexpr const char* kLogindManager = "org.freedesktop.login1.Manager";

}  // namespace

void LogindInhibitor::SetHeld(bool held) {
    if (!held) {
        if (fd_ >= 0) ::close(fd_);  // logind sees the lock go
        fd_ = -1;
        return;
    }
    // Asking again while the lock is held does nothing; after a failure fd_ is still -1, so the
    // next call tries again.
    if (fd_ >= 0) return;
    std::string error;
    if (!bus_ || bus_->closed()) {
        const std::string address = options_.busAddress.empty() ? SystemBusAddress() : options_.busAddress;
        bus_ = BusConnection::Open(address, &error);
    }
    if (bus_) {
        BusReply reply = bus_->Call(kLogind, kLogindPath, kLogindManager, "Inhibit",
                                    g_variant_new("(ssss)", options_.what.c_str(), Tr(kWho).c_str(),
                                                  Tr(options_.why).c_str(), options_.mode.c_str()),
                                    "(h)", options_.callTimeoutMs);
        if (reply.ok()) fd_ = reply.TakeFd();
        error = reply.ok() ? (fd_ < 0 ? "logind sent no lock" : "") : reply.errorText;
    }
    if (fd_ >= 0) {
        failedWith_.clear();
        return;
    }
    // The same failure in a row is logged once. A success clears failedWith_, so the error is
    // logged afresh if it returns later.
    if (log_ && error != failedWith_)
        log_->Line("logind: cannot take the " + options_.mode + " lock on " + options_.what + ": " + error);
    failedWith_ = error;
}

LogindSleepWatch::LogindSleepWatch(std::function<void(bool sleeping)> prepare, std::string busAddress)
    : prepare_(std::move(prepare)), address_(std::move(busAddress)) {}

LogindSleepWatch::~LogindSleepWatch() {
    // The subscription holds a bare pointer to this object, so it has to end before the object
    // does.
    if (bus_ && subscription_) g_dbus_connection_signal_unsubscribe(bus_->get(), subscription_);
}

bool LogindSleepWatch::Start(std::string* error) {
    bus_ = BusConnection::Open(address_.empty() ? SystemBusAddress() : address_, error);
    if (!bus_) return false;
    subscription_ = g_dbus_connection_signal_subscribe(
        bus_->get(), kLogind, kLogindManager, "PrepareForSleep", kLogindPath, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
        [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* params, gpointer self) {
            // g_variant_get needs a value that matches its format, so a signal of another shape is
            // dropped first.
            if (!g_variant_is_of_type(params, G_VARIANT_TYPE("(b)"))) return;
            gboolean sleeping = FALSE;
            g_variant_get(params, "(b)", &sleeping);
            static_cast<LogindSleepWatch*>(self)->prepare_(sleeping != FALSE);
        },
        this, nullptr);
    return true;
}
