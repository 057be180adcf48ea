/*
 * Wraps one WebKitGTK web view as a BrowserControl. The constructor puts the view into the host
 * layout, injects the program's scripts and connects the view's signals to the static handlers in
 * Signals, which become calls on m_events whenever events are attached. Pages answer through one
 * script message handler in the program's world: pageMessage splits each message into view tag,
 * channel and text, finds the tagged control through the factory, and records focus or window.open
 * features or passes gestures and window requests on. Commands, find, save and view-source call
 * WebKit directly, and save and view-source finish in free callbacks. The destructor disconnects
 * each handler before destroying the view.
 */
#include "platform/linux/WebKitBrowserControl.h"

#include "platform/HeaderLines.h"
#include "platform/PageSave.h"
#include "platform/PageWindowRequest.h"
#include "platform/ScriptString.h"

#include "platform/linux/WebKitBrowserFactory.h"

#include <webkit2/webkit2.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string_view>
#include <utility>

namespace tolva::platform {

namespace {

// Every message of a page reaches the program through one handler in a world
// of the program's own, tagged there with the page's view. A page opened by
// another page's script runs with its opener's scripts and message handlers,
// so the handler that receives a message does not say whose page sent it: the
// tag does. Page scripts cannot reach that world, so they can neither tag a
// message as another view's nor call its handler directly.
constexpr const char* kWorld = "tolva";
// Has to match messageHandlers.tolva in the world script and the script-message-received::tolva
// detail in connectSignals.
constexpr const char* kHandler = "tolva";
// Between the tag, the channel and the text of a message.
constexpr char kFieldSeparator = '\x1e';
// Between the channel and the text of a page's relayed message.
constexpr char kRelaySeparator = '\x1d';

// The program's world: the relay of the page's messages (see
// platform::kPageMessageEvent), the focused element's tag (the popup blocker
// trusts it, so pages must not fake it) and the user's mouse presses on what
// one clicks to open something (links, pictures, form fields, buttons, spans,
// divs; not bare text of the page body): the popup blocker's user gestures.
// Only presses the user made (trusted events) count.
constexpr const char* kWorldScript = R"JS((function () {
    var send = function (channel, text) {
        window.webkit.messageHandlers.tolva.postMessage(String(window.__tolvaView || 0) + '\x1e' + channel + '\x1e' + text);
    };
    document.addEventListener('tolva-message', function (event) {
        var d = event.detail;
        var cut = typeof d === 'string' ? d.indexOf('\x1d') : -1;
        if (cut > 0)
            send(d.substring(0, cut), d.substring(cut + 1));
    }, true);
    var report = function () {
        var e = document.activeElement;
        send('focus', e ? String(e.tagName).toUpperCase() : '');
    };
    document.addEventListener('focusin', report, true);
    document.addEventListener('focusout', function () { setTimeout(report, 0); }, true);
    // Focus moving into a frame blurs the page's window; the frame element is then the active one.
    window.addEventListener('blur', report, true);
    window.addEventListener('focus', report, true);
    document.addEventListener('DOMContentLoaded', report);
    var tags = { IMG: 1, A: 1, AREA: 1, INPUT: 1, BUTTON: 1, SPAN: 1, DIV: 1 };
    document.addEventListener('mousedown', function (event) {
        if (!event.isTrusted)
            return;
        for (var e = event.target; e && e.nodeType === 1; e = e.parentElement) {
            var tag = String(e.tagName).toUpperCase();
            if (tag === 'BODY')
                return;
            if (tags[tag]) {
                send('gesture', '');
                return;
            }
        }
    }, true);
})();)JS";

// Page requests to move, size or close their window are relayed as messages
// of the "window" channel. window.moveTo and friends are replaced in the
// page's world: WebKit refuses them for a page that is alone in its process or
// while a mouse button is down, and the host wants to decide itself.
constexpr const char* kWindowScript = R"JS((function () {
    var post = function (kind, x, y) {
        document.dispatchEvent(new CustomEvent('tolva-message',
            { detail: 'window\x1d' + kind + ' ' + (Number(x) | 0) + ' ' + (Number(y) | 0) }));
    };
    window.moveTo = function (x, y) { post('moveTo', x, y); };
    window.moveBy = function (x, y) { post('moveBy', x, y); };
    window.resizeTo = function (x, y) { post('resizeTo', x, y); };
    window.resizeBy = function (x, y) { post('resizeBy', x, y); };
    window.close = function () { post('close', 0, 0); };
    // The features a new window is asked for, which WebKit does not pass on
    // whole; they arrive before the request for the window itself.
    var open = window.open;
    window.open = function (url, name, features) {
        document.dispatchEvent(new CustomEvent('tolva-message', { detail: 'open\x1d' + (features ? String(features) : '') }));
        return open.apply(window, arguments);
    };
})();)JS";

// Text zoom steps, smallest to largest; step 2 is the normal size.
constexpr std::array<double, 5> kTextZoom = {0.75, 0.875, 1.0, 1.25, 1.5};

// Find: at most this many matches are counted and highlighted.
constexpr guint kMaxFindMatches = 1000;
// Case-insensitive and wrapping, so a search past the last match starts again at the top.
constexpr guint kFindOptions = WEBKIT_FIND_OPTIONS_CASE_INSENSITIVE | WEBKIT_FIND_OPTIONS_WRAP_AROUND;

// Shows a page's source text in a window of its own, read-only and scrollable.
void showSourceWindow(const std::string& title, const std::string& text) {
    // The window is not tied to the control, and no pointer to it is kept; it lives until the user
    // closes it.
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), title.c_str());
    gtk_window_set_default_size(GTK_WINDOW(window), 800, 600);
    GtkWidget* scroller = gtk_scrolled_window_new(nullptr, nullptr);
    GtkWidget* view = gtk_text_view_new();
    gtk_text_view_set_editable(GTK_TEXT_VIEW(view), FALSE);
    gtk_text_view_set_monospace(GTK_TEXT_VIEW(view), TRUE);
    // Sources in another encoding than UTF-8 are shown with their bad bytes replaced.
    GCharPtr valid(g_utf8_make_valid(text.data(), static_cast<gssize>(text.size())));
    gtk_text_buffer_set_text(gtk_text_view_get_buffer(GTK_TEXT_VIEW(view)), valid.get(), -1);
    gtk_container_add(GTK_CONTAINER(scroller), view);
    gtk_container_add(GTK_CONTAINER(window), scroller);
    gtk_widget_set_name(window, "tolva-source");
    gtk_widget_show_all(window);
}

// The source window's title and the control it belongs to, while its data is read.
struct SourceRequest {
    std::string title;
};

// Takes back ownership of the SourceRequest passed through the async call, so it is freed on every
// path. A failed read still opens a window, with the reason as its text.
void sourceDataReady(GObject* resource, GAsyncResult* result, gpointer data) {
    std::unique_ptr<SourceRequest> request(static_cast<SourceRequest*>(data));
    gsize length = 0;
    GError* error = nullptr;
    guchar* bytes =
        webkit_web_resource_get_data_finish(WEBKIT_WEB_RESOURCE(resource), result, &length, &error);
    if (!bytes) {
        std::string why = error ? error->message : "no data";
        if (error)
            g_error_free(error);
        showSourceWindow(request->title, "The page's source could not be read: " + why + ".");
        return;
    }
    // The bytes are copied with their length, so zero bytes inside survive, and then freed with
    // g_free.
    std::string text(reinterpret_cast<const char*>(bytes), length);
    g_free(bytes);
    showSourceWindow(request->title, text);
}

// A save that went wrong says so: the user must not believe a file is there when it is not.
void showSaveFailure(GError* error) {
    // The dialog has no parent and destroys itself on any response.
    const std::string why = error ? error->message : "no data";
    GtkWidget* box = gtk_message_dialog_new(nullptr, GTK_DIALOG_DESTROY_WITH_PARENT, GTK_MESSAGE_ERROR,
                                            GTK_BUTTONS_OK, "The page could not be saved: %s", why.c_str());
    g_signal_connect(box, "response", G_CALLBACK(gtk_widget_destroy), nullptr);
    gtk_widget_show(box);
}

void archiveSaved(GObject* view, GAsyncResult* result, gpointer) {
    // Completion of an MHTML save: only a failure is shown, and success stays silent.
    GError* error = nullptr;
    if (!webkit_web_view_save_to_file_finish(WEBKIT_WEB_VIEW(view), result, &error)) {
        showSaveFailure(error);
        g_clear_error(&error);
    }
}

// Completion of a raw-data write; as with the archive, only a failure is shown.
void rawDataWritten(GObject* file, GAsyncResult* result, gpointer) {
    GError* error = nullptr;
    if (!g_file_replace_contents_finish(G_FILE(file), result, nullptr, &error)) {
        showSaveFailure(error);
        g_clear_error(&error);
    }
}

// The page's bytes were read: they go to the chosen file (given with a reference of its own),
// written beside it and renamed over it, so a failed write leaves any older file whole.
void rawDataReady(GObject* resource, GAsyncResult* result, gpointer data) {
    // Adopts the reference that saveAs released into the callback data, so it is dropped on every
    // path.
    GObjectPtr<GFile> file(static_cast<GFile*>(data));
    gsize length = 0;
    GError* error = nullptr;
    guchar* bytes =
        webkit_web_resource_get_data_finish(WEBKIT_WEB_RESOURCE(resource), result, &length, &error);
    if (!bytes) {
        showSaveFailure(error);
        g_clear_error(&error);
        return;
    }
    // The GBytes takes over the buffer, so it is freed with the GBytes rather than by g_free here.
    GBytes* contents = g_bytes_new_take(bytes, length);
    g_file_replace_contents_bytes_async(file.get(), contents, nullptr, FALSE,
                                        G_FILE_CREATE_REPLACE_DESTINATION, nullptr, rawDataWritten, nullptr);
    g_bytes_unref(contents);
}

// A string is taken as it is, and any other value becomes its JSON text. A conversion that yields
// nothing gives an empty message, which pageMessage drops because it has no separators.
std::string messageText(WebKitJavascriptResult* result) {
    JSCValue* value = webkit_javascript_result_get_js_value(result);
    GCharPtr text(jsc_value_is_string(value) ? jsc_value_to_string(value) : jsc_value_to_json(value, 0));
    return text ? text.get() : "";
}

} // namespace

// The view's signal handlers, each named after its signal.
struct WebKitBrowserControl::Signals {
    // Every handler is connected with this as its user data, so data is always the control.
    static WebKitBrowserControl* self(gpointer data) { return static_cast<WebKitBrowserControl*>(data); }

    // Only navigation actions go to the host. Other decision types, and a control without events,
    // return FALSE and leave the decision to WebKit. When BeforeNavigate2 cancels, the decision is
    // ignored and TRUE claims it.
    static gboolean decidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                                 WebKitPolicyDecisionType type, gpointer data) {
        WebKitBrowserControl* c = self(data);
        if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION || !c->m_events)
            return FALSE;
        WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
            WEBKIT_NAVIGATION_POLICY_DECISION(decision));
        WebKitURIRequest* request = webkit_navigation_action_get_request(action);
        NavigationRequest navigation;
        navigation.url = webkit_uri_request_get_uri(request);
        // An about: page loaded by navigate is about:blank to WebKit; m_aboutUrl maps it back to
        // the address that was asked for.
        if (!c->m_aboutUrl.empty() && navigation.url == "about:blank")
            navigation.url = c->m_aboutUrl;
        if (const gchar* frame = webkit_navigation_action_get_frame_name(action))
            navigation.targetFrame = frame;
        // No frame name, _self or _top means the navigation replaces the whole page; any other
        // name does not.
        navigation.topLevel = navigation.targetFrame.empty() || navigation.targetFrame == "_self" ||
                              navigation.targetFrame == "_top";
        bool cancel = false;
        c->m_events->BeforeNavigate2(navigation, cancel);
        if (!cancel)
            return FALSE;
        webkit_policy_decision_ignore(decision);
        return TRUE;
    }

    // Returning null refuses the new window. The host's NewWindow2 makes the control for it, and
    // only a WebKitBrowserControl can hand WebKit a view.
    static GtkWidget* create(WebKitWebView*, WebKitNavigationAction* action, gpointer data) {
        WebKitBrowserControl* c = self(data);
        if (!c->m_events)
            return nullptr;
        NewWindowRequest request;
        request.url = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
        request.userGesture = webkit_navigation_action_is_user_gesture(action);
        // Features of a window.open that arrive with a link's new window are older: links name none.
        request.features = std::exchange(c->m_openFeatures, std::string());
        // The exchange above clears m_openFeatures even for a link click, so features left over
        // from a window.open never reach a later window.
        if (webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED)
            request.features.clear();
        bool cancel = false;
        BrowserControl* opened = c->m_events->NewWindow2(request, cancel);
        auto* target = dynamic_cast<WebKitBrowserControl*>(opened);
        if (cancel || !target)
            return nullptr;
        // The control belongs to its new frame; WebKit only borrows the view.
        return target->widget();
    }

    // On commit the document is marked and tagged before any event, even with no events attached,
    // so messages from the new page carry its view's tag.
    static void loadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
        WebKitBrowserControl* c = self(data);
        if (event == WEBKIT_LOAD_COMMITTED) {
            c->m_hasDocument = true;
            c->tagPage();
        }
        if (!c->m_events)
            return;
        switch (event) {
        case WEBKIT_LOAD_STARTED:
            c->m_events->DownloadBegin();
            break;
        case WEBKIT_LOAD_COMMITTED:
            c->m_events->NavigateComplete2(c->currentUrl(), true);
            break;
        case WEBKIT_LOAD_FINISHED:
            c->m_events->DocumentComplete(c->currentUrl(), true);
            c->m_events->ProgressChange(-1, 100);
            c->m_events->DownloadComplete();
            break;
        case WEBKIT_LOAD_REDIRECTED:
            break;
        }
    }

    // Progress goes out as a whole percentage, so 0.456 rounds to 46 of 100; notifications that
    // arrive after loading has stopped are dropped.
    static void estimatedLoadProgressChanged(WebKitWebView* view, GParamSpec*, gpointer data) {
        WebKitBrowserControl* c = self(data);
        if (c->m_events && webkit_web_view_is_loading(view))
            c->m_events->ProgressChange(
                static_cast<int>(std::lround(webkit_web_view_get_estimated_load_progress(view) * 100)), 100);
    }

    // Hovering a link shows its address; hovering anything else clears the status text with an
    // empty string.
    static void mouseTargetChanged(WebKitWebView*, WebKitHitTestResult* hit, guint, gpointer data) {
        WebKitBrowserControl* c = self(data);
        if (!c->m_events)
            return;
        const gchar* link =
            webkit_hit_test_result_context_is_link(hit) ? webkit_hit_test_result_get_link_uri(hit) : nullptr;
        c->m_events->StatusTextChange(link ? link : "");
    }

    static void titleChanged(WebKitWebView*, GParamSpec*, gpointer data) {
        WebKitBrowserControl* c = self(data);
        if (c->m_events)
            c->m_events->TitleChange(c->title());
    }

    // Both button states are sent again on any change of the list.
    static void backForwardListChanged(WebKitBackForwardList*, WebKitBackForwardListItem*, gpointer,
                                       gpointer data) {
        WebKitBrowserControl* c = self(data);
        if (!c->m_events)
            return;
        c->m_events->CommandStateChange(BrowserCommandState::Forward,
                                        webkit_web_view_can_go_forward(c->m_view.get()));
        c->m_events->CommandStateChange(BrowserCommandState::Back,
                                        webkit_web_view_can_go_back(c->m_view.get()));
    }

    // The host gets the point in screen coordinates, and its answer is returned to WebKit, where
    // TRUE stops WebKit's own menu.
    static gboolean contextMenu(WebKitWebView* view, WebKitContextMenu*, GdkEvent* event,
                                WebKitHitTestResult*, gpointer data) {
        WebKitBrowserControl* c = self(data);
        if (!c->m_events)
            return FALSE;
        double x = 0;
        double y = 0;
        // Without an event, or with one that has no root coordinates, the on-screen origin of the
        // view's window is used.
        if (!event || !gdk_event_get_root_coords(event, &x, &y)) {
            // The menu key: the menu would open at the view's corner.
            if (GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(view))) {
                int ox = 0;
                int oy = 0;
                gdk_window_get_origin(window, &ox, &oy);
                x = ox;
                y = oy;
            }
        }
        return c->m_events->ShowContextMenu({static_cast<int>(x), static_cast<int>(y)});
    }

    static void readyToShow(WebKitWebView*, gpointer data) {
        WebKitBrowserControl* c = self(data);
        if (c->m_events)
            c->m_events->ReadyToShow();
    }

    static void close(WebKitWebView*, gpointer data) {
        WebKitBrowserControl* c = self(data);
        if (c->m_events)
            c->m_events->WindowClosing();
    }

    // Only logged; the host gets no event for an ended web process.
    static void webProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason reason,
                                     gpointer data) {
        WebKitBrowserControl* c = self(data);
        g_warning("the web process of the page \"%s\" ended (%s)", c->currentUrl().c_str(),
                  reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? "out of memory" : "crashed");
    }

    // A message of the program's world: "view tag, channel, text", sent to
    // the control of that view (the receiving one when the page has no tag yet).
    static void pageMessage(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
        WebKitBrowserControl* receiver = self(data);
        const std::string message = messageText(result);
        // The message needs both separators: tag, separator, channel, separator, text, so 12,
        // focus and INPUT give tag 12, channel focus and text INPUT. A message with fewer than two
        // separators is dropped.
        const size_t first = message.find(kFieldSeparator);
        const size_t second = first == std::string::npos ? first : message.find(kFieldSeparator, first + 1);
        if (second == std::string::npos)
            return;
        // Tag 0, which the world script sends until tagPage has run, or a tag that does not parse,
        // means the receiving control; a tag with no control found drops the message.
        guint64 tag = g_ascii_strtoull(message.substr(0, first).c_str(), nullptr, 10);
        WebKitBrowserControl* c = tag ? receiver->m_factory.controlOfPage(tag) : receiver;
        if (!c)
            return;
        const std::string channel = message.substr(first + 1, second - first - 1);
        const std::string text = message.substr(second + 1);
        // Focus and open are stored even when no events are attached; create reads m_openFeatures
        // when the window request follows.
        if (channel == "focus") {
            c->m_activeTag = text;
            return;
        }
        if (channel == "open") {
            c->m_openFeatures = text;
            return;
        }
        if (!c->m_events)
            return;
        if (channel == "gesture") {
            c->m_events->UserGesture();
        } else if (channel == "external") {
            c->m_events->ExternalCall(text);
        } else if (channel == "window") {
            // A window request that does not parse is ignored; a parsed one is forwarded as a
            // change when it is one and is otherwise treated as a close.
            auto request = parsePageWindowRequest(text);
            if (!request)
                return;
            if (auto* change = std::get_if<WindowChangeRequest>(&*request))
                c->m_events->WindowChangeRequested(*change);
            else
                c->m_events->WindowClosing();
        }
    }

    static void countedMatches(WebKitFindController*, guint matches, gpointer data) {
        WebKitBrowserControl* c = self(data);
        if (c->m_events)
            c->m_events->FindResult(matches);
    }

    // found-text also carries a match count, so the host hears from both this signal and
    // counted-matches.
    static void foundText(WebKitFindController*, guint matches, gpointer data) {
        WebKitBrowserControl* c = self(data);
        if (c->m_events)
            c->m_events->FindResult(matches);
    }

    static void failedToFindText(WebKitFindController*, gpointer data) {
        WebKitBrowserControl* c = self(data);
        if (c->m_events)
            c->m_events->FindResult(0);
    }
};

// Sinks and references the view and references the host; the view sits at 0,0 until setBounds
// moves it. The drop targets WebKit gave the view are kept so that setDropTarget can restore them.
WebKitBrowserControl::WebKitBrowserControl(WebKitBrowserFactory& factory, WebKitWebView* view,
                                           WebKitUserContentManager* scripts, GtkWidget* host)
    : m_factory(factory), m_view(WEBKIT_WEB_VIEW(g_object_ref_sink(view))), m_scripts(scripts),
      m_host(GTK_WIDGET(g_object_ref(host))) {
    gtk_layout_put(GTK_LAYOUT(m_host.get()), widget(), 0, 0);
    gtk_widget_show(widget());
    if (GtkTargetList* targets = gtk_drag_dest_get_target_list(widget()))
        m_dropTargets = gtk_target_list_ref(targets);

    // The handler is registered in the program's world only, and the world script runs there at
    // document start in the top frame, before the page's own scripts.
    webkit_user_content_manager_register_script_message_handler_in_world(m_scripts.get(), kHandler, kWorld);
    WebKitUserScript* world = webkit_user_script_new_for_world(
        kWorldScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
        kWorld, nullptr, nullptr);
    webkit_user_content_manager_add_script(m_scripts.get(), world);
    webkit_user_script_unref(world);
    // The window script runs in the page's own world so that it can replace window.moveTo and
    // window.open; it reaches the world script only through the tolva-message event.
    WebKitUserScript* window =
        webkit_user_script_new(kWindowScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(m_scripts.get(), window);
    webkit_user_script_unref(window);

    // Signals are connected last, once the scripts are in place.
    connectSignals();
}

// Each handler gets this as its data, which lets the destructor disconnect them all by data.
void WebKitBrowserControl::connectSignals() {
    WebKitWebView* view = m_view.get();
    g_signal_connect(view, "decide-policy", G_CALLBACK(Signals::decidePolicy), this);
    g_signal_connect(view, "create", G_CALLBACK(Signals::create), this);
    g_signal_connect(view, "load-changed", G_CALLBACK(Signals::loadChanged), this);
    g_signal_connect(view, "notify::estimated-load-progress",
                     G_CALLBACK(Signals::estimatedLoadProgressChanged), this);
    g_signal_connect(view, "mouse-target-changed", G_CALLBACK(Signals::mouseTargetChanged), this);
    g_signal_connect(view, "notify::title", G_CALLBACK(Signals::titleChanged), this);
    g_signal_connect(webkit_web_view_get_back_forward_list(view), "changed",
                     G_CALLBACK(Signals::backForwardListChanged), this);
    g_signal_connect(view, "context-menu", G_CALLBACK(Signals::contextMenu), this);
    g_signal_connect(view, "ready-to-show", G_CALLBACK(Signals::readyToShow), this);
    g_signal_connect(view, "close", G_CALLBACK(Signals::close), this);
    g_signal_connect(view, "web-process-terminated", G_CALLBACK(Signals::webProcessTerminated), this);
    g_signal_connect(m_scripts.get(), "script-message-received::tolva", G_CALLBACK(Signals::pageMessage),
                     this);

    // Find on the page.
    WebKitFindController* finder = webkit_web_view_get_find_controller(view);
    g_signal_connect(finder, "counted-matches", G_CALLBACK(Signals::countedMatches), this);
    g_signal_connect(finder, "found-text", G_CALLBACK(Signals::foundText), this);
    g_signal_connect(finder, "failed-to-find-text", G_CALLBACK(Signals::failedToFindText), this);
    // The lambda reads m_events at each call, so events attached later still reach the problem
    // pages.
    m_problemPages = std::make_unique<WebKitProblemPages>(view, m_scripts.get(), [this] { return m_events; });
}

// The factory is told first, and then handlers are disconnected from the view, its back-forward
// list, the content manager and the find controller, the four objects connectSignals used, before
// the view is destroyed.
WebKitBrowserControl::~WebKitBrowserControl() {
    m_factory.forget(this);
    g_signal_handlers_disconnect_by_data(m_view.get(), this);
    g_signal_handlers_disconnect_by_data(webkit_web_view_get_back_forward_list(m_view.get()), this);
    g_signal_handlers_disconnect_by_data(m_scripts.get(), this);
    g_signal_handlers_disconnect_by_data(webkit_web_view_get_find_controller(m_view.get()), this);
    if (gtk_widget_get_parent(widget()) == m_host.get())
        gtk_container_remove(GTK_CONTAINER(m_host.get()), widget());
    if (m_dropTargets)
        gtk_target_list_unref(m_dropTargets);
    // Each stored document script holds the one reference taken in setDocumentScript.
    for (auto& [name, script] : m_documentScripts)
        webkit_user_script_unref(script);
    // Destroying the view ends its page now; the last reference, m_view's, frees it.
    gtk_widget_destroy(widget());
}

// A javascript: address runs in the page instead of loading; 11 is the length of "javascript:", so
// javascript:alert(1) runs alert(1).
void WebKitBrowserControl::navigate(const std::string& url, const std::string& targetFrame,
                                    const std::string& headers) {
    if (url.starts_with("javascript:")) {
        GCharPtr script(g_uri_unescape_string(url.c_str() + 11, nullptr));
        // Malformed escapes leave the text as it was typed.
        runScript(script ? script.get() : url.substr(11));
        return;
    }
    if (!targetFrame.empty() && targetFrame != "_self" && targetFrame != "_top") {
        // WebKit has no call that loads into a named frame: the page does it,
        // opening a window of that name when no frame has it.
        runScript("(function (n, u) { var f = window.frames[n]; if (f) f.location.href = u; else "
                  "window.open(u, n); })(" +
                  quotedScriptString(targetFrame) + ", " + quotedScriptString(url) + ");");
        return;
    }
    // Other about: addresses load their text after "about:" as HTML with base about:blank, and the
    // address is kept for currentUrl and decidePolicy: about:Hello shows the HTML "Hello".
    if (url.starts_with("about:") && url != "about:blank") {
        m_aboutUrl = url;
        webkit_web_view_load_html(m_view.get(), url.c_str() + 6, "about:blank");
        return;
    }
    // Any real load forgets the about: address.
    m_aboutUrl.clear();
    GObjectPtr<WebKitURIRequest> request(webkit_uri_request_new(url.c_str()));
    // Each parsed header line is appended to the request's header fields before loading.
    if (SoupMessageHeaders* fields = webkit_uri_request_get_http_headers(request.get())) {
        for (const HeaderLine& header : parseHeaderLines(headers))
            soup_message_headers_append(fields, header.name.c_str(), header.value.c_str());
    }
    webkit_web_view_load_request(m_view.get(), request.get());
}

GtkWidget* WebKitBrowserControl::widget() const {
    return GTK_WIDGET(m_view.get());
}

// Runs in the page's world with no callback, so the result and any error are dropped.
void WebKitBrowserControl::runScript(const std::string& source) {
    webkit_web_view_evaluate_javascript(m_view.get(), source.c_str(), static_cast<gssize>(source.size()),
                                        nullptr, nullptr, nullptr, nullptr, nullptr);
}

// Runs on each commit: the page id is the tag that pageMessage passes to the factory's
// controlOfPage to find this control.
void WebKitBrowserControl::tagPage() {
    // The program's world of the new document learns which view it is in.
    const std::string script =
        "window.__tolvaView = " + std::to_string(webkit_web_view_get_page_id(m_view.get())) + ";";
    webkit_web_view_evaluate_javascript(m_view.get(), script.c_str(), static_cast<gssize>(script.size()),
                                        kWorld, nullptr, nullptr, nullptr, nullptr);
}

void WebKitBrowserControl::goBack() {
    webkit_web_view_go_back(m_view.get());
}

void WebKitBrowserControl::goForward() {
    webkit_web_view_go_forward(m_view.get());
}

void WebKitBrowserControl::reload() {
    webkit_web_view_reload(m_view.get());
}

void WebKitBrowserControl::stop() {
    webkit_web_view_stop_loading(m_view.get());
}

std::string WebKitBrowserControl::title() const {
    const gchar* title = webkit_web_view_get_title(m_view.get());
    // A page without a title is known by its address.
    return title && *title ? title : currentUrl();
}

std::string WebKitBrowserControl::url() const {
    return currentUrl();
}

// The about: address replaces about:blank or an empty address only while m_aboutUrl is set;
// navigate clears it on any other load.
std::string WebKitBrowserControl::currentUrl() const {
    const gchar* uri = webkit_web_view_get_uri(m_view.get());
    std::string url = uri ? uri : "";
    if (!m_aboutUrl.empty() && (url == "about:blank" || url.empty()))
        return m_aboutUrl;
    return url;
}

bool WebKitBrowserControl::hasFocus() const {
    return gtk_widget_is_focus(widget());
}

bool WebKitBrowserControl::toolBarVisible() const {
    return webkit_window_properties_get_toolbar_visible(webkit_web_view_get_window_properties(m_view.get()));
}

bool WebKitBrowserControl::menuBarVisible() const {
    return webkit_window_properties_get_menubar_visible(webkit_web_view_get_window_properties(m_view.get()));
}

bool WebKitBrowserControl::fullScreen() const {
    return webkit_window_properties_get_fullscreen(webkit_web_view_get_window_properties(m_view.get()));
}

// WebKit gives x, y, width and height while Rect takes the right and bottom edges, so 10,20 sized
// 300x200 becomes 10,20,310,220.
Rect WebKitBrowserControl::requestedGeometry() const {
    GdkRectangle geometry{};
    webkit_window_properties_get_geometry(webkit_web_view_get_window_properties(m_view.get()), &geometry);
    return {geometry.x, geometry.y, geometry.x + geometry.width, geometry.y + geometry.height};
}

// The size request is at least one pixel each way, so an empty or inverted rectangle still leaves
// the view 1x1.
void WebKitBrowserControl::setBounds(const Rect& bounds) {
    m_bounds = bounds;
    gtk_layout_move(GTK_LAYOUT(m_host.get()), widget(), bounds.left, bounds.top);
    gtk_widget_set_size_request(widget(), std::max(1, bounds.width()), std::max(1, bounds.height()));
}

// Dialogs are given the view's toplevel as parent only when the view sits in a real window. Every
// command returns 0 except TextZoom, which returns the step in effect.
int WebKitBrowserControl::exec(BrowserCommand command, bool prompt, std::optional<int> value) {
    GtkWidget* toplevel = gtk_widget_get_toplevel(widget());
    GtkWindow* parent = gtk_widget_is_toplevel(toplevel) ? GTK_WINDOW(toplevel) : nullptr;
    switch (command) {
    case BrowserCommand::Cut:
        webkit_web_view_execute_editing_command(m_view.get(), WEBKIT_EDITING_COMMAND_CUT);
        return 0;
    case BrowserCommand::Copy:
        webkit_web_view_execute_editing_command(m_view.get(), WEBKIT_EDITING_COMMAND_COPY);
        return 0;
    case BrowserCommand::Paste:
        webkit_web_view_execute_editing_command(m_view.get(), WEBKIT_EDITING_COMMAND_PASTE);
        return 0;
    case BrowserCommand::SelectAll:
        webkit_web_view_execute_editing_command(m_view.get(), WEBKIT_EDITING_COMMAND_SELECT_ALL);
        return 0;
    case BrowserCommand::Print: {
        GObjectPtr<WebKitPrintOperation> operation(webkit_print_operation_new(m_view.get()));
        if (prompt)
            webkit_print_operation_run_dialog(operation.get(), parent);
        else
            webkit_print_operation_print(operation.get());
        return 0;
    }
    case BrowserCommand::SaveAs:
        // Without a prompt there is no file name to save to.
        if (prompt)
            saveAs(parent);
        return 0;
    case BrowserCommand::TextZoom: {
        if (value) {
            // The step is clamped to the table's range, so a value of 7 sets step 4, zoom 1.5.
            int step = std::clamp(*value, 0, static_cast<int>(kTextZoom.size()) - 1);
            webkit_web_view_set_zoom_level(m_view.get(), kTextZoom[static_cast<size_t>(step)]);
            return step;
        }
        // Without a value the current zoom is read and the nearest step returned: a zoom of 1.1
        // gives step 2, being 0.1 from 1.0 against 0.15 from 1.25; on a tie the smaller step wins.
        double level = webkit_web_view_get_zoom_level(m_view.get());
        size_t nearest = 0;
        for (size_t i = 1; i < kTextZoom.size(); ++i)
            if (std::fabs(kTextZoom[i] - level) < std::fabs(kTextZoom[nearest] - level))
                nearest = i;
        return static_cast<int>(nearest);
    }
    }
    return 0;
}

// The main resource's MIME type picks the save format and the suggested file name. The chooser
// runs modally, and any answer but accept ends here.
void WebKitBrowserControl::saveAs(GtkWindow* parent) {
    WebKitWebResource* resource = webkit_web_view_get_main_resource(m_view.get());
    WebKitURIResponse* response = resource ? webkit_web_resource_get_response(resource) : nullptr;
    const char* mime = response ? webkit_uri_response_get_mime_type(response) : nullptr;
    const PageSaveFormat format = pageSaveFormat(mime ? mime : "");
    GObjectPtr<GtkFileChooserNative> chooser(
        gtk_file_chooser_native_new(nullptr, parent, GTK_FILE_CHOOSER_ACTION_SAVE, nullptr, nullptr));
    gtk_file_chooser_set_do_overwrite_confirmation(GTK_FILE_CHOOSER(chooser.get()), TRUE);
    const std::string name = suggestedSaveName(format, title(), currentUrl());
    gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(chooser.get()), name.c_str());
    if (gtk_native_dialog_run(GTK_NATIVE_DIALOG(chooser.get())) != GTK_RESPONSE_ACCEPT)
        return;
    GObjectPtr<GFile> file(gtk_file_chooser_get_file(GTK_FILE_CHOOSER(chooser.get())));
    // Raw data saves the fetched bytes; any other format, and a page without a main resource, is
    // saved as MHTML. The file's reference is released into the callback, which adopts it.
    if (format == PageSaveFormat::RawData && resource)
        webkit_web_resource_get_data(resource, nullptr, rawDataReady, file.release());
    else
        webkit_web_view_save_to_file(m_view.get(), file.get(), WEBKIT_SAVE_MODE_MHTML, nullptr, archiveSaved,
                                     nullptr);
}

// A new text starts both a count and a search, with its direction in the options; the same text
// again steps to the next or previous match. An empty text ends the search.
void WebKitBrowserControl::find(const std::string& text, bool forward) {
    WebKitFindController* finder = webkit_web_view_get_find_controller(m_view.get());
    if (text.empty()) {
        endFind();
        return;
    }
    if (text != m_findText) {
        m_findText = text;
        const guint options = kFindOptions | (forward ? 0 : WEBKIT_FIND_OPTIONS_BACKWARDS);
        webkit_find_controller_count_matches(finder, text.c_str(), options, kMaxFindMatches);
        webkit_find_controller_search(finder, text.c_str(), options, kMaxFindMatches);
        return;
    }
    if (forward)
        webkit_find_controller_search_next(finder);
    else
        webkit_find_controller_search_previous(finder);
}

// Clearing m_findText makes the next find a fresh search, whatever its text.
void WebKitBrowserControl::endFind() {
    m_findText.clear();
    webkit_find_controller_search_finish(webkit_web_view_get_find_controller(m_view.get()));
}

// With no main resource an empty source window opens at once. Otherwise the window opens when the
// data arrives, and sourceDataReady frees the SourceRequest allocated here.
void WebKitBrowserControl::viewSource() {
    WebKitWebResource* resource = webkit_web_view_get_main_resource(m_view.get());
    if (!resource) {
        showSourceWindow(currentUrl(), "");
        return;
    }
    auto* request = new SourceRequest{currentUrl()};
    webkit_web_resource_get_data(resource, nullptr, sourceDataReady, request);
}

// Does nothing when the state is unchanged. Turning it off unsets the view as a drop destination;
// turning it on restores the target list saved in the constructor without default flags, leaving
// drops to the view's own handling.
void WebKitBrowserControl::setDropTarget(bool accept) {
    if (accept == m_dropTarget)
        return;
    m_dropTarget = accept;
    GtkWidget* widget = this->widget();
    if (accept) {
        // Back to the view's own drop handling, with the targets WebKit gave it.
        gtk_drag_dest_set(widget, static_cast<GtkDestDefaults>(0), nullptr, 0,
                          static_cast<GdkDragAction>(GDK_ACTION_COPY | GDK_ACTION_MOVE | GDK_ACTION_LINK |
                                                     GDK_ACTION_PRIVATE));
        gtk_drag_dest_set_target_list(widget, m_dropTargets);
    } else {
        gtk_drag_dest_unset(widget);
    }
}

// Added to the content manager for each later document's top frame, at document start; it is not
// kept by name, so unlike a document script it cannot be replaced.
void WebKitBrowserControl::addUserScript(const std::string& source) {
    WebKitUserScript* script =
        webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(m_scripts.get(), script);
    webkit_user_script_unref(script);
}

} // namespace tolva::platform

namespace tolva::platform {

// Replaces a script by name: the old one is removed from the content manager and its reference
// dropped before the new one is added. The new script's reference stays in m_documentScripts for
// the destructor. runNow also runs it in the current document, which injection reaches only on the
// next load.
void WebKitBrowserControl::setDocumentScript(const std::string& name, const std::string& source,
                                             bool runNow) {
    auto old = m_documentScripts.find(name);
    if (old != m_documentScripts.end()) {
        webkit_user_content_manager_remove_script(m_scripts.get(), old->second);
        webkit_user_script_unref(old->second);
        m_documentScripts.erase(old);
    }
    WebKitUserScript* script =
        webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(m_scripts.get(), script);
    m_documentScripts.emplace(name, script);
    if (runNow)
        runScript(source);
}

} // namespace tolva::platform
