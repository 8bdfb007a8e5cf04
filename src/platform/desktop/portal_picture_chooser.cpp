/*
 * Asks the desktop portal for one picture over D-Bus on a private thread and hands the result back
 * to the main thread. Choose queues an Ask on that thread's context; Ask connects if needed,
 * SendOpenFile subscribes and calls OpenFile, Replied learns the request handle, and Responded
 * turns the Response signal into a path. Success, failure and timeout meet in Answer, which
 * returns to Idle and posts an Outcome. Outcomes cross the threads under mutex_, and
 * DeliverAnswers runs the waiting Done. The question number and the state together decide whether
 * a late callback still counts.
 */
#include "platform/desktop/portal_picture_chooser.h"

#include <gio/gio.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <utility>

#include "platform/desktop/dbus_bus.h"
#include "platform/engine/translation.h"

namespace {

constexpr const char* kPortalName = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kFileChooser = "org.freedesktop.portal.FileChooser";
constexpr const char* kRequest = "org.freedesktop.portal.Request";
// The reply itself may come this late and is still heard, so that a dialog
// that opened after we gave up on it is closed again.
constexpr int kCallTimeoutMs = 60000;

// Where the portal puts the Request of `token` asked by `uniqueName`
// (":1.42" -> ".../request/1_42/token").
std::string RequestPath(const char* uniqueName, const std::string& token) {
    std::string sender = uniqueName ? uniqueName : "";
    if (!sender.empty() && sender[0] == ':') sender.erase(0, 1);
    std::replace(sender.begin(), sender.end(), '.', '_');
    return std::string(kPortalPath) + "/request/" + sender + "/" + token;
}

// The one filter: pictures by type and by name.
GVariant* PictureFilter() {
    GVariantBuilder patterns;
    g_variant_builder_init(&patterns, G_VARIANT_TYPE("a(us)"));
    for (const char* glob : {"*.png", "*.jpg", "*.jpeg", "*.webp"}) g_variant_builder_add(&patterns, "(us)", 0u, glob);
    for (const char* mime : {"image/png", "image/jpeg", "image/webp"})
        g_variant_builder_add(&patterns, "(us)", 1u, mime);
    // g_variant_new takes over the builder's contents, so patterns needs no clearing, and the
    // floating result is taken over in turn by the builder it is added to.
    return g_variant_new("(sa(us))", Tr("画像").c_str(), &patterns);
}

GVariant* OpenFileArguments(const std::string& parent, const std::string& title, const std::string& token) {
    GVariantBuilder filters;
    g_variant_builder_init(&filters, G_VARIANT_TYPE("a(sa(us))"));
    g_variant_builder_add_value(&filters, PictureFilter());
    GVariantBuilder options;
    g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
    // The portal builds the Request path from this token, so it has to be the same one
    // SendOpenFile puts into RequestPath, or the early subscription listens on the wrong path.
    g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
    g_variant_builder_add(&options, "{sv}", "modal", g_variant_new_boolean(TRUE));
    g_variant_builder_add(&options, "{sv}", "multiple", g_variant_new_boolean(FALSE));
    g_variant_builder_add(&options, "{sv}", "filters", g_variant_builder_end(&filters));
    g_variant_builder_add(&options, "{sv}", "current_filter", PictureFilter());
    return g_variant_new("(ssa{sv})", parent.c_str(), title.c_str(), &options);
}

std::string ErrorText(const GError* error) { return error && error->message ? error->message : "unknown error"; }

}  // namespace

// Everything here lives on the chooser's thread, except `context`, which
// the main thread only hands work to.
struct PortalPictureChooser::Portal {
    // Idle means no question is open. Ask goes to Connecting, or straight to Opening when the bus
    // is still up; Opening lasts until OpenFile's reply, Open until the Response. Callbacks check
    // the state before they answer, so a question gets one Answer.
    enum class State { Idle, Connecting, Opening, Open };
    // A call on its way; `portal` is cleared when the chooser ends first.
    struct Call {
        Portal* portal;
        uint64_t question;
    };
    struct Early {  // a Response that came before OpenFile's reply
        std::string sender, path;
        GVariant* params;
    };

    Portal(PortalPictureChooser& owner, const Options& options)
        : owner(owner),
          options(options),
          context(g_main_context_new()),
          loop(g_main_loop_new(context, FALSE)),
          cancellable(g_cancellable_new()) {}
    ~Portal() {
        g_object_unref(cancellable);
        g_main_loop_unref(loop);
        g_main_context_unref(context);
    }

    void Ask(std::string title);
    void Connected(uint64_t question, GDBusConnection* connection, GError* error);
    void SendOpenFile();
    void Replied(uint64_t question, GDBusMessage* reply, GError* error);
    void Responded(const char* sender, const char* path, GVariant* params);
    void TimedOut();
    void OwnerChanged(const char* oldOwner, const char* newOwner);
    void BusClosed();
    void Shutdown();

    void Answer(ChooserAnswer answer, std::string path, std::string note);
    void Note(std::string note) { owner.Post({false, ChooserAnswer::Unavailable, {}, std::move(note)}); }
    void Subscribe(const std::string& path);
    void Unsubscribe();
    void StopTimer();
    void CloseRequest(const std::string& path);
    void DropBus();
    void ClearEarly();
    // The record goes to GLib as callback data and comes back through EndCall; it stays in calls
    // meanwhile so that Shutdown can cut its link to the portal.
    Call* NewCall() {
        Call* call = new Call{this, question};
        calls.insert(call);
        return call;
    }
    // The call's portal, or null when it ended first; `call` is freed.
    static Portal* EndCall(gpointer data, uint64_t* question) {
        Call* call = static_cast<Call*>(data);
        Portal* portal = call->portal;
        *question = call->question;
        // Once Shutdown has cleared the link the Portal may be gone, so calls is touched only
        // through a live pointer.
        if (portal) portal->calls.erase(call);
        delete call;
        return portal;
    }

    PortalPictureChooser& owner;
    const Options options;
    GMainContext* context;
    GMainLoop* loop;
    GCancellable* cancellable;  // every call, at exit
    std::set<Call*> calls;
    GDBusConnection* bus = nullptr;
    guint ownerWatch = 0;
    gulong closedHandler = 0;
    State state = State::Idle;
    uint64_t question = 0;  // counts the questions; a reply to an older one is late
    std::string title;
    std::string requestPath;  // predicted, then the handle OpenFile gave
    std::string portalOwner;  // the unique name that answered OpenFile
    guint response = 0;       // the subscription to the Request's Response
    GSource* timer = nullptr;
    std::vector<Early> early;
    uint64_t tokens = 0;
};

using Portal = PortalPictureChooser::Portal;

namespace {

void OnConnected(GObject*, GAsyncResult* result, gpointer data) {
    GError* error = nullptr;
    GDBusConnection* connection = g_dbus_connection_new_for_address_finish(result, &error);
    uint64_t question = 0;
    if (Portal* portal = Portal::EndCall(data, &question)) portal->Connected(question, connection, error);
    else if (connection) g_object_unref(connection);
    g_clear_error(&error);
}

void OnReply(GObject* source, GAsyncResult* result, gpointer data) {
    GError* error = nullptr;
    GDBusMessage* reply = g_dbus_connection_send_message_with_reply_finish(G_DBUS_CONNECTION(source), result, &error);
    // An error reply from the portal still arrives as a message; it is turned into a GError and
    // dropped, so Replied sees either a good reply or an error.
    if (reply && g_dbus_message_to_gerror(reply, &error)) g_clear_object(&reply);
    uint64_t question = 0;
    if (Portal* portal = Portal::EndCall(data, &question)) portal->Replied(question, reply, error);
    if (reply) g_object_unref(reply);
    g_clear_error(&error);
}

void OnResponse(GDBusConnection*, const char* sender, const char* path, const char*, const char*, GVariant* params,
                gpointer data) {
    static_cast<Portal*>(data)->Responded(sender, path, params);
}

void OnOwnerChanged(GDBusConnection*, const char*, const char*, const char*, const char*, GVariant* params,
                    gpointer data) {
    const char *name = nullptr, *oldOwner = nullptr, *newOwner = nullptr;
    if (!g_variant_is_of_type(params, G_VARIANT_TYPE("(sss)"))) return;
    g_variant_get(params, "(&s&s&s)", &name, &oldOwner, &newOwner);
    static_cast<Portal*>(data)->OwnerChanged(oldOwner, newOwner);
}

void OnClosed(GDBusConnection*, gboolean, GError*, gpointer data) { static_cast<Portal*>(data)->BusClosed(); }

gboolean OnTimeout(gpointer data) {
    static_cast<Portal*>(data)->TimedOut();
    return G_SOURCE_REMOVE;
}

}  // namespace

void Portal::Ask(std::string askedTitle) {
    ++question;
    title = std::move(askedTitle);
    // The wait covers connecting and OpenFile's reply together; Replied stops it once the dialog
    // is open. A negative replyWait counts as 0.
    timer = g_timeout_source_new(guint(std::max<int64_t>(0, options.replyWait.count())));
    g_source_set_callback(timer, OnTimeout, this, nullptr);
    g_source_attach(timer, context);
    if (bus && !g_dbus_connection_is_closed(bus)) {
        SendOpenFile();
        return;
    }
    DropBus();
    state = State::Connecting;
    if (options.busAddress.empty()) {
        Answer(ChooserAnswer::Unavailable, {}, "no session bus");
        return;
    }
    // A connection of its own, not GLib's shared one, so Shutdown may close it. The message bus
    // flag makes GLib say Hello, which gives the unique name RequestPath needs.
    g_dbus_connection_new_for_address(options.busAddress.c_str(),
                                      GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                           G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                                      nullptr, cancellable, OnConnected, NewCall());
}

void Portal::Connected(uint64_t asked, GDBusConnection* connection, GError* error) {
    if (!connection) {
        if (asked == question && state == State::Connecting)
            Answer(ChooserAnswer::Unavailable, {}, "no session bus: " + ErrorText(error));
        return;
    }
    DropBus();
    bus = connection;
    closedHandler = g_signal_connect(bus, "closed", G_CALLBACK(OnClosed), this);
    // Signals are delivered on the context that is thread-default when subscribing, so this has to
    // run on the chooser's thread.
    ownerWatch = g_dbus_connection_signal_subscribe(bus, "org.freedesktop.DBus", "org.freedesktop.DBus",
                                                    "NameOwnerChanged", "/org/freedesktop/DBus", kPortalName,
                                                    G_DBUS_SIGNAL_FLAGS_NONE, OnOwnerChanged, this, nullptr);
    // A connection that arrives after its question timed out is still kept for a later Ask, but
    // opens no dialog.
    if (asked == question && state == State::Connecting) SendOpenFile();
}

void Portal::SendOpenFile() {
    // The counter keeps tokens apart within this portal, the random number apart from other runs.
    // The first one on connection :1.42 with random number 7 gives .../request/1_42/luminabel1_7.
    const std::string token = "luminabel" + std::to_string(++tokens) + "_" + std::to_string(g_random_int());
    // Subscribed before the call, so that an answer that comes at once is heard.
    Subscribe(RequestPath(g_dbus_connection_get_unique_name(bus), token));
    state = State::Opening;
    GDBusMessage* message = g_dbus_message_new_method_call(kPortalName, kPortalPath, kFileChooser, "OpenFile");
    g_dbus_message_set_body(message, OpenFileArguments(options.parentWindow, title, token));
    g_dbus_connection_send_message_with_reply(bus, message, G_DBUS_SEND_MESSAGE_FLAGS_NONE, kCallTimeoutMs, nullptr,
                                              cancellable, OnReply, NewCall());
    g_object_unref(message);
}

void Portal::Replied(uint64_t asked, GDBusMessage* reply, GError* error) {
    const char* handle = nullptr;
    GVariant* body = reply ? g_dbus_message_get_body(reply) : nullptr;
    if (body && g_variant_is_of_type(body, G_VARIANT_TYPE("(o)"))) g_variant_get(body, "(&o)", &handle);
    if (asked != question || state != State::Opening) {
        // We gave up on it: a dialog that opened after all goes away again.
        if (handle) CloseRequest(handle);
        return;
    }
    if (!handle) {
        Answer(ChooserAnswer::Unavailable, {},
               "the desktop's file chooser did not open: " + (error ? ErrorText(error) : "no request handle"));
        return;
    }
    StopTimer();
    portalOwner = g_dbus_message_get_sender(reply) ? g_dbus_message_get_sender(reply) : "";
    if (handle != requestPath) Subscribe(handle);  // an older portal's own path
    state = State::Open;
    std::vector<Early> heard;
    // The list is emptied first because Responded may end in Answer, whose ClearEarly would
    // otherwise release and erase the entries being walked. The state is already Open here, or
    // Responded would just queue them again.
    std::swap(heard, early);
    for (const Early& e : heard) {
        if (state == State::Open) Responded(e.sender.c_str(), e.path.c_str(), e.params);
        g_variant_unref(e.params);
    }
}

void Portal::Responded(const char* sender, const char* path, GVariant* params) {
    if (!sender || !path || path != requestPath) return;
    // The portal's unique name is not known until OpenFile's reply, so a Response heard while
    // Opening is kept, with its strings copied and a reference on params, and judged later.
    if (state == State::Opening) {
        early.push_back({sender, path, g_variant_ref(params)});
        return;
    }
    if (state != State::Open) return;
    // The signal carries the sender's unique name, such as :1.7, which must match the one that
    // answered OpenFile. A mismatch is noted and the question stays open, so the real answer can
    // still come.
    if (portalOwner != sender) {
        Note(std::string("an answer from ") + sender + ", not the desktop's file chooser, was ignored");
        return;
    }
    if (!g_variant_is_of_type(params, G_VARIANT_TYPE("(ua{sv})"))) {
        Answer(ChooserAnswer::Cancelled, {}, "the desktop's file chooser answered in an unknown form");
        return;
    }
    guint32 code = 2;
    GVariant* results = nullptr;
    g_variant_get(params, "(u@a{sv})", &code, &results);
    GVariant* uris = g_variant_lookup_value(results, "uris", G_VARIANT_TYPE_STRING_ARRAY);
    g_variant_unref(results);
    std::string uri;
    if (uris) {
        gsize count = 0;
        // Only the array is allocated; its strings belong to uris, so the first is copied into uri
        // before uris is released.
        const char** list = g_variant_get_strv(uris, &count);
        if (count > 0 && list[0]) uri = list[0];
        g_free(list);
        g_variant_unref(uris);
    }
    // Response 0 is a choice and 1 is the user's cancel, which gets no note; any other code is
    // logged and also counts as Cancelled.
    if (code == 1) return Answer(ChooserAnswer::Cancelled, {}, {});
    if (code != 0)
        return Answer(ChooserAnswer::Cancelled, {},
                      "the desktop's file chooser ended without a choice (response " + std::to_string(code) + ")");
    if (uri.empty()) return Answer(ChooserAnswer::Cancelled, {}, "the desktop's file chooser gave no file");
    char* host = nullptr;
    char* local = g_filename_from_uri(uri.c_str(), &host, nullptr);
    const bool here = local && (!host || std::string_view(host) == "localhost");
    std::string chosen = here ? local : "";
    g_free(local);
    g_free(host);
    if (chosen.empty())
        return Answer(ChooserAnswer::Cancelled, {}, "the desktop's file chooser gave no local file: " + uri);
    Answer(ChooserAnswer::Chosen, std::move(chosen), {});
}

void Portal::TimedOut() {
    // Drops our own reference; OnTimeout's G_SOURCE_REMOVE takes the source off the context. timer
    // is cleared before Answer so that StopTimer does not release it again.
    g_source_unref(timer);
    timer = nullptr;
    if (state != State::Connecting && state != State::Opening) return;
    // In Opening the OpenFile call stays on its way, and Replied closes the dialog if its handle
    // comes later.
    Answer(ChooserAnswer::Unavailable, {},
           "no answer from the desktop's file chooser within " + std::to_string(options.replyWait.count()) + " ms");
}

// Matters in Open, where no timer runs and a portal that has left the bus would keep the question
// waiting for good. The earlier states are covered by the timer.
void Portal::OwnerChanged(const char* oldOwner, const char*) {
    if (state == State::Open && oldOwner && portalOwner == oldOwner)
        Answer(ChooserAnswer::Unavailable, {}, "the desktop's file chooser went away");
}

void Portal::BusClosed() {
    if (state != State::Idle) Answer(ChooserAnswer::Unavailable, {}, "the session bus went away");
    DropBus();
}

// Ends the open question, except at Shutdown, which posts nothing. The timer, subscription and
// stored signals go and the state turns Idle before the Post, after which the main thread may send
// the next Ask.
void Portal::Answer(ChooserAnswer answer, std::string path, std::string note) {
    StopTimer();
    Unsubscribe();
    ClearEarly();
    state = State::Idle;
    owner.Post({true, answer, std::move(path), std::move(note)});
}

void Portal::Subscribe(const std::string& path) {
    Unsubscribe();
    requestPath = path;
    // The bus passes on only what the portal's name sends; Responded checks the sender again.
    response = g_dbus_connection_signal_subscribe(bus, kPortalName, kRequest, "Response", path.c_str(), nullptr,
                                                  G_DBUS_SIGNAL_FLAGS_NONE, OnResponse, this, nullptr);
}

// The id in response belongs to the current bus, so this has to run before bus is replaced or
// released, as DropBus does.
void Portal::Unsubscribe() {
    if (response && bus) g_dbus_connection_signal_unsubscribe(bus, response);
    response = 0;
}

void Portal::StopTimer() {
    if (!timer) return;
    g_source_destroy(timer);
    g_source_unref(timer);
    timer = nullptr;
}

void Portal::CloseRequest(const std::string& path) {
    if (!bus || g_dbus_connection_is_closed(bus)) return;
    GDBusMessage* message = g_dbus_message_new_method_call(kPortalName, path.c_str(), kRequest, "Close");
    g_dbus_message_set_flags(message, G_DBUS_MESSAGE_FLAGS_NO_REPLY_EXPECTED);
    g_dbus_connection_send_message(bus, message, G_DBUS_SEND_MESSAGE_FLAGS_NONE, nullptr, nullptr);
    g_object_unref(message);
}

void Portal::DropBus() {
    if (!bus) return;
    Unsubscribe();
    if (ownerWatch) g_dbus_connection_signal_unsubscribe(bus, ownerWatch);
    ownerWatch = 0;
    if (closedHandler) g_signal_handler_disconnect(bus, closedHandler);
    closedHandler = 0;
    g_object_unref(bus);
    bus = nullptr;
}

void Portal::ClearEarly() {
    for (const Early& e : early) g_variant_unref(e.params);
    early.clear();
}

void Portal::Shutdown() {
    // A dialog still open goes with the app.
    if (state == State::Open && bus && !g_dbus_connection_is_closed(bus)) {
        CloseRequest(requestPath);
        // Sending only queues the message and closing does not flush, so without this the Close
        // could be lost and the dialog left standing.
        g_dbus_connection_flush_sync(bus, nullptr, nullptr);
    }
    StopTimer();
    ClearEarly();
    // Set before cancelling, so that the callbacks and the closed signal that follow do not post
    // an Answer.
    state = State::Idle;
    g_cancellable_cancel(cancellable);
    if (bus) g_dbus_connection_close_sync(bus, nullptr, nullptr);
    DropBus();
    // Cancelled calls come back now or never; either way they find no portal.
    for (int i = 0; i < 100 && g_main_context_pending(context); ++i) g_main_context_iteration(context, FALSE);
    for (Call* call : calls) call->portal = nullptr;
    calls.clear();
}

PortalPictureChooser::PortalPictureChooser(std::function<void()> wake, Log* log, Options options)
    : wake_(std::move(wake)), log_(log), options_(std::move(options)) {
    if (options_.busAddress.empty()) options_.busAddress = SessionBusAddress();
}

PortalPictureChooser::~PortalPictureChooser() {
    if (!portal_) return;
    // The quit is queued as work for the context, not called here, because g_main_loop_run marks
    // the loop as running on entry and would lose an earlier quit.
    g_main_context_invoke(
        portal_->context,
        [](gpointer data) {
            g_main_loop_quit(static_cast<Portal*>(data)->loop);
            return gboolean(G_SOURCE_REMOVE);
        },
        portal_.get());
    if (thread_.joinable()) thread_.join();
    portal_.reset();
}

void PortalPictureChooser::Choose(const std::string& title, Done done) {
    if (waiting_) {
        refused_.push_back(std::move(done));
        if (wake_) wake_();
        return;
    }
    // An empty Done is replaced by one that does nothing, since waiting_ being set is what marks a
    // question as open.
    waiting_ = done ? std::move(done) : Done([](ChooserAnswer, const std::string&) {});
    if (!portal_) {
        portal_ = std::make_unique<Portal>(*this, options_);
        thread_ = std::thread([portal = portal_.get()] {
            // GDBus brings results and signals to the thread-default context of the calling
            // thread; without this push they would go to the global default context instead of
            // this loop.
            g_main_context_push_thread_default(portal->context);
            g_main_loop_run(portal->loop);
            portal->Shutdown();
            g_main_context_pop_thread_default(portal->context);
        });
    }
    struct Ask {
        Portal* portal;
        std::string title;
    };
    g_main_context_invoke_full(
        portal_->context, G_PRIORITY_DEFAULT,
        [](gpointer data) {
            auto* ask = static_cast<Ask*>(data);
            ask->portal->Ask(std::move(ask->title));
            return gboolean(G_SOURCE_REMOVE);
        },
        new Ask{portal_.get(), title}, [](gpointer data) { delete static_cast<Ask*>(data); });
}

void PortalPictureChooser::Post(Outcome outcome) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        outcomes_.push_back(std::move(outcome));
    }
    if (wake_) wake_();
}

void PortalPictureChooser::DeliverAnswers() {
    std::vector<Outcome> outcomes;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Swapped out so that no Done runs under the lock the chooser's thread needs in Post.
        std::swap(outcomes, outcomes_);
    }
    std::vector<Done> refused;
    // Taken before any Done runs: one that calls Choose again may add to refused_, and that entry
    // waits for its own wake.
    std::swap(refused, refused_);
    for (Outcome& o : outcomes) {
        if (!o.note.empty() && log_) log_->Line("Picture chooser: " + o.note);
        if (!o.answers) continue;
        // waiting_ is emptied before the call, so Done may ask the next question from inside; the
        // explicit null is needed because a moved-from std::function has no promised state.
        Done done = std::move(waiting_);
        waiting_ = nullptr;
        if (done) done(o.answer, o.path);
    }
    if (!refused.empty() && waiting_ && log_) log_->Line("Picture chooser: the desktop's file chooser is still open");
    for (Done& done : refused)
        if (done) done(ChooserAnswer::Cancelled, {});
}
