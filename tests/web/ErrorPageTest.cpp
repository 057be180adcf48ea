/*
 * Tests the wording and markup of the page shown when a load fails. problemReason and
 * certificateReason take their texts from a LanguageStrings package and use built-in English where
 * the package has no text. problemPageMarkup combines a PageProblem, the package and four colours
 * into one markup string, and the tests check it by substring: title, escaped address, colours,
 * and which action buttons appear. The address, host and certificate fields come from outside and
 * must appear only HTML-escaped. fillText's placeholder rules are tested last.
 */
#include "web/ErrorPage.h"

#include "ids/LanguageResources.h"
#include "web/BrowserTexts.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace tolva {
namespace {

using platform::CertificateProblem;
using platform::LoadProblem;
using platform::PageProblem;

// A language package with just the texts a test gives it.
class Strings : public platform::LanguageStrings {
public:
    // Answers an empty string for any id the test did not set, so a default Strings holds no texts
    // at all.
    std::string string(int id) const override {
        auto found = texts.find(id);
        return found == texts.end() ? std::string() : found->second;
    }
    std::map<int, std::string> texts;
};

// Status defaults to 0 and detail to empty, so only rows that need them pass them.
PageProblem problemOf(LoadProblem kind, std::string url, int status = 0, std::string detail = {}) {
    PageProblem problem;
    problem.problem = kind;
    problem.url = std::move(url);
    problem.httpStatus = status;
    problem.detail = std::move(detail);
    return problem;
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Each row checks a substring. kHttpError's %1 is filled with the status, so 503 gives "Error 503
// sin página.". The Other row shows the problem's detail text.
TEST(ErrorPage, EachProblemIsWordedFromTheLanguagePackage) {
    Strings spanish;
    spanish.texts = {{browser_text::kRefused, "El servidor rechazó la conexión."},
                     {browser_text::kHttpError, "Error %1 sin página."}};
    struct Case {
        PageProblem problem;
        std::string expected;
    };
    const Case cases[] = {
        {problemOf(LoadProblem::Refused, "http://127.0.0.1:1/"), "El servidor rechazó la conexión."},
        {problemOf(LoadProblem::HttpError, "http://h/", 503), "Error 503 sin página."},
        // A package made before these texts falls back to English.
        {problemOf(LoadProblem::NameNotFound, "http://nowhere.invalid/"),
         "The server's name could not be found"},
        {problemOf(LoadProblem::TimedOut, "http://h/"), "took too long"},
        {problemOf(LoadProblem::Reset, "http://h/"), "connection was broken"},
        {problemOf(LoadProblem::TooManyRedirects, "http://h/"), "without end"},
        {problemOf(LoadProblem::Other, "http://h/", 0, "Unsupported thing"), "Unsupported thing"},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(contains(problemReason(c.problem, spanish), c.expected))
            << problemReason(c.problem, spanish);
}

// The "&" in the address comes out as "&amp;". Colours appear as lowercase #rrggbb: rgb(1, 2, 3)
// gives #010203 as the background and rgb(250, 251, 252) gives #fafbfc as the text colour. A
// refused connection offers try-again but not continue, and the page holds no script element.
TEST(ErrorPage, PageCarriesTitleAddressColoursAndTryAgain) {
    Strings english;
    PageProblem problem = problemOf(LoadProblem::Refused, "http://127.0.0.1:9/typed?a=1&b=2");
    ProblemPageColours colours{platform::rgb(1, 2, 3), platform::rgb(250, 251, 252),
                               platform::rgb(16, 32, 48), platform::rgb(255, 255, 255)};
    std::string page = problemPageMarkup(problem, english, colours);
    EXPECT_TRUE(contains(page, "<title>The page could not be opened</title>"));
    EXPECT_TRUE(contains(page, "http://127.0.0.1:9/typed?a=1&amp;b=2"));
    EXPECT_TRUE(contains(page, "background:#010203"));
    EXPECT_TRUE(contains(page, "color:#fafbfc"));
    EXPECT_TRUE(contains(page, "data-tolva-action=\"try-again\">Try again<"));
    EXPECT_FALSE(contains(page, "data-tolva-action=\"continue\""));
    EXPECT_FALSE(contains(page, "<script"));
}

// Markup in the URL, host, subject and issuer must come out as text: "<" becomes "&lt;" and "'"
// becomes "&#39;".
TEST(ErrorPage, TextsFromOutsideCannotAddMarkup) {
    Strings english;
    PageProblem problem;
    problem.problem = LoadProblem::Certificate;
    problem.url = "https://x/\"><script>alert(1)</script>";
    problem.host = "<b>host</b>";
    problem.certificate.subject = "CN=<img src=x onerror=alert(1)>";
    problem.certificate.issuer = "O='evil'";
    std::string page = problemPageMarkup(problem, english, {});
    EXPECT_FALSE(contains(page, "<script>"));
    EXPECT_FALSE(contains(page, "<img"));
    EXPECT_FALSE(contains(page, "<b>host"));
    EXPECT_TRUE(contains(page, "&lt;script&gt;"));
    EXPECT_TRUE(contains(page, "O=&#39;evil&#39;"));
}

// The built-in title's apostrophe is escaped too. The page must list each reason, every
// certificate field, the fingerprint label and the continue action.
TEST(ErrorPage, CertificatePageShowsReasonsDetailsAndContinue) {
    Strings english;
    PageProblem problem;
    problem.problem = LoadProblem::Certificate;
    problem.url = "https://localhost:8443/";
    problem.host = "localhost";
    problem.certificateProblems = {CertificateProblem::Expired, CertificateProblem::UnknownIssuer};
    problem.certificate = {"CN=localhost", "CN=Test CA", "2026-01-01 00:00 UTC", "2026-02-01 00:00 UTC",
                           "AB:CD:EF"};
    std::string page = problemPageMarkup(problem, english, {});
    for (const char* part : {"This site&#39;s certificate cannot be trusted", "The certificate has expired.",
                             "not issued by an authority", "CN=localhost", "CN=Test CA",
                             "2026-01-01 00:00 UTC", "2026-02-01 00:00 UTC", "AB:CD:EF",
                             "SHA-256 fingerprint", "data-tolva-action=\"continue\">Continue to this site<"})
        EXPECT_TRUE(contains(page, part)) << part;
}

// set::insert reports false for a repeat, so any two reasons worded alike fail the test.
TEST(ErrorPage, CertificateReasonsEachHaveTheirOwnWords) {
    Strings english;
    std::set<std::string> seen;
    for (CertificateProblem p :
         {CertificateProblem::Expired, CertificateProblem::NotYetValid, CertificateProblem::UnknownIssuer,
          CertificateProblem::WrongName, CertificateProblem::Revoked, CertificateProblem::InsecureAlgorithm,
          CertificateProblem::Other})
        EXPECT_TRUE(seen.insert(certificateReason(p, english)).second);
}

// An ended page process gets its own title, and the try-again action is labelled Reload.
TEST(ErrorPage, EndedProcessOffersReload) {
    Strings english;
    std::string page = problemPageMarkup(problemOf(LoadProblem::ProcessEnded, "http://h/"), english, {});
    EXPECT_TRUE(contains(page, "<title>This page stopped</title>"));
    EXPECT_TRUE(contains(page, "data-tolva-action=\"try-again\">Reload<"));
}

// Inserted text is not scanned again (an argument "%2" stays literal). A "%" with no placeholder
// number stays as it is. Each placeholder is used once, so "%1%1" with "a" gives "a%1".
TEST(BrowserTexts, PlaceholdersAreFilledOnce) {
    EXPECT_EQ(fillText("%1 of %2", "5 MB", "10 MB"), "5 MB of 10 MB");
    EXPECT_EQ(fillText("%1 left", "%2"), "%2 left");
    EXPECT_EQ(fillText("100%", "x"), "100%");
    EXPECT_EQ(fillText("%1%1", "a"), "a%1");
}

} // namespace
} // namespace tolva
