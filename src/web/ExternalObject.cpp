#include "web/ExternalObject.h"

#include "ids/ExternalDispatch.h"
#include "platform/BrowserControl.h"
#include "platform/ScriptString.h"
#include "web/CWebBrowser.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace tolva {

namespace {

// How a name the page asks for is matched, in this order. Portal pages were
// written against an object that compared only the first two characters of
// some names and looked for others anywhere in the name, so both keep working.
enum class NameTest { FirstTwo, Contains };
struct ExternalName {
    NameTest test;
    std::string_view text;
    int dispatchId;
};
constexpr std::array<ExternalName, 5> kExternalNames = {{
    {NameTest::FirstTwo, "riredizuvoro", external_dispatch::kProductTag},
    {NameTest::Contains, "GetURL", external_dispatch::kGetUrl},
    {NameTest::Contains, "GetTitle", external_dispatch::kGetTitle},
    {NameTest::FirstTwo, "Importexportfavorites", external_dispatch::kImportExport},
    {NameTest::Contains, "AddFavorite", external_dispatch::kAddFavorite},
}};

// The two-letter tag pages read as the product.
constexpr std::string_view kProductTagText = "tq";
// What Importexportfavorites answers.
constexpr std::string_view kImportExportAnswer = "importExp";
// The message channel and the page's setter of its copies.
constexpr std::string_view kChannel = "external";
constexpr std::string_view kStateSetter = "__tolvaExternalState";
constexpr std::string_view kStateScriptName = "external-state";
constexpr char kSeparator = '\x1f';
// Arguments a member takes at most, and the longest call text read.
constexpr size_t kMaxArguments = 2;
constexpr size_t kMaxCallLength = 64 * 1024;

// "scheme://host[:port]" in lower case, or empty for an address without one.
std::string originOf(std::string_view url) {
    const size_t scheme = url.find("://");
    if (scheme == std::string_view::npos || scheme == 0)
        return {};
    const size_t end = url.find_first_of("/?#", scheme + 3);
    std::string origin(url.substr(0, end));
    std::transform(origin.begin(), origin.end(), origin.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return origin;
}

bool hasScheme(std::string_view url, std::string_view scheme) {
    if (url.size() <= scheme.size() || url[scheme.size()] != ':')
        return false;
    for (size_t i = 0; i < scheme.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(url[i])) !=
            std::tolower(static_cast<unsigned char>(scheme[i])))
            return false;
    }
    return true;
}

} // namespace

int externalDispatchId(std::string_view name) {
    for (const ExternalName& entry : kExternalNames) {
        const bool matches = entry.test == NameTest::FirstTwo
                                 ? name.size() >= 2 && name.substr(0, 2) == entry.text.substr(0, 2)
                                 : name.find(entry.text) != std::string_view::npos;
        if (matches)
            return entry.dispatchId;
    }
    return external_dispatch::kUnknown;
}

std::optional<ExternalCall> parseExternalCall(std::string_view message) {
    if (message.size() > kMaxCallLength)
        return std::nullopt;
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t end = message.find(kSeparator, start);
        parts.emplace_back(message.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    if (parts.size() > kMaxArguments + 1)
        return std::nullopt;
    ExternalCall call;
    call.dispatchId = externalDispatchId(parts.front());
    if (call.dispatchId == external_dispatch::kUnknown)
        return std::nullopt;
    call.name = std::move(parts.front());
    call.arguments.assign(std::make_move_iterator(parts.begin() + 1), std::make_move_iterator(parts.end()));
    return call;
}

ExternalObject::ExternalObject(std::string siteAddress, std::string cacheScheme, Actions actions)
    : m_siteOrigin(originOf(siteAddress)), m_cacheScheme(std::move(cacheScheme)),
      m_actions(std::move(actions)) {}

ExternalObject::~ExternalObject() = default;

bool ExternalObject::exposedTo(std::string_view pageUrl) const {
    if (!m_cacheScheme.empty() && hasScheme(pageUrl, m_cacheScheme))
        return true;
    return !m_siteOrigin.empty() && originOf(pageUrl) == m_siteOrigin;
}

std::string ExternalObject::bridgeScript() const {
    std::string rules = "[";
    for (const ExternalName& entry : kExternalNames) {
        if (rules.size() > 1)
            rules += ",";
        rules += "[" + std::string(entry.test == NameTest::FirstTwo ? "1" : "0") + "," +
                 platform::quotedScriptString(entry.text) + "," + std::to_string(entry.dispatchId) + "]";
    }
    rules += "]";
    using namespace external_dispatch;
    // The object decides nothing itself: names are matched by the same rules as
    // in the program, reads answer from the page's copies, and calls are posted.
    // It exists only in pages of the portal's origin and of the cache scheme,
    // checked before any script of the page has run.
    return R"JS((function () {
    var origin = )JS" +
           platform::quotedScriptString(m_siteOrigin) + R"JS(;
    var cache = )JS" +
           platform::quotedScriptString(m_cacheScheme + ":") + R"JS(;
    if (location.origin !== origin && location.protocol !== cache)
        return;
    var rules = )JS" +
           rules + R"JS(;
    var state = { url: '', title: '' };
    var idOf = function (name) {
        if (typeof name !== 'string')
            return -1;
        for (var i = 0; i < rules.length; ++i) {
            var r = rules[i];
            if (r[0] ? name.length >= 2 && name.substr(0, 2) === r[1].substr(0, 2) : name.indexOf(r[1]) >= 0)
                return r[2];
        }
        return -1;
    };
    // A member read as a value or called as a method gives the same text.
    var readable = function (read) {
        var f = function () { return read(); };
        f.toString = f.valueOf = f;
        return f;
    };
    var post = function (name, args) {
        var parts = [name];
        for (var i = 0; i < args.length; ++i)
            parts.push(String(args[i]));
        document.dispatchEvent(new CustomEvent()JS" +
           platform::quotedScriptString(platform::kPageMessageEvent) + R"JS(,
            { detail: )JS" +
           platform::quotedScriptString(kChannel) + R"JS( + '\x1d' + parts.join('\x1f') }));
    };
    var external = new Proxy({}, {
        get: function (target, name) {
            switch (idOf(name)) {
            case )JS" +
           std::to_string(kProductTag) + R"JS(: return readable(function () { return )JS" +
           platform::quotedScriptString(kProductTagText) + R"JS(; });
            case )JS" +
           std::to_string(kGetUrl) + R"JS(: return readable(function () { return state.url; });
            case )JS" +
           std::to_string(kGetTitle) + R"JS(: return readable(function () { return state.title; });
            case )JS" +
           std::to_string(kImportExport) + R"JS(: return function () { post(name, arguments); return )JS" +
           platform::quotedScriptString(kImportExportAnswer) + R"JS(; };
            case )JS" +
           std::to_string(kAddFavorite) + R"JS(: return function () { post(name, arguments); };
            }
            return undefined;
        },
        has: function (target, name) { return idOf(name) >= 0; },
        set: function () { return false; },
        defineProperty: function () { return false; },
        deleteProperty: function () { return false; }
    });
    Object.defineProperty(window, 'external', { value: external, writable: false, configurable: false });
    Object.defineProperty(window, )JS" +
           platform::quotedScriptString(kStateSetter) + R"JS(, {
        value: function (url, title) { state.url = String(url); state.title = String(title); },
        writable: false, configurable: false });
})();)JS";
}

std::string ExternalObject::stateScript() const {
    // The same origin test as the bridge's: run at once in a page that is
    // not the portal's, the copies are not handed to a setter it made itself.
    const std::string setter = "window[" + platform::quotedScriptString(kStateSetter) + "]";
    return "if ((location.origin === " + platform::quotedScriptString(m_siteOrigin) +
           " || location.protocol === " + platform::quotedScriptString(m_cacheScheme + ":") + ") && " +
           setter + ") " + setter + "(" + platform::quotedScriptString(m_url) + ", " +
           platform::quotedScriptString(m_title) + ");";
}

void ExternalObject::install(CWebBrowser& browser) {
    if (std::find(m_browsers.begin(), m_browsers.end(), &browser) != m_browsers.end())
        return;
    m_browsers.push_back(&browser);
    browser.AddUserScript(bridgeScript());
    browser.SetDocumentScript(std::string(kStateScriptName), stateScript(), exposedTo(browser.LocationURL()));
}

void ExternalObject::forget(CWebBrowser& browser) {
    m_browsers.erase(std::remove(m_browsers.begin(), m_browsers.end(), &browser), m_browsers.end());
}

void ExternalObject::setCurrentUrl(std::string url) {
    if (url == m_url)
        return;
    m_url = std::move(url);
    updatePages();
}

void ExternalObject::setCurrentTitle(std::string title) {
    if (title == m_title)
        return;
    m_title = std::move(title);
    updatePages();
}

void ExternalObject::updatePages() {
    const std::string script = stateScript();
    for (CWebBrowser* browser : m_browsers)
        browser->SetDocumentScript(std::string(kStateScriptName), script, exposedTo(browser->LocationURL()));
}

void ExternalObject::onExternalCall(CWebBrowser& browser, const std::string& message) {
    // The channel is open to every page of the control: only the portal's own
    // pages may act through it, whatever a page posts.
    if (!exposedTo(browser.LocationURL()))
        return;
    std::optional<ExternalCall> call = parseExternalCall(message);
    if (!call)
        return;
    auto argument = [&](size_t i) {
        return i < call->arguments.size() ? call->arguments[i] : std::string();
    };
    switch (call->dispatchId) {
    case external_dispatch::kAddFavorite:
        m_favouriteTitle = argument(0);
        m_favouriteUrl = argument(1);
        // A favourite without a title is known by its address.
        if (m_favouriteTitle.empty())
            m_favouriteTitle = m_favouriteUrl;
        if (m_actions.addFavorite)
            m_actions.addFavorite();
        break;
    case external_dispatch::kImportExport:
        // Script booleans arrive as "true" or "false"; numbers as their digits.
        if (m_actions.importExport) {
            const std::string flag = argument(0);
            m_actions.importExport(flag == "true" || (flag != "false" && flag != "0" && !flag.empty()),
                                   argument(1));
        }
        break;
    default:
        // Reads are answered in the page itself.
        break;
    }
}

} // namespace tolva
