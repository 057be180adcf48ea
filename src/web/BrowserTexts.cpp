/*
 * Supplies the browser's own texts and fills their placeholders. browserText asks the language
 * package first and falls back to a built-in English table, so texts that a package lacks still
 * show. fillText puts up to two arguments into a pattern such as "%1 of %2".
 */
#include "web/BrowserTexts.h"

#include "ids/LanguageResources.h"

#include <array>
#include <utility>

namespace tolva {

namespace {

struct EnglishText {
    int id;
    const char* text;
};

// The ids run from 9100 to 9141 and then jump to 9160. An id in that gap, or outside the table,
// finds no English text.
constexpr std::array<EnglishText, 43> kEnglish = {{
    {9100, "The page could not be opened"},
    {9101, "The server's name could not be found. Check the address for typing mistakes."},
    {9102, "The server refused the connection. It may be down, or the address may name the wrong port."},
    {9103, "The server took too long to answer."},
    {9104, "The connection was broken before the page arrived."},
    {9105, "The server keeps sending the browser to other addresses without end."},
    {9106, "The server answered with error %1 and sent no page."},
    {9107, "The page could not be loaded:"},
    {9108, "Try again"},
    {9109, "Address"},
    {9110, "This site's certificate cannot be trusted"},
    {9111, "The certificate has expired."},
    {9112, "The certificate is not valid yet."},
    {9113, "The certificate was not issued by an authority this computer trusts."},
    {9114, "The certificate belongs to another site."},
    {9115, "The certificate has been revoked."},
    {9116, "The certificate uses an insecure algorithm."},
    {9117, "The certificate has a problem."},
    {9118, "Continue to this site"},
    {9119, "Subject"},
    {9120, "Issuer"},
    {9121, "Valid from"},
    {9122, "Valid until"},
    {9123, "SHA-256 fingerprint"},
    {9124, "Site"},
    {9125, "This page stopped"},
    {9126, "The process that showed this page ended. Other pages are not affected."},
    {9127, "Reload"},
    {9128, "This site's certificate has problems you chose to accept: the connection is not secure."},
    {9129, "Someone may be pretending to be this site. Continue only if you know why its certificate fails."},
    {9130, "Downloads"},
    {9131, "Cancel"},
    {9132, "Open folder"},
    {9133, "Clear finished"},
    {9134, "%1 of %2"},
    {9135, "%1/s"},
    {9136, "%1 left"},
    {9137, "Done"},
    {9138, "Failed: %1"},
    {9139, "Cancelled"},
    {9140,
     "Downloads are still running. Closing now stops them and deletes their unfinished files. Close anyway?"},
    {9141, "Save file"},
    {9160, "A popup window was blocked."},
}};
// Only the table's two ends are checked against the named constants, so a renumbered first or last
// id stops the build; rows in between are not checked.
static_assert(kEnglish.front().id == browser_text::kProblemTitle &&
              kEnglish.back().id == browser_text::kPopupBlocked);

} // namespace

std::string browserText(const platform::LanguageStrings& language, int id) {
    // An empty string from the package counts as missing, so the English text is used in its
    // place.
    std::string text = language.string(id);
    if (!text.empty())
        return text;
    for (const EnglishText& english : kEnglish) {
        if (english.id == id)
            return english.text;
    }
    // When neither the package nor the table has the id, the caller gets an empty string.
    return {};
}

std::string fillText(std::string_view pattern, std::string_view first, std::string_view second) {
    std::string out;
    out.reserve(pattern.size() + first.size() + second.size());
    bool firstUsed = false;
    bool secondUsed = false;
    // Example: "%1 of %2" with "3 MB" and "10 MB" gives "3 MB of 10 MB". A second %1 in the
    // pattern, a %3, or a % as the last character is copied unchanged.
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size()) {
            // Each placeholder is filled once: an argument holding "%2" stays as it is.
            if (pattern[i + 1] == '1' && !firstUsed) {
                out += first;
                firstUsed = true;
                ++i;
                continue;
            }
            if (pattern[i + 1] == '2' && !secondUsed) {
                out += second;
                secondUsed = true;
                ++i;
                continue;
            }
        }
        out += pattern[i];
    }
    return out;
}

} // namespace tolva
