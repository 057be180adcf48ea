/*
 * Turns a web view's failed loads, refused certificates, ended web processes and empty HTTP error
 * responses into problem pages worded by the host, and decides which main-frame responses become
 * downloads. The signal handlers in Signals build a PageProblem and pass it to show, or to defer
 * when it must wait a turn of the main loop. show loads the host's markup under the failed address
 * and marks a problem page as loading. loadChanged makes that mark the shown one at commit, counts
 * started loads for the deferral check and reports page security. The page's buttons post their
 * action through the program's own script world to act, which reloads or allows the certificate
 * only while a problem page is shown.
 */
#include "platform/linux/WebKitProblemPages.h"

#include "platform/BrowserControl.h"
#include "platform/linux/WebKitLoadErrors.h"

#include <webkit2/webkit2.h>

namespace tolva::platform {

namespace {

// The world the problem pages' buttons report from. Page scripts cannot reach
// its message handler, and untrusted (scripted) clicks are not passed on.
constexpr const char* kProblemWorld = "tolva";
// This name is also the detail of the script-message-received signal connected in the constructor
// and the name the script below posts to; all three must match.
constexpr const char* kProblemHandler = "tolvaProblem";
// Listens in the capture phase, so it sees a click before the page's own handlers do; a click on
// an element with data-tolva-action, or inside one, sends that action, and preventDefault keeps a
// button in a form or link from going anywhere.
constexpr const char* kProblemScript = R"JS((function () {
    document.addEventListener('click', function (e) {
        if (!e.isTrusted || !e.target || !e.target.closest)
            return;
        var button = e.target.closest('[data-tolva-action]');
        if (!button)
            return;
        e.preventDefault();
        window.webkit.messageHandlers.tolvaProblem.postMessage(String(button.getAttribute('data-tolva-action')));
    }, true);
})();)JS";

// True only when Content-Disposition names attachment, in any case; a missing header or one
// libsoup cannot parse counts as inline, and the parsed disposition string is owned here and
// freed.
bool isAttachment(SoupMessageHeaders* headers) {
    if (!headers)
        return false;
    char* disposition = nullptr;
    if (!soup_message_headers_get_content_disposition(headers, &disposition, nullptr))
        return false;
    const bool attachment = disposition && g_ascii_strcasecmp(disposition, "attachment") == 0;
    g_free(disposition);
    return attachment;
}

} // namespace

struct WebKitProblemPages::Signals {
    static WebKitProblemPages* self(gpointer data) { return static_cast<WebKitProblemPages*>(data); }

    // Returning TRUE stops the engine's own error page; FALSE, for an error classifyLoadError
    // drops, leaves the signal's default handling in place.
    static gboolean loadFailed(WebKitWebView*, WebKitLoadEvent, gchar* failingUri, GError* error,
                               gpointer data) {
        std::optional<LoadProblem> problem = classifyLoadError(*error);
        if (!problem)
            return FALSE;
        PageProblem page;
        page.problem = *problem;
        page.url = failingUri ? failingUri : "";
        page.host = hostOf(page.url);
        page.detail = error->message ? error->message : "";
        // The network layer also cancels this way when a newer load took the
        // connection's place: a problem page now would cancel that load in turn.
        if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED))
            self(data)->defer(std::move(page), true);
        else
            self(data)->show(page);
        return TRUE;
    }

    // The signal only lends the certificate, so a reference of its own is kept for act's "Continue
    // to this site"; every call returns TRUE, so the engine never shows its own page for these
    // errors.
    static gboolean loadFailedWithTlsErrors(WebKitWebView*, gchar* failingUri, GTlsCertificate* certificate,
                                            GTlsCertificateFlags errors, gpointer data) {
        WebKitProblemPages* p = self(data);
        PageProblem page;
        page.problem = LoadProblem::Certificate;
        page.url = failingUri ? failingUri : "";
        page.host = hostOf(page.url);
        page.certificateProblems = certificateProblems(errors);
        page.certificate = certificateDetails(certificate);
        p->m_certificate.reset(certificate ? G_TLS_CERTIFICATE(g_object_ref(certificate)) : nullptr);
        p->show(page);
        return TRUE;
    }

    static void webProcessTerminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason,
                                     gpointer data) {
        // The program ended the process itself (the view is going away).
        if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API)
            return;
        WebKitProblemPages* p = self(data);
        PageProblem page;
        page.problem = LoadProblem::ProcessEnded;
        // A problem page that was showing stands for the address it failed on.
        const gchar* uri = webkit_web_view_get_uri(view);
        page.url = p->m_showingProblemPage && p->m_problem ? p->m_problem->url : (uri ? uri : "");
        page.host = hostOf(page.url);
        // Any reason other than the memory limit is worded as a crash.
        page.detail = reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? "memory limit" : "crashed";
        p->show(page);
    }

    // Only main-frame main-resource responses are decided here; navigation and new-window
    // decisions and subresources return FALSE, so the engine decides them.
    static gboolean decidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                                 WebKitPolicyDecisionType type, gpointer data) {
        if (type != WEBKIT_POLICY_DECISION_TYPE_RESPONSE)
            return FALSE;
        auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
        if (!webkit_response_policy_decision_is_main_frame_main_resource(response))
            return FALSE;
        WebKitURIResponse* reply = webkit_response_policy_decision_get_response(response);
        SoupMessageHeaders* headers = webkit_uri_response_get_http_headers(reply);
        // An attachment, or a type the engine cannot show, is turned into a download instead of a
        // page.
        if (isAttachment(headers) || !webkit_response_policy_decision_is_mime_type_supported(response)) {
            webkit_policy_decision_download(decision);
            return TRUE;
        }
        // An error status with nothing to show would leave a blank page.
        const guint status = webkit_uri_response_get_status_code(reply);
        const char* length = headers ? soup_message_headers_get_one(headers, "Content-Length") : nullptr;
        // Example: status 404 with "Content-Length: 0" ignores the response and defers an
        // HttpError page; a header such as "abc" also parses to 0 but fails the digit test, and a
        // missing header lets the response load as usual.
        if (status >= 400 && length && g_ascii_strtoull(length, nullptr, 10) == 0 &&
            g_ascii_isdigit(length[0])) {
            webkit_policy_decision_ignore(decision);
            PageProblem page;
            page.problem = LoadProblem::HttpError;
            page.url = webkit_uri_response_get_uri(reply);
            page.host = hostOf(page.url);
            page.httpStatus = static_cast<int>(status);
            // Not from inside the engine's decision: the page loads once it has returned.
            self(data)->defer(std::move(page), false);
            return TRUE;
        }
        return FALSE;
    }

    // Runs once, from the idle or timeout source that defer added; clearing m_deferredSource first
    // keeps the destructor and a later defer from removing a source that is already finishing.
    static gboolean showDeferred(gpointer data) {
        WebKitProblemPages* p = self(data);
        p->m_deferredSource = 0;
        if (!p->m_deferred)
            return G_SOURCE_REMOVE;
        PageProblem page = std::move(*p->m_deferred);
        p->m_deferred.reset();
        // A cancelled load's page is dropped when a load has started since the deferral or the
        // view is still loading. Example: 7 loads counted at deferral and 8 now means a newer load
        // took over. An HTTP error's page, deferred with unlessReplaced false, is shown either
        // way.
        const bool replaced =
            p->m_loadsStarted != p->m_loadsStartedAtDeferral || webkit_web_view_is_loading(p->m_view);
        if (!p->m_deferredUnlessReplaced || !replaced)
            p->show(page);
        return G_SOURCE_REMOVE;
    }

    static void loadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
        WebKitProblemPages* p = self(data);
        // The host redraws its lock from the address once the page has
        // finished (an https address draws it): a problem page says again
        // that it is none of the secure pages.
        if (event == WEBKIT_LOAD_FINISHED && p->m_showingProblemPage) {
            if (BrowserEvents* events = p->m_events())
                events->SecurityChange(PageSecurity::ProblemPage);
            return;
        }
        // showDeferred compares this count with the one taken at deferral.
        if (event == WEBKIT_LOAD_STARTED)
            ++p->m_loadsStarted;
        if (event != WEBKIT_LOAD_COMMITTED)
            return;
        // At commit the page that was loading becomes the shown one. This is true only for a page
        // that show started, so any other committed load clears the problem and its certificate,
        // and act stops answering.
        p->m_showingProblemPage = p->m_loadingProblemPage;
        p->m_loadingProblemPage = false;
        if (!p->m_showingProblemPage) {
            p->m_problem.reset();
            p->m_certificate.reset();
        }
        PageSecurity security = PageSecurity::Normal;
        GTlsCertificate* certificate = nullptr;
        GTlsCertificateFlags errors{};
        // A committed page whose TLS info carries error flags is reported as CertificateAllowed;
        // one without flags is Normal.
        if (p->m_showingProblemPage)
            security = PageSecurity::ProblemPage;
        else if (webkit_web_view_get_tls_info(view, &certificate, &errors) && errors != 0)
            security = PageSecurity::CertificateAllowed;
        if (BrowserEvents* events = p->m_events())
            events->SecurityChange(security);
    }

    // Non-string messages are ignored; a string that fails to convert is passed on as the empty
    // action.
    static void problemMessage(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
        JSCValue* value = webkit_javascript_result_get_js_value(result);
        if (!jsc_value_is_string(value))
            return;
        GCharPtr action(jsc_value_to_string(value));
        self(data)->act(action ? action.get() : "");
    }
};

// The handler and the script share one named world, and the script goes into the top frame only,
// at document start, so it listens before any of the page's scripts run.
WebKitProblemPages::WebKitProblemPages(WebKitWebView* view, WebKitUserContentManager* scripts,
                                       std::function<BrowserEvents*()> events)
    : m_view(view), m_scripts(scripts), m_events(std::move(events)) {
    webkit_user_content_manager_register_script_message_handler_in_world(m_scripts, kProblemHandler,
                                                                         kProblemWorld);
    WebKitUserScript* script = webkit_user_script_new_for_world(
        kProblemScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
        kProblemWorld, nullptr, nullptr);
    webkit_user_content_manager_add_script(m_scripts, script);
    webkit_user_script_unref(script);

    // Every handler gets this as its data, which is how the destructor finds and disconnects them.
    g_signal_connect(view, "load-failed", G_CALLBACK(Signals::loadFailed), this);
    g_signal_connect(view, "load-failed-with-tls-errors", G_CALLBACK(Signals::loadFailedWithTlsErrors), this);
    g_signal_connect(view, "web-process-terminated", G_CALLBACK(Signals::webProcessTerminated), this);
    g_signal_connect(view, "decide-policy", G_CALLBACK(Signals::decidePolicy), this);
    g_signal_connect(view, "load-changed", G_CALLBACK(Signals::loadChanged), this);
    g_signal_connect(scripts, "script-message-received::tolvaProblem", G_CALLBACK(Signals::problemMessage),
                     this);
}

// A pending deferral's source and every signal handler hold this pointer, so both are removed
// before the object goes.
WebKitProblemPages::~WebKitProblemPages() {
    if (m_deferredSource)
        g_source_remove(m_deferredSource);
    g_signal_handlers_disconnect_by_data(m_view, this);
    g_signal_handlers_disconnect_by_data(m_scripts, this);
}

// With no event sink, or empty markup from it, nothing happens and the engine's outcome stands.
// m_problem and the loading mark are set before the load so that loadChanged finds them at commit.
// Passing the failed address as the base URI keeps it in the address field.
void WebKitProblemPages::show(const PageProblem& problem) {
    BrowserEvents* events = m_events();
    std::string markup = events ? events->ProblemPage(problem) : std::string();
    if (markup.empty())
        return;
    m_problem = problem;
    m_loadingProblemPage = true;
    webkit_web_view_load_alternate_html(m_view, markup.c_str(), problem.url.c_str(), nullptr);
}

// Only one page waits at a time: a second deferral replaces the first and removes its source. A
// replaceable page waits kReplacementWaitMs; any other waits only until the main loop is idle,
// outside the engine's decision call.
void WebKitProblemPages::defer(PageProblem problem, bool unlessReplaced) {
    // A newer load's start reaches the view a moment after the old load's
    // failure: long enough to see it, short enough to go unnoticed.
    constexpr guint kReplacementWaitMs = 300;
    m_deferred = std::move(problem);
    m_deferredUnlessReplaced = unlessReplaced;
    m_loadsStartedAtDeferral = m_loadsStarted;
    if (m_deferredSource)
        g_source_remove(m_deferredSource);
    m_deferredSource = unlessReplaced ? g_timeout_add(kReplacementWaitMs, Signals::showDeferred, this)
                                      : g_idle_add(Signals::showDeferred, this);
}

void WebKitProblemPages::act(const std::string& action) {
    // Only the problem page on show may act: a web page copying its buttons
    // gets nothing.
    if (!m_showingProblemPage || !m_problem)
        return;
    const std::string url = m_problem->url;
    // "Continue" does nothing unless the problem is a certificate one, its certificate is still
    // held and there is a host to allow it for.
    if (action == problemActionName(ProblemAction::ContinueToSite)) {
        if (m_problem->problem != LoadProblem::Certificate || !m_certificate || m_problem->host.empty())
            return;
        // For this host only, and only until the program ends: the web
        // context keeps the exception in memory and never stores it.
        webkit_web_context_allow_tls_certificate_for_host(webkit_web_view_get_context(m_view),
                                                          m_certificate.get(), m_problem->host.c_str());
    } else if (action != problemActionName(ProblemAction::TryAgain)) {
        return;
    }
    // Both actions load the failed address again; after "Continue" the exception lets the engine
    // accept the same certificate for that host.
    webkit_web_view_load_uri(m_view, url.c_str());
}

} // namespace tolva::platform
