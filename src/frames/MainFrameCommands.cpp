// The main frame's commands: the private messages its skin buttons and other
// windows post, its menu commands with their enable and check rules, its
// shortcut keys, the find bar and the exit command.

#include "frames/FavouritesMenu.h"
#include "frames/MainFrame.h"

#include "frames/ElementMenu.h"
#include "frames/NoticeDialogs.h"
#include "frames/PageShare.h"
#include "frames/PanelQuery.h"
#include "frames/PopupFrames.h"
#include "frames/UrlUtils.h"
#include "frames/WebMail.h"
#include "ids/LanguageResources.h"
#include "ids/MenuCommands.h"
#include "ids/SkinResources.h"
#include "platform/Log.h"
#include "platform/Registry.h"
#include "platform/Shell.h"
#include "settings/BrowserPreferences.h"
#include "settings/PortalEndpoints.h"
#include "settings/Settings.h"
#include "web/ExternalObject.h"

#include <filesystem>
#include <fstream>

namespace tolva {

namespace {

using platform::MessageBoxButtons;
using platform::MessageBoxIcon;
using platform::MessageBoxResult;

// The three registry names under which the text zoom and popup blocker outlive the run, read by
// loadBrowserPreferences and written by setZoomLevel and setPopupBlocker.
constexpr const char* kPreferencesKey = browser_preferences::kKey;
constexpr const char* kZoomValue = browser_preferences::kTextZoom;
constexpr const char* kPopupBlockerValue = browser_preferences::kPopupBlocker;

// The default mail program, as the desktop registers it.
constexpr const char* kMailCommandKey = "mailto\\shell\\open\\command";

// Fixed English text, not taken from the language package, because it is shown exactly when the
// chosen language could not be loaded.
constexpr const char* kLanguageMissingText =
    "Can not find the Selected Language. Please go online and try again.";
// The program file that newWindowCommand starts from the program folder.
constexpr const char* kProgramFile = "riredizuvoro";
constexpr int kButtonUp = 4; // the state a button goes back to when its command did not happen

// The find bar's height under the content page.
constexpr int kFindBarHeight = 24;

// X keysyms of the shortcut keys.
namespace key {
constexpr unsigned Escape = 0xff1b;
constexpr unsigned Return = 0xff0d;
constexpr unsigned KeypadEnter = 0xff8d;
constexpr unsigned Home = 0xff50;
constexpr unsigned Left = 0xff51;
constexpr unsigned Right = 0xff53;
constexpr unsigned F3 = 0xffc0;
constexpr unsigned F5 = 0xffc2;
constexpr unsigned Plus = '+';
constexpr unsigned Equal = '=';
constexpr unsigned Minus = '-';
constexpr unsigned KeypadAdd = 0xffab;
constexpr unsigned KeypadSubtract = 0xffad;
} // namespace key

// Fills "%s" and "%u" of a language string.
std::string fillText(std::string text, const std::string& s, unsigned u) {
    // %u is replaced before %s, so a search text that holds "%u" is never taken for the number's
    // placeholder. Only the first of each is filled: "%u matches for %s" with s "cat" and u 3
    // gives "3 matches for cat".
    if (size_t at = text.find("%u"); at != std::string::npos)
        text.replace(at, 2, std::to_string(u));
    if (size_t at = text.find("%s"); at != std::string::npos)
        text.replace(at, 2, s);
    return text;
}

// The skin's "web" side-panel bar, or -1.
int webSideBar(const SkinLayout& layout) {
    // Returns -1 when the skin has no web side-panel bar, so callers test for >= 0 before opening
    // it.
    return sidePanelBar(layout, PanelKind::Web);
}

// Places the find bar along the content area's bottom; the content gives up the room.
Rect placeFindBar(Rect& content) {
    Rect bar = content;
    // The bar never rises above the content's top. Content 0..500 gives a bar 476..500 and content
    // 0..476, while content only 10 high gives the whole of it to the bar and leaves the content
    // empty.
    bar.top = std::max(content.top, content.bottom - kFindBarHeight);
    content.bottom = bar.top;
    return bar;
}

unsigned lower(unsigned k) {
    // Only ASCII capitals are folded; keysyms above 'Z', such as the arrow and keypad keys, pass
    // through unchanged. This lets Ctrl+Shift+R match the 'r' case in runShortcut.
    return k >= 'A' && k <= 'Z' ? k + ('a' - 'A') : k;
}

} // namespace

// ---------------------------------------------------------------------------
// Helpers

FrameDialogs& MainFrame::dialogs() {
    // Dialogs handed in through the setup take precedence; otherwise one NoticeDialogs is built on
    // first use and kept. Its lambda asks for id() at call time, so it always gets the frame's
    // current id.
    if (m_setup.dialogs)
        return *m_setup.dialogs;
    if (!m_noticeDialogs)
        m_noticeDialogs =
            std::make_unique<NoticeDialogs>(m_services.messageBox, m_setup.language, [this] { return id(); });
    return *m_noticeDialogs;
}

std::string MainFrame::homePage() const {
    // The profile's own home page wins; the distribution's endpoint is used only when the profile
    // names none.
    return m_profile.homePage().value_or(m_setup.endpoints.homePage);
}

std::string MainFrame::languageName() const {
    // Falls back to the default language when no language file is stored. Only the file's stem is
    // kept, so "lang/en.dll" becomes "en", which the help and voice pages take as their language
    // parameter.
    std::string file = m_setup.settings.text(field::kLanguageFile);
    if (file.empty())
        file = m_setup.settings.text(field::kDefaultLanguage);
    return std::filesystem::path(file).stem().string();
}

// A page of the portal site, unless the distribution names its own address.
std::string MainFrame::portalPage(const std::string& name) const {
    return m_setup.endpoints.siteAddress + name;
}

bool MainFrame::isOnline() const {
    // With no online probe in the setup, the frame counts as online.
    return !m_setup.online || m_setup.online();
}

void MainFrame::navigateContent(const std::string& url) {
    // An empty address is ignored, so callers can pass a lookup that found nothing without testing
    // it themselves.
    if (m_content && !url.empty())
        m_content->browser().Navigate(url);
}

void MainFrame::shellFailed(const Status& status) {
    // A successful status shows nothing. A failure shows the language's command-failed text
    // followed by the status's own error.
    if (status.ok())
        return;
    m_services.messageBox.show(
        id(), m_setup.language.string(language_string::kCommandFailed) + "\n" + status.error(),
        m_setup.language.string(language_string::kNoticeCaption), MessageBoxButtons::Ok,
        MessageBoxIcon::Information);
}

void MainFrame::execPage(int commandId, bool prompt) {
    // Without a content page there is nothing to run the command on. prompt picks whether the
    // control shows its own dialog, as for Print and Save As.
    if (!m_content)
        return;
    // The control's failures end here: the page simply stays as it was.
    if (Status done = m_content->browser().ExecWB(commandId, prompt ? ExecOption::PromptUser
                                                                    : ExecOption::DontPromptUser);
        !done)
        platform::logLine("a page command failed: " + done.error());
}

// ---------------------------------------------------------------------------
// Browser preferences: the text zoom and the popup blocker outlive the run.

void MainFrame::loadBrowserPreferences() {
    // Only DWORD values count. A zoom at or past kZoomLevels is ignored and the current level
    // kept, and any nonzero blocker value means on.
    if (!m_setup.registry)
        return;
    auto number = [&](const char* name) -> std::optional<uint32_t> {
        auto value = m_setup.registry->queryValue(platform::RootKey::CurrentUser, kPreferencesKey, name);
        if (!value || value->type != platform::ValueType::Dword)
            return std::nullopt;
        return value->dword;
    };
    if (auto zoom = number(kZoomValue); zoom && *zoom < static_cast<uint32_t>(kZoomLevels))
        m_zoomLevel = static_cast<int>(*zoom);
    if (auto blocker = number(kPopupBlockerValue))
        m_popupBlocker = *blocker != 0;
}

void MainFrame::setZoomLevel(int level) {
    // Out-of-range levels are pulled to the ends: -1 becomes 0, and anything past the last level
    // becomes kZoomLevels - 1. The clamped level is what the page and the registry get.
    m_zoomLevel = std::clamp(level, 0, kZoomLevels - 1);
    if (m_content) {
        if (Status set =
                m_content->browser().ExecWB(BrowserCommandId::Zoom, ExecOption::DontPromptUser, m_zoomLevel);
            !set)
            platform::logLine("the text zoom was not set: " + set.error());
    }
    // The level is stored even when the page did not accept it, so the next run starts with the
    // level chosen here.
    if (!m_setup.registry)
        return;
    Status stored =
        m_setup.registry->setValue(platform::RootKey::CurrentUser, kPreferencesKey, kZoomValue,
                                   platform::RegistryValue::number(static_cast<uint32_t>(m_zoomLevel)));
    if (!stored)
        platform::logLine("the text zoom was not stored: " + stored.error());
}

void MainFrame::setPopupBlocker(bool on) {
    // The in-memory flag changes first, so the choice holds for this run even when the registry
    // write fails. It is stored as 1 or 0, which loadBrowserPreferences reads back as nonzero or
    // zero.
    m_popupBlocker = on;
    if (!m_setup.registry)
        return;
    Status stored =
        m_setup.registry->setValue(platform::RootKey::CurrentUser, kPreferencesKey, kPopupBlockerValue,
                                   platform::RegistryValue::number(on ? 1 : 0));
    if (!stored)
        platform::logLine("the popup blocker setting was not stored: " + stored.error());
}

// ---------------------------------------------------------------------------
// Private messages

void MainFrame::onBack(platform::Message&) {
    // m_canGoBack guards the call, so a button press with no history does nothing.
    // historyStepStarted runs before the control is asked to move.
    if (!m_content || !m_canGoBack)
        return;
    historyStepStarted();
    m_content->browser().GoBack();
}

void MainFrame::onForward(platform::Message&) {
    // Same order as onBack, guarded by m_canGoForward.
    if (!m_content || !m_canGoForward)
        return;
    historyStepStarted();
    m_content->browser().GoForward();
}

void MainFrame::onPrint(platform::Message&) {
    execPage(BrowserCommandId::Print, true);
}

void MainFrame::onGo(platform::Message&) {
    // takeEnteredText is handed straight to navigateTyped, which decides what the typed text
    // becomes.
    if (m_addressBar)
        navigateTyped(m_addressBar->takeEnteredText());
}

void MainFrame::onStop(platform::Message&) {
    if (m_content)
        m_content->browser().Stop();
    // The loading flag is cleared even without a content page, so pageForAdding stops reporting a
    // page still loading.
    m_navigating = false;
}

void MainFrame::onHome(platform::Message&) {
    navigateContent(homePage());
}

void MainFrame::onRefresh(platform::Message&) {
    if (m_content)
        m_content->browser().Refresh();
}

void MainFrame::onOpenLinkElement(platform::Message& m) {
    // The message's word is the index of the skin element that was pressed. An index with no
    // element is ignored.
    const int index = static_cast<int>(m.wparam);
    const SkinElement* e = layout().element(index);
    if (!e)
        return;
    LinkPages pages;
    pages.home = homePage();
    pages.site = m_setup.endpoints.siteAddress;
    // The community and calendar pages use the reporting base plus the stored path only when both
    // are set; otherwise they fall back to the named portal page. Base "B" and path "P" give "BP".
    const std::string reporting = m_setup.settings.text(field::kReportingBase);
    auto page = [&](int fieldNumber, const char* fallback) {
        const std::string path = m_setup.settings.text(fieldNumber);
        return !reporting.empty() && !path.empty() ? reporting + path : portalPage(fallback);
    };
    pages.community = page(field::kCommunityPath, "community.htm");
    pages.calendar = page(field::kCalendarPath, "calendar.htm");
    const std::string url = linkElementAddress(e->target, pages);
    switch (e->kind) {
    case ElementKind::SidePaneLink:
        // A side-pane link sets the pane's title and panel index before opening, and the element's
        // extra1 is the pane width it asks for.
        m_sidePaneTitle = e->label;
        setSidePanelIndex(e->identifier);
        openInSidePane(url, e->extra1);
        break;
    case ElementKind::BillboardLink:
        // A billboard link goes to the billboard only when the skin shows one; otherwise it falls
        // through and opens in the content page like any other link.
        if (m_billboard && m_skin->settings().showBillboard) {
            m_billboard->browser().Navigate(url);
            break;
        }
        [[fallthrough]];
    default:
        if (m_content) {
            if (Status opened = m_content->browser().Navigate2(url); !opened)
                platform::logLine("a link element's address did not open: " + opened.error());
        }
        break;
    }
}

void MainFrame::openInSidePane(const std::string& url, int width) {
    // The side pane is used only in the primary launch mode and only when it exists; otherwise the
    // address opens in the content page.
    if (!m_side || m_setup.launchMode != LaunchMode::Primary)
        return navigateContent(url);
    // A width of 0 or less keeps the pane's current width.
    if (width > 0)
        setSidePanelWidth(width);
    if (const int bar = webSideBar(layout()); bar >= 0)
        openSidePanel(bar);
    if (Status opened = m_side->browser().Navigate2(url); !opened)
        platform::logLine("the side pane's address did not open: " + opened.error());
}

void MainFrame::onCloseSidePane(platform::Message&) {
    // After closing, the side browser returns to the panel's own page, so the next opening does
    // not show the last link.
    closeSidePanel();
    if (m_side)
        m_side->browser().Navigate(panelAddress(m_setup.endpoints.sidePanelPage));
}

void MainFrame::onToggleSidePane(platform::Message&) {
    // One button serves three cases in turn. An open side panel closes. Otherwise an open
    // favourites pane closes. Only when neither is open does the web bar open.
    if (m_sidePanel.isOpen()) {
        closeSidePanel();
        return;
    }
    if (dialogs().favouritesOpen()) {
        dialogs().closeFavourites();
        return;
    }
    if (const int bar = webSideBar(layout()); bar >= 0)
        openSidePanel(bar);
}

void MainFrame::onResizeSidePane(platform::Message& m) {
    // The message's word carries the new width in pixels; the children are laid out again at once
    // to make room.
    setSidePanelWidth(static_cast<int>(m.wparam));
    layoutChildren();
}

void MainFrame::onFavouritesPane(platform::Message& m) {
    // The word is the index of the favourites button, used to put that button back up when the
    // pane does not open. A second press while the pane is open closes it.
    const int index = static_cast<int>(m.wparam);
    FrameDialogs& d = dialogs();
    if (d.favouritesOpen()) {
        d.closeFavourites();
        return;
    }
    auto buttonUp = [&] {
        // The index is checked before the state is set, since messages built by
        // onlineFavouritesCommand pass the slot the model reports.
        if (layout().element(index))
            layout().setState(index, kButtonUp);
    };
    if (!d.hasStoredLogin() && !d.loggedIn()) {
        // A Register answer from sign-in leads straight to the account dialog, whose result then
        // decides. Anything but Done ends here with the button up.
        DialogResult signedIn = d.login();
        if (signedIn == DialogResult::Register)
            signedIn = d.account();
        if (signedIn != DialogResult::Done)
            return buttonUp();
    }
    // With a stored login the favourites pane signs in by itself.
    if (!d.openFavourites())
        buttonUp();
}

void MainFrame::onCustomiseToolbar(platform::Message&) {
    // The dialog gets the current bar and the skin's bar of the other orientation. When both are
    // the same bar, or there is no current bar, -1 is passed instead, so the dialog offers no
    // second bar.
    const int bar = m_toolbar.bar(layout());
    const ToolbarChoice other =
        m_toolbar.choice() == ToolbarChoice::Vertical ? ToolbarChoice::Horizontal : ToolbarChoice::Vertical;
    const int otherBar = bar >= 0 ? toolbarBar(layout(), other) : -1;
    if (dialogs().customiseToolbar(layout(), bar, otherBar == bar ? -1 : otherBar) == DialogResult::Done) {
        // The toolbar's buttons moved: the bar and what sits beside it are laid out anew at once.
        layout().markDirty();
        fitToolbar();
        invalidateAll();
        layoutChildren();
    }
    // The arrangement is stored whatever the user chose (unchanged after Cancel).
    if (m_toolbar.choice() != ToolbarChoice::None) {
        // A failed write is only logged; the arrangement already applied stays for this run.
        if (Status stored =
                m_setup.settings.writeField(field::kProfileToolbar, m_toolbar.arrangement(layout()));
            !stored.ok())
            platform::logLine("the toolbar arrangement was not stored: " + stored.error());
    }
}

void MainFrame::onRelayoutToolbar(platform::Message&) {
    fitToolbar();
    layoutChildren();
}

void MainFrame::onSwitchToolbar(platform::Message&) {
    // Only the primary launch may switch toolbars.
    if (m_setup.launchMode != LaunchMode::Primary)
        return;
    // The other of the skin's two toolbars, with the arrangement of its buttons kept.
    std::string arrangement = m_toolbar.arrangement(layout());
    // The arrangement's first character names the orientation, 'v' or 'h'; the rest, the button
    // order, is kept unchanged.
    if (arrangement.empty())
        return;
    arrangement[0] = arrangement[0] == 'v' ? 'h' : 'v';
    const int bar = m_toolbar.bar(layout());
    m_toolbar.reset();
    m_toolbar.applyArrangement(layout(), arrangement);
    // No bar, or the same bar as before, means the skin has no toolbar of the other orientation.
    // The letter is flipped back and applied again, so the toolbar comes back as it was.
    if (m_toolbar.bar(layout()) < 0 || m_toolbar.bar(layout()) == bar) {
        // The skin has only the one toolbar: it stays.
        arrangement[0] = arrangement[0] == 'v' ? 'h' : 'v';
        m_toolbar.reset();
        m_toolbar.applyArrangement(layout(), arrangement);
    }
    fitToolbar();
    invalidateAll();
    layoutChildren();
}

void MainFrame::onSearch(platform::Message&) {
    if (!m_searchField)
        return;
    // Spaces are trimmed before the lookup. When searchAddress gives no address, nothing is
    // opened.
    if (std::optional<std::string> address = searchPage(trimSpaces(m_searchField->text())))
        navigateContent(*address);
}

std::optional<std::string> MainFrame::searchPage(const std::string& text) const {
    // The stored search address is passed with the base address for searchAddress to build the
    // page from.
    return searchAddress(text, m_setup.settings.text(field::kSearchAddress), m_setup.endpoints.baseAddress);
}

std::optional<std::pair<std::string, std::string>> MainFrame::pageForAdding() {
    const std::string caption = m_setup.language.string(language_string::kNoticeCaption);
    // A page still loading with no title yet is refused with a notice. Once any title has arrived,
    // adding goes ahead even while loading.
    if (m_navigating && m_pageTitle.empty()) {
        m_services.messageBox.show(id(), m_setup.language.string(language_string::kPageStillLoading), caption,
                                   MessageBoxButtons::Ok, MessageBoxIcon::Information);
        return std::nullopt;
    }
    // The title falls back to the control's location name, and the address to the pending address
    // and then the control's current URL.
    std::string title = m_pageTitle;
    if (title.empty() && m_content)
        title = m_content->browser().LocationName();
    std::string address = m_pendingAddress;
    if (address.empty() && m_content)
        address = m_content->browser().LocationURL();
    // Local pages are refused with a notice and nothing is returned.
    if (isLocalAddress(address)) {
        m_services.messageBox.show(id(), m_setup.language.string(language_string::kLocalPageNotAdded),
                                   caption, MessageBoxButtons::Ok, MessageBoxIcon::Information);
        return std::nullopt;
    }
    // Titles are cut to 40 bytes, so a multibyte character at the cut may be split.
    if (title.size() > 40)
        title.resize(40);
    return std::pair{address, title};
}

void MainFrame::onAddFavourite(platform::Message&) {
    // Adding needs an account, so sign-in comes first; if it ends in anything but Done, nothing is
    // added.
    if (!dialogs().loggedIn()) {
        // Adding needs an account: the sign-in comes first.
        if (dialogs().login() != DialogResult::Done)
            return;
    }
    if (auto page = pageForAdding())
        dialogs().addFavourite(page->first, page->second);
}

void MainFrame::onOpenAddress(platform::Message& m) {
    // The address travels as a string payload; a null or empty one is ignored.
    const std::string* url = m.payloadAs<std::string>();
    if (!url || url->empty())
        return;
    // Word 1 asks for a new window: the popup frames open it when the setup has them, else the
    // dialogs do.
    if (m.wparam == 1) {
        if (!m_setup.popups) {
            dialogs().openWindow(*url);
            return;
        }
        PopupFrame::Options options;
        options.address = *url;
        m_setup.popups->open(std::move(options));
        return;
    }
    if (!m_content)
        return;
    // The current load is stopped and the loading flag cleared before the new address, so the old
    // page's state does not carry over.
    m_content->browser().Stop();
    m_navigating = false;
    m_content->browser().Navigate(*url);
}

void MainFrame::onSignOutAndRestart(platform::Message&) {
    exitProgram(true);
}

void MainFrame::onWebMail(platform::Message& m) {
    // Asked for by the program (word 0, no button) while it runs minimised:
    // the web mail opens minimised as well.
    const bool minimised = m.wparam == 0 && m_services.window.isMinimised();
    if (m_setup.webMail)
        m_setup.webMail->open(minimised);
    else
        dialogs().webMail(minimised);
}

void MainFrame::onMailState(platform::Message& m) {
    const int state = static_cast<int>(m.wparam);
    m_mailState = state;
    // Negative states show as 0 on the indicator, while m_mailState keeps the raw value. Only the
    // mail slot's rectangle is repainted, and only when the skin has that slot.
    m_mailIndicator = state > 0 ? state : 0;
    const int mail = layout().model().slot(WellKnownSlot::Mail);
    if (mail >= 0)
        m_services.window.invalidate(layout().elementRect(mail));
}

void MainFrame::onNotificationCount(platform::Message& m) {
    const int count = static_cast<int>(m.wparam);
    // Same rule as the mail indicator: counts below 1 show as 0, and only the messenger slot is
    // repainted.
    m_messengerIndicator = count > 0 ? count : 0;
    const int messenger = layout().model().slot(WellKnownSlot::Messenger);
    if (messenger >= 0)
        m_services.window.invalidate(layout().elementRect(messenger));
}

void MainFrame::paintIndicators(platform::Canvas& canvas) {
    // Both indicators are drawn with the skin's mask colour. The slot lookup is passed as it is,
    // so paintIndicator meets a -1 slot when the skin lacks one.
    const auto mask = m_skin->settings().colour(SkinColourString::Mask);
    paintIndicator(layout(), canvas, layout().model().slot(WellKnownSlot::Mail), m_mailIndicator, mask);
    paintIndicator(layout(), canvas, layout().model().slot(WellKnownSlot::Messenger), m_messengerIndicator,
                   mask);
}

void MainFrame::onMessenger(platform::Message&) {
    dialogs().messenger(0);
}

void MainFrame::onVoicePage(platform::Message&) {
    voiceCommand();
}

void MainFrame::onHelpPage(platform::Message&) {
    helpCommand();
}

void MainFrame::onSharePage(platform::Message&) {
    // A portal page's window.external.AddFavorite stored what it wants added.
    if (!m_setup.external || m_setup.external->favouriteUrl().empty())
        return;
    // The URL and title are read from the external object, which kept what the portal page asked
    // for.
    const std::string& url = m_setup.external->favouriteUrl();
    const std::string& title = m_setup.external->favouriteTitle();
    // Signed in, the page becomes an online favourite.
    if (dialogs().loggedIn())
        return dialogs().addFavourite(url, title);
    // Signed out, the page is shared through the portal under the account's id.
    if (!m_setup.portal)
        return dialogs().notAvailable();
    // The PageShare is built on first use and kept, and it posts its answers to this frame's id.
    if (!m_pageShare)
        m_pageShare = std::make_unique<PageShare>(
            PageShare::Services{*m_setup.portal, loop(), m_services.messageBox, m_setup.language},
            m_setup.endpoints.servletPath, id());
    // A false return is logged as a share still under way from an earlier request; this page is
    // then not sent.
    if (!m_pageShare->share(dialogs().accountUserId(), title, url))
        platform::logLine("a page to share arrived while the last one was still on its way: not sent");
}

void MainFrame::onHistory(platform::Message&) {
    dialogs().history();
}

void MainFrame::onMailProgram(platform::Message&) {
    startMailProgram();
}

void MainFrame::onNewMail(platform::Message&) {
    newMailCommand();
}

void MainFrame::onSendPage(platform::Message&) {
    sendPageCommand();
}

void MainFrame::onSwitchLanguage(platform::Message& m) {
    // The message id itself selects the language switch; an id with no switch does nothing.
    if (const LanguageSwitch* choice = languageSwitchForMessage(m.id))
        switchLanguage(*choice);
}

void MainFrame::onRefreshFavourites(platform::Message&) {
    dialogs().refreshFavourites();
}

void MainFrame::onSignOut(platform::Message&) {
    signOutCommand();
}

// ---------------------------------------------------------------------------
// Language and skin

void MainFrame::switchLanguage(const LanguageSwitch& choice) {
    // The language choice is stored before anything is tried, so the next start uses it even when
    // loading fails now.
    const std::filesystem::path folder = m_setup.programFolder;
    if (Status saved = m_setup.settings.writeField(field::kLanguageFile, choice.languageFile); !saved)
        platform::logLine("the language choice was not stored: " + saved.error());
    std::error_code ec;
    // The error_code form keeps the file test from throwing; any error counts as the file not
    // being there.
    const bool languageHere = std::filesystem::is_regular_file(folder / choice.languageFile, ec);
    if (languageHere && m_setup.loadLanguage && m_setup.loadLanguage(choice.languageFile)) {
        // The texts the frame shows itself follow at once; the menus read the package each time.
        invalidateAll();
    } else {
        // The file is absent or did not load. Offline, the user is told to go online. The
        // language's link opens in the content page in every case, whether online or not.
        if (!isOnline())
            m_services.messageBox.show(id(), kLanguageMissingText, "Error", MessageBoxButtons::Ok,
                                       MessageBoxIcon::Information);
        navigateContent(choice.languageLink);
    }

    // The skin half runs whatever happened to the language: it is stored, the side panel is
    // closed, and the skin file is applied if it sits in the skin folder.
    if (Status saved = m_setup.settings.writeField(field::kProfileSkin, choice.skinFile); !saved)
        platform::logLine("the skin choice was not stored: " + saved.error());
    if (m_sidePanel.isOpen())
        closeSidePanel();
    if (std::filesystem::is_regular_file(folder / "skin" / choice.skinFile, ec)) {
        applySkinFile(choice.skinFile);
        return;
    }
    // With no skin file, the offline notice and the skin link follow the same rule as for the
    // language.
    if (!isOnline())
        m_services.messageBox.show(id(), m_setup.language.string(language_string::kSkinMissing), "Note",
                                   MessageBoxButtons::Ok, MessageBoxIcon::Information);
    navigateContent(choice.skinLink);
}

bool MainFrame::applySkinFile(const std::string& file) {
    const std::filesystem::path path = std::filesystem::path(m_setup.programFolder) / "skin" / file;
    // The package is replaced for the current launch mode. On failure the error text is shown and
    // the skin shown so far stays.
    Result<SkinPackage*> loaded = SkinPackage::replace(path, m_setup.launchMode);
    if (!loaded) {
        // The skin shown so far stays.
        m_services.messageBox.show(id(), loaded.error(), "Error", MessageBoxButtons::Ok,
                                   MessageBoxIcon::Information);
        return false;
    }
    // setSkin must come before applySkin, so the layout is built from the new package. The popup
    // frames switch only after that.
    setSkin(**loaded);
    applySkin();
    // The popup frames drew with the package just replaced.
    if (m_setup.popups)
        m_setup.popups->useSkin(**loaded);
    return true;
}

void MainFrame::onSkinDownload(platform::Message&) {
    // The download name becomes a file name; an empty one means there is nothing to fetch.
    const std::string file = downloadFileName(m_skinDownloadName);
    if (file.empty())
        return;
    // Only a completed download is used; a cancelled or failed one leaves the current skin.
    if (dialogs().downloadSkin(file) != DialogResult::Done)
        return;
    useSkin(file);
}

void MainFrame::onLanguageDownload(platform::Message&) {
    // Same steps as onSkinDownload, for the language package.
    const std::string file = downloadFileName(m_languageDownloadName);
    if (file.empty())
        return;
    if (dialogs().downloadLanguage(file) != DialogResult::Done)
        return;
    useLanguage(file);
}

void MainFrame::keepPackageChoice(int settingsField, const std::string& file) {
    // A failed write is only logged. The side panel closes because its contents follow the old
    // skin or language.
    if (Status saved = m_setup.settings.writeField(settingsField, file); !saved)
        platform::logLine("the choice of " + file + " was not stored: " + saved.error());
    if (m_sidePanel.isOpen())
        closeSidePanel();
}

void MainFrame::useSkin(const std::string& file) {
    // The choice is stored before it is applied, so it stays stored even when applySkinFile fails
    // and keeps the old skin.
    keepPackageChoice(field::kProfileSkin, file);
    applySkinFile(file);
}

void MainFrame::useLanguage(const std::string& file) {
    keepPackageChoice(field::kLanguageFile, file);
    // If no loader is set up or loading fails, only the stored choice changes, and it takes effect
    // on the next start.
    if (!m_setup.loadLanguage || !m_setup.loadLanguage(file))
        return;
    // The frame's own texts and the menus follow at once, and so does every window opened from
    // now on; pages and windows already open keep their language until the program starts again.
    invalidateAll();
    const std::string offer = m_setup.language.string(language_string::kLanguageRestartOffer);
    // The restart offer appears only when the language package has text for it. Yes restarts
    // through exitProgram(true).
    if (!offer.empty() && m_services.messageBox.show(
                              id(), offer, m_setup.language.string(language_string::kNoticeCaption),
                              MessageBoxButtons::YesNo, MessageBoxIcon::Question) == MessageBoxResult::Yes)
        exitProgram(true);
}

// ---------------------------------------------------------------------------
// Menu commands

const MainFrame::CommandEntry MainFrame::kCommandMap[] = {
    {kCutItem, &MainFrame::cutCommand},
    {kCopyItem, &MainFrame::copyCommand},
    {kPasteItem, &MainFrame::pasteCommand},
    {kSelectAllItem, &MainFrame::selectAllCommand},
    {kFindItem, &MainFrame::findCommand},
    {kViewSourceItem, &MainFrame::viewSourceCommand},
    {kInternetOptionsItem, &MainFrame::internetOptionsCommand},
    {kSaveAsItem, &MainFrame::saveAsCommand},
    {kPrintItem, &MainFrame::printCommand},
    {kNewMessageItem, &MainFrame::newMailCommand},
    {kSendPageItem, &MainFrame::sendPageCommand},
    {kMailProgramItem, &MainFrame::mailProgramCommand},
    {kHistoryItem, &MainFrame::historyCommand},
    {kHelpItem, &MainFrame::helpCommand},
    {kVoiceItem, &MainFrame::voiceCommand},
    {kLanguageHelpItem, &MainFrame::languageHelpCommand},
    {kTranslateItem, &MainFrame::translateCommand},
    {kNewWindowItem, &MainFrame::newWindowCommand},
    {kOpenFileItem, &MainFrame::openFileCommand},
    {kAddBookmarkItem, &MainFrame::addBookmarkCommand},
    {kOrganiseBookmarksItem, &MainFrame::organiseBookmarksCommand},
    {kHomePageItem, &MainFrame::homePageCommand},
    {kSmallLayoutItem, &MainFrame::smallLayoutCommand},
    {kLargeLayoutItem, &MainFrame::largeLayoutCommand},
    {kBlockPopupsItem, &MainFrame::blockPopupsCommand},
    {kAllowPopupsItem, &MainFrame::allowPopupsCommand},
    {kOnlineFavouritesItem, &MainFrame::onlineFavouritesCommand},
    {kAddOnlineFavouriteItem, &MainFrame::addOnlineFavouriteCommand},
    {kSkinChooserItem, &MainFrame::skinChooserCommand},
    {kLanguageChooserItem, &MainFrame::languageChooserCommand},
    {kSkinGalleryItem, &MainFrame::skinGalleryCommand},
    {kLanguageGalleryItem, &MainFrame::languageGalleryCommand},
    {kSignInItem, &MainFrame::signInCommand},
    {kAccountItem, &MainFrame::accountCommand},
    {kSignOutItem, &MainFrame::signOutCommand},
    {kSignOutItem2, &MainFrame::signOutCommand},
    {kRestartItem, &MainFrame::restartCommand},
    {kRestartItem2, &MainFrame::restartCommand},
    {kExitItem, &MainFrame::exitCommand},
    {kWebMailItem, &MainFrame::webMailCommand},
    {kWebMailComposeItem, &MainFrame::webMailComposeCommand},
    {kDefaultBrowserItem, &MainFrame::defaultBrowserCommand},
    {kNoActionItem, &MainFrame::noActionCommand},
    {kSignInRegisterItem, &MainFrame::signInRegisterCommand},
    {kSkinListItem, &MainFrame::skinListCommand},
    {kAddressSelectionItem, &MainFrame::addressSelectionCommand},
};

// The word is the menu item id. The table is searched in order and the first match runs. Ids not
// in it go to the range commands, and any left over are only logged.
void MainFrame::onMenuCommand(platform::Message& m) {
    const uint32_t command = static_cast<uint32_t>(m.wparam);
    for (const CommandEntry& entry : kCommandMap) {
        if (entry.id == command) {
            (this->*entry.handler)();
            return;
        }
    }
    if (!runRangeCommand(command))
        platform::logLine("menu command " + std::to_string(command) + " has no action");
}

bool MainFrame::runRangeCommand(uint32_t command) {
    // Overflow items map one to one onto skin elements: kFirstOverflowCommand + 3 runs element 3.
    // Its command is posted with the index as the word and 1 as the second value, so the button
    // handler knows it came from the menu.
    if (command >= kFirstOverflowCommand && command <= kLastOverflowCommand) {
        // An overflow entry does what its button does, marked as coming from the menu.
        const int index = static_cast<int>(command - kFirstOverflowCommand);
        const SkinElement* e = layout().element(index);
        // An element with no command still counts as handled, so nothing is logged for it.
        if (e && e->command > 0)
            postToSelf(static_cast<platform::MessageId>(e->command), static_cast<uint64_t>(index), 1);
        return true;
    }
    if (command >= kFirstZoomItem && command <= kLastZoomItem) {
        // zoomLevelOfItem gives the level, and setZoomLevel still clamps and stores it.
        setZoomLevel(zoomLevelOfItem(command));
        return true;
    }
    if (const LanguageSwitch* choice = languageSwitchForItem(command)) {
        switchLanguage(*choice);
        return true;
    }
    if (command >= kFirstMessengerItem && command <= kLastMessengerItem) {
        // The messenger dialog is passed the item id itself, not an offset from the range's start.
        dialogs().messenger(static_cast<int>(command));
        return true;
    }
    if (command >= kFirstFavouriteItem && command <= kLastFavouriteItem) {
        // The favourites menu is filled by the online favourites.
        if (std::optional<std::string> address = dialogs().favouritesMenuAddress(command))
            navigateContent(*address);
        return true;
    }
    if (command >= kFirstSkinLinkItem && command <= kLastSkinLinkItem) {
        // The item id also names the skin string that holds the link. An empty URL is handled by
        // doing nothing.
        const SkinMenuLink link = parseSkinMenuLink(m_skin->loadString(static_cast<int>(command)));
        if (link.url.empty())
            return true;
        // Target 1 opens in the side pane when there is one, else in the content page. Target 3
        // opens only on a shown billboard. Every other target opens in the content page.
        if (link.target == 1 && m_side)
            openInSidePane(link.url, 0);
        else if (link.target == 3) {
            // The billboard only where the skin shows one; nothing otherwise.
            if (m_billboard && m_skin->settings().showBillboard)
                m_billboard->browser().Navigate(link.url);
        } else
            navigateContent(link.url);
        return true;
    }
    return false;
}

void MainFrame::cutCommand() {
    // The edit commands run without prompting; saveAsCommand and printCommand ask for the
    // control's dialog.
    execPage(BrowserCommandId::Cut, false);
}

void MainFrame::copyCommand() {
    execPage(BrowserCommandId::Copy, false);
}

void MainFrame::pasteCommand() {
    execPage(BrowserCommandId::Paste, false);
}

void MainFrame::selectAllCommand() {
    execPage(BrowserCommandId::SelectAll, false);
}

void MainFrame::viewSourceCommand() {
    if (m_content)
        m_content->browser().ViewSource();
}

void MainFrame::internetOptionsCommand() {
    // The dialog may have turned the popup blocker on or off: it acts from the next popup on.
    if (dialogs().preferences() == DialogResult::Done)
        loadBrowserPreferences();
}

void MainFrame::saveAsCommand() {
    execPage(BrowserCommandId::SaveAs, true);
}

void MainFrame::printCommand() {
    execPage(BrowserCommandId::Print, true);
}

void MainFrame::newMailCommand() {
    // Without a shell there is no way to start the mail program, and the user is told the command
    // is not available.
    if (!m_setup.shell)
        return dialogs().notAvailable();
    // An empty mailto: opens the mail program on a blank message. Any failure is shown by
    // shellFailed.
    shellFailed(m_setup.shell->composeMail("mailto:"));
}

void MainFrame::sendPageCommand() {
    if (!m_setup.shell)
        return dialogs().notAvailable();
    // The control's current URL is preferred; m_pageAddress is used only when there is no content
    // page.
    const std::string url = m_content ? m_content->browser().LocationURL() : m_pageAddress;
    shellFailed(m_setup.shell->composeMail(sendPageAddress(title(), url)));
}

void MainFrame::startMailProgram() {
    if (!m_setup.shell)
        return dialogs().notAvailable();
    // The mail program the registry names first, else the desktop's own.
    std::optional<std::string> command =
        m_setup.registry ? m_setup.registry->queryString(platform::RootKey::ClassesRoot, kMailCommandKey, "")
                         : std::nullopt;
    if (command && !command->empty()) {
        std::string program = *command;
        // A quoted command keeps the text inside the quotes. In "a b.exe" %1 the closing quote is
        // at index 8, so substr(1, 7) gives a b.exe. With no closing quote the rest of the string
        // is kept. An unquoted command is cut at the first space, so mail.exe %1 gives mail.exe.
        if (program.front() == '"')
            program = program.substr(1, program.find('"', 1) == std::string::npos ? std::string::npos
                                                                                  : program.find('"', 1) - 1);
        else
            program = program.substr(0, program.find(' '));
        if (!program.empty())
            return shellFailed(m_setup.shell->start(program, {}, {}));
    }
    // Reached when no program was found or nothing was left after trimming: the shell's own mail
    // handling opens on a blank message.
    shellFailed(m_setup.shell->composeMail("mailto:"));
}

void MainFrame::mailProgramCommand() {
    startMailProgram();
}

void MainFrame::historyCommand() {
    dialogs().history();
}

std::string MainFrame::helpPage() const {
    // A configured maintenance page replaces the portal help page. Either way the language name
    // follows a "?".
    std::string page = m_setup.settings.text(field::kMaintenancePageH);
    if (page.empty())
        page = portalPage("help.htm");
    return page + "?" + languageName();
}

void MainFrame::helpCommand() {
    navigateContent(helpPage());
}

std::string MainFrame::voicePage() const {
    // The default voice page already has a query, so the language is added with "&l=". A
    // configured page is expected to carry a query of its own.
    std::string page = m_setup.settings.text(field::kLanguagePage);
    if (page.empty())
        page = portalPage("voice.htm?v=1");
    return page + "&l=" + languageName();
}

void MainFrame::voiceCommand() {
    navigateContent(voicePage());
}

void MainFrame::languageHelpCommand() {
    navigateContent(portalPage("langhelp.htm") + "?" + languageName());
}

void MainFrame::translateCommand() {
    // The page's address is added after the translate page exactly as it stands, with no escaping.
    const std::string url = m_content ? m_content->browser().LocationURL() : m_pageAddress;
    navigateContent(m_setup.endpoints.translatePage + url);
}

void MainFrame::newWindowCommand() {
    // Restricted browsing turns the command into nothing, and menuContext reports the same setting
    // to the menu.
    if (m_setup.settings.isSet(field::kRestrictedBrowsing))
        return;
    if (!m_setup.shell)
        return dialogs().notAvailable();
    const std::filesystem::path folder = m_setup.programFolder;
    const std::string url = m_content ? m_content->browser().LocationURL() : m_pageAddress;
    // The new process gets "-u" with the current page, or the home page when there is none. It
    // starts in the program folder.
    std::vector<std::string> arguments{"-u", url.empty() ? homePage() : url};
    shellFailed(m_setup.shell->start(folder / kProgramFile, arguments, folder));
}

void MainFrame::openFileCommand() {
    if (!m_setup.shell)
        return dialogs().notAvailable();
    std::optional<std::filesystem::path> file =
        m_setup.shell->chooseFileToOpen(window(), m_setup.language.string(language_string::kOpenFileFilter));
    // A cancelled choice, or no content page to show the file, does nothing.
    if (!file || !m_content)
        return;
    if (Status opened = m_content->browser().Navigate2("file://" + file->string()); !opened)
        platform::logLine("the chosen file did not open: " + opened.error());
}

void MainFrame::addBookmarkCommand() {
    if (!m_setup.shell)
        return dialogs().notAvailable();
    const std::string url = m_content ? m_content->browser().LocationURL() : m_pageAddress;
    if (url.empty())
        return;
    // The shown title, or the control's location name when the title is empty, names the shortcut
    // file.
    std::string title = m_pageTitle.empty() && m_content ? m_content->browser().LocationName() : m_pageTitle;
    const std::filesystem::path folder = m_setup.shell->favouritesFolder();
    std::error_code ec;
    // The favourites folder is created if needed; errors here surface only when the file write
    // fails.
    std::filesystem::create_directories(folder, ec);
    // A shortcut of the same name is kept: the new one gets a number.
    std::filesystem::path file = folder / shortcutFileName(title);
    // An existing shortcut of the same name is kept: "Page.url" leads to "Page (2).url", then
    // "Page (3).url", trying numbers up to 999.
    for (int n = 2; std::filesystem::exists(file, ec) && n < 1000; ++n)
        file = folder / (std::filesystem::path(shortcutFileName(title)).stem().string() + " (" +
                         std::to_string(n) + ").url");
    // The shortcut is written under a ".part" name and renamed when complete, so a failed write
    // never leaves a half-written file under the shortcut's name.
    const std::filesystem::path partial = file.string() + ".part";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out << internetShortcut(url);
        out.flush();
        if (!out) {
            std::filesystem::remove(partial, ec);
            return shellFailed(Error{"The shortcut " + file.string() + " could not be written."});
        }
    }
    std::filesystem::rename(partial, file, ec);
    // A failed rename removes the partial file and reports through the same message as a failed
    // write.
    if (ec) {
        std::filesystem::remove(partial, ec);
        shellFailed(Error{"The shortcut " + file.string() + " could not be written."});
    }
}

void MainFrame::organiseBookmarksCommand() {
    if (!m_setup.shell)
        return dialogs().notAvailable();
    // The folder is created first, so the shell has something to open even before the first
    // bookmark.
    const std::filesystem::path folder = m_setup.shell->favouritesFolder();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    shellFailed(m_setup.shell->openAddress("file://" + folder.string()));
}

void MainFrame::homePageCommand() {
    dialogs().homePage();
}

void MainFrame::changeTextSize(TextSize size) {
    // Asking for the size already in use does nothing. Small is refused when the skin has no small
    // layout.
    if (m_textSize == size)
        return;
    if (size == TextSize::Small && !m_skin->settings().hasSmallLayout)
        return;
    if (m_sidePanel.isOpen())
        closeSidePanel();
    m_textSize = size;
    // The lock is held only around applySkin, and released afterwards.
    setTextSizeLock(true);
    applySkin();
    setTextSizeLock(false);
    // The billboard shows only in the large layout and only when the skin shows one.
    if (m_billboard)
        m_billboard->setVisible(size == TextSize::Large && m_skin->settings().showBillboard);
}

void MainFrame::smallLayoutCommand() {
    changeTextSize(TextSize::Small);
}

void MainFrame::largeLayoutCommand() {
    changeTextSize(TextSize::Large);
}

void MainFrame::onlineFavouritesCommand() {
    // A pane message is built with the favourites slot as its word, so the menu acts like the skin
    // button and resets that button's state when the pane does not open.
    platform::Message m{kFavouritesPane,
                        static_cast<uint64_t>(layout().model().slot(WellKnownSlot::Favourites)), 0, nullptr};
    onFavouritesPane(m);
}

void MainFrame::addOnlineFavouriteCommand() {
    // Runs the same path as the skin's add button, sign-in included.
    platform::Message m{kAddFavourite, 0, 0, nullptr};
    onAddFavourite(m);
}

void MainFrame::skinChooserCommand() {
    const FrameDialogs::PackageChoice choice = dialogs().skinChooser();
    // "Get more" opens the gallery instead of applying anything. Otherwise only Done with a file
    // name applies the choice.
    if (choice.getMore)
        skinGalleryCommand();
    else if (choice.result == DialogResult::Done && !choice.file.empty())
        useSkin(choice.file);
}

void MainFrame::languageChooserCommand() {
    const FrameDialogs::PackageChoice choice = dialogs().languageChooser();
    if (choice.getMore)
        languageGalleryCommand();
    else if (choice.result == DialogResult::Done && !choice.file.empty())
        useLanguage(choice.file);
}

void MainFrame::skinGalleryCommand() {
    // panelQuery adds the settings the gallery page reads to the page's address.
    navigateContent(m_setup.endpoints.skinGalleryPage + panelQuery(m_setup.settings));
}

void MainFrame::languageGalleryCommand() {
    navigateContent(m_setup.endpoints.languageGalleryPage + panelQuery(m_setup.settings));
}

void MainFrame::signInCommand() {
    // A closed favourites pane has nothing to refresh: it loads the new account's tree when opened.
    if (dialogs().login() == DialogResult::Done && dialogs().favouritesOpen())
        dialogs().refreshFavourites();
}

void MainFrame::accountCommand() {
    dialogs().account();
}

void MainFrame::signOutCommand() {
    // The favourites pane is closed as well, since its tree belongs to the account just signed
    // out, and the children are laid out to reclaim its room.
    dialogs().signOut();
    dialogs().closeFavourites();
    layoutChildren();
}

void MainFrame::signInRegisterCommand() {
    // Register leads on to the account dialog. Only Unavailable leaves things as they are; any
    // other ending, Cancel included, closes the favourites pane and lays out again.
    DialogResult result = dialogs().login();
    if (result == DialogResult::Register)
        result = dialogs().account();
    if (result == DialogResult::Unavailable)
        return;
    dialogs().closeFavourites();
    layoutChildren();
}

void MainFrame::webMailCommand() {
    // Without a web mail window the dialogs' web mail opens, never minimised from the menu.
    if (m_setup.webMail)
        m_setup.webMail->open();
    else
        dialogs().webMail(false);
}

void MainFrame::webMailComposeCommand() {
    // Without a web mail window this opens one; the user then chooses the command again.
    if (m_setup.webMail)
        m_setup.webMail->compose();
    else
        dialogs().webMail(false);
}

void MainFrame::defaultBrowserCommand() {
    dialogs().makeDefaultBrowser();
}

void MainFrame::skinListCommand() {
    skinChooserCommand();
}

void MainFrame::addressSelectionCommand() {
    // No address combo means the shortcut and menu item do nothing.
    if (m_addressCombo)
        m_addressCombo->focus();
}

// ---------------------------------------------------------------------------
// Menu state

MenuContext MainFrame::menuContext() const {
    // Gathers everything the enable and check rules read, so applyMenuState needs no access to the
    // frame.
    MenuContext c;
    c.address = m_pageAddress;
    c.textSize = m_textSize;
    c.hasSmallLayout = m_skin->settings().hasSmallLayout;
    // The zoom is asked only of a created control. Only a successful query sets c.zoomLevel; the
    // stored level is merely where level starts.
    if (m_content && m_content->browser().created()) {
        int level = m_zoomLevel;
        // The check mark follows the zoom the page really shows.
        if (m_content->browser().ExecWB(BrowserCommandId::Zoom, ExecOption::DontPromptUser, std::nullopt,
                                        &level))
            c.zoomLevel = level;
    }
    c.popupBlocker = m_popupBlocker;
    // dialogs() may build the notice dialogs on first use, which is why it is called through a
    // non-const this.
    FrameDialogs& d = const_cast<MainFrame*>(this)->dialogs();
    c.loggedIn = d.loggedIn();
    c.restrictedBrowsing = m_setup.settings.isSet(field::kRestrictedBrowsing);
    // Without a callback for the language in use, the stored language's stem plus ".dll" is
    // compared against the menu's language entries.
    c.languageFile = m_setup.languageInUse ? m_setup.languageInUse() : languageName() + ".dll";
    c.online = isOnline();
    c.skinDownloadsAvailable = d.skinDownloadsAvailable();
    c.isDefaultBrowser = d.isDefaultBrowser();
    return c;
}

std::vector<platform::MenuEntry> MainFrame::menuAsShown(int menuNumber) {
    // No menu source, or a template that fails to load, yields an empty menu.
    if (!m_setup.languageMenu)
        return {};
    Result<MenuTemplate> menu = m_setup.languageMenu(menuNumber);
    if (!menu)
        return {};
    // The enable and check state is applied before the online favourites are added, so those items
    // are not passed through applyMenuState.
    std::vector<platform::MenuEntry> entries = menuEntries(*menu);
    applyMenuState(entries, menuContext());
    addFavouritesMenu(entries, dialogs().favouritesMenu());
    return entries;
}

// ---------------------------------------------------------------------------
// Find bar

void MainFrame::openFindBar() {
    // The find bar works only on a content page.
    if (!m_content)
        return;
    // The edit field is made on first use and kept hidden between uses. A failed creation leaves
    // the bar closed.
    if (!m_findField) {
        std::unique_ptr<platform::EditField> field = m_services.controls.createEditField({.border = true});
        if (!field)
            return;
        field->setFont(m_frameFont);
        // Enter in the field searches forward; runShortcut handles Shift+Enter for backward.
        field->setOnEnter([this] { findNext(true); });
        window().addChild(*field);
        m_findField = std::move(field);
    }
    m_findOpen = true;
    m_findField->setVisible(true);
    // The layout runs before focus, so the field has its place under the page when it takes the
    // keys.
    layoutChildren();
    m_findField->focus();
    setStatusText(m_setup.language.string(language_string::kFindPrompt));
}

void MainFrame::closeFindBar() {
    if (!m_findOpen)
        return;
    m_findOpen = false;
    // The text is cleared so a late findResult cannot show an old search, and the control ends its
    // highlight.
    m_findText.clear();
    if (m_findField)
        m_findField->setVisible(false);
    if (m_content)
        m_content->browser().EndFind();
    setStatusText({});
    layoutChildren();
}

void MainFrame::findNext(bool forward) {
    if (!m_findField || !m_content)
        return;
    // The field's text is read on every search, so edits take effect with the next press.
    m_findText = m_findField->text();
    // An empty text ends the search instead of searching for nothing.
    if (m_findText.empty()) {
        m_content->browser().EndFind();
        return;
    }
    m_content->browser().Find(m_findText, forward);
}

void MainFrame::findResult(unsigned matches) {
    // Results arriving after the bar closed are dropped.
    if (!m_findOpen)
        return;
    // A nonzero count fills the matches text with the search and its count; zero uses the
    // not-found text.
    setStatusText(matches
                      ? fillText(m_setup.language.string(language_string::kFindMatches), m_findText, matches)
                      : fillText(m_setup.language.string(language_string::kFindNotFound), m_findText, 0));
}

void MainFrame::layoutFindBar() {
    // Reads the content's bounds as they are now and takes the bar's strip from their bottom, so
    // it must run after the content has been placed.
    if (!m_findOpen || !m_findField || !m_content)
        return;
    Rect content = m_content->bounds();
    m_findField->setBounds(placeFindBar(content));
    m_content->setBounds(content);
}

// ---------------------------------------------------------------------------
// Shortcut keys

bool MainFrame::runShortcut(const platform::KeyEvent& k) {
    using platform::Modifier::Alt;
    using platform::Modifier::Control;
    using platform::Modifier::Shift;
    // Only Alt, Control and Shift count, so other modifier bits such as lock states do not stop a
    // shortcut from matching.
    const unsigned mods = k.modifiers & (Alt | Control | Shift);
    const unsigned sym = lower(k.key);
    // post sends a private message with word 0. command sends a menu command whose word is the
    // item id, which onMenuCommand reads.
    auto post = [&](platform::MessageId message) {
        postToSelf(message, 0);
    };
    auto command = [&](uint32_t item) {
        postToSelf(kMenuCommand, item);
    };

    // Keys typed in the find field are checked first, so Escape there closes the bar and Enter
    // searches instead of reaching the page shortcuts.
    if (m_findOpen && m_findField && m_findField->hasFocus()) {
        if (k.key == key::Escape && mods == 0) {
            closeFindBar();
            return true;
        }
        // Shift is the only modifier allowed with Enter; it makes the search go backward.
        if ((k.key == key::Return || k.key == key::KeypadEnter) && (mods & ~Shift) == 0) {
            findNext(!(mods & Shift));
            return true;
        }
    }
    // F3 repeats the search only while the bar is open; Shift+F3 goes backward.
    if (k.key == key::F3 && (mods & ~Shift) == 0 && m_findOpen) {
        findNext(!(mods & Shift));
        return true;
    }
    // Alt alone takes only Left, Right and Home; any other Alt key is left unhandled.
    if (mods == Alt) {
        switch (k.key) {
        case key::Left:
            post(kBack);
            return true;
        case key::Right:
            post(kForward);
            return true;
        case key::Home:
            post(kHome);
            return true;
        default:
            return false;
        }
    }
    if (mods == 0 && k.key == key::F5) {
        post(kRefresh);
        return true;
    }
    // Escape closes an open find bar first and only otherwise stops the page.
    if (mods == 0 && k.key == key::Escape) {
        if (m_findOpen) {
            closeFindBar();
            return true;
        }
        post(kStop);
        return true;
    }
    // Control with or without Shift, but never with Alt. sym is folded to lower case, so
    // Ctrl+Shift+R still refreshes.
    if ((mods & Control) && !(mods & Alt)) {
        switch (sym) {
        case 'r':
            post(kRefresh);
            return true;
        case 'l':
            addressSelectionCommand();
            return true;
        case 'p':
            post(kPrint);
            return true;
        case 'f':
            openFindBar();
            return true;
        case 'n':
            command(kNewWindowItem);
            return true;
        // '=' sits on the same key as '+' and the keypad keys count too, so zoom-in works with or
        // without Shift. Each step goes through setZoomLevel's clamp.
        case key::Plus:
        case key::Equal:
        case key::KeypadAdd:
            setZoomLevel(m_zoomLevel + 1);
            return true;
        case key::Minus:
        case key::KeypadSubtract:
            setZoomLevel(m_zoomLevel - 1);
            return true;
        case '0':
            // Control+0 returns to the normal level rather than to level 0.
            setZoomLevel(kNormalZoomLevel);
            return true;
        default:
            return false;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------
// Exit

void MainFrame::exitProgram(bool restart) {
    // The restart flag is set only when asked and when the setup gave one to set. The find bar is
    // closed before the frame itself closes.
    if (restart && m_setup.restart)
        *m_setup.restart = true;
    closeFindBar();
    close();
}

} // namespace tolva
