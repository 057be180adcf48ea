#pragma once

#include "platform/PageProblem.h"
#include "platform/linux/CairoHandles.h"

#include <functional>
#include <optional>
#include <string>

typedef struct _GTlsCertificate GTlsCertificate;
typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitUserContentManager WebKitUserContentManager;

namespace tolva::platform {

class BrowserEvents;

// What a view does when a page cannot be shown: a failed load, a certificate
// the checks refused, a web process that ended, an HTTP error with no body.
// The host words a page of its own (BrowserEvents::ProblemPage), shown under
// the failed address so the address field keeps what the user asked for.
// Its buttons reach back here through a script world of the program's own,
// and only while that page is the one shown, so no web page can press them.
// Also decides which responses become downloads.
class WebKitProblemPages {
public:
    // `events` answers the control's current event sink (it may change or be null).
    WebKitProblemPages(WebKitWebView* view, WebKitUserContentManager* scripts,
                       std::function<BrowserEvents*()> events);
    ~WebKitProblemPages();
    WebKitProblemPages(const WebKitProblemPages&) = delete;
    WebKitProblemPages& operator=(const WebKitProblemPages&) = delete;

private:
    struct Signals;
    void show(const PageProblem& problem);
    void act(const std::string& action);

    WebKitWebView* m_view;
    WebKitUserContentManager* m_scripts;
    std::function<BrowserEvents*()> m_events;
    // The problem whose page is loading or shown; its address is what "Try again" loads.
    std::optional<PageProblem> m_problem;
    // The refused certificate of that problem, for "Continue to this site".
    GObjectPtr<GTlsCertificate> m_certificate;
    // An HTTP error page waiting for the engine's response decision to return.
    std::optional<PageProblem> m_deferred;
    unsigned m_deferredSource = 0;
    bool m_loadingProblemPage = false;
    bool m_showingProblemPage = false;
};

} // namespace tolva::platform
