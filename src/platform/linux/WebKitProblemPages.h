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
    void defer(PageProblem problem, bool unlessReplaced);
    void act(const std::string& action);

    WebKitWebView* m_view;
    WebKitUserContentManager* m_scripts;
    std::function<BrowserEvents*()> m_events;
    // The problem whose page is loading or shown; its address is what "Try again" loads.
    std::optional<PageProblem> m_problem;
    // The refused certificate of that problem, for "Continue to this site".
    GObjectPtr<GTlsCertificate> m_certificate;
    // A problem page waiting: an HTTP error's for the engine's response
    // decision to return, a cancelled connection's to see whether a newer load
    // took its place (then it shows nothing).
    std::optional<PageProblem> m_deferred;
    unsigned m_deferredSource = 0;
    bool m_deferredUnlessReplaced = false;
    // Loads started in this view, and how many had when the deferral was made.
    unsigned m_loadsStarted = 0;
    unsigned m_loadsStartedAtDeferral = 0;
    bool m_loadingProblemPage = false;
    bool m_showingProblemPage = false;
};

} // namespace tolva::platform
