/*
 * Builds the HTML page a browser control shows when a page fails to load, in the language
 * package's words with English where they are missing. problemReason and certificateReason turn a
 * problem code into a sentence through two lookup tables. problemPageMarkup assembles a heading,
 * the reasons, the certificate details, the failed address and the action buttons. It then wraps
 * them in a document styled from the caller's colours. Every text from the language package or
 * from the problem passes through escapeHtml before it enters the markup.
 */
#include "web/ErrorPage.h"

#include "ids/LanguageResources.h"
#include "platform/CssColour.h"
#include "web/BrowserTexts.h"

#include <array>

namespace tolva {

namespace {

using platform::CertificateProblem;
using platform::LoadProblem;

struct ReasonRow {
    LoadProblem problem;
    int text;
};

// Certificate failures map to the certificate title here, but problemPageMarkup shows the detailed
// certificate reasons instead of this sentence.
constexpr std::array<ReasonRow, 9> kReasons = {{
    {LoadProblem::NameNotFound, browser_text::kNameNotFound},
    {LoadProblem::Refused, browser_text::kRefused},
    {LoadProblem::TimedOut, browser_text::kTimedOut},
    {LoadProblem::Reset, browser_text::kReset},
    {LoadProblem::TooManyRedirects, browser_text::kTooManyRedirects},
    {LoadProblem::HttpError, browser_text::kHttpError},
    {LoadProblem::Certificate, browser_text::kCertificateTitle},
    {LoadProblem::ProcessEnded, browser_text::kProcessEnded},
    {LoadProblem::Other, browser_text::kOtherLoadError},
}};

struct CertificateRow {
    CertificateProblem problem;
    int text;
};

constexpr std::array<CertificateRow, 7> kCertificateReasons = {{
    {CertificateProblem::Expired, browser_text::kCertificateExpired},
    {CertificateProblem::NotYetValid, browser_text::kCertificateNotYetValid},
    {CertificateProblem::UnknownIssuer, browser_text::kCertificateUnknownIssuer},
    {CertificateProblem::WrongName, browser_text::kCertificateWrongName},
    {CertificateProblem::Revoked, browser_text::kCertificateRevoked},
    {CertificateProblem::InsecureAlgorithm, browser_text::kCertificateInsecure},
    {CertificateProblem::Other, browser_text::kCertificateOther},
}};

// Each button names its action in a data attribute and shows its escaped label as its text.
std::string button(platform::ProblemAction action, const std::string& label) {
    return std::string("<button data-tolva-action=\"") + platform::problemActionName(action) + "\">" +
           escapeHtml(label) + "</button>";
}

std::string detailRow(const std::string& label, const std::string& value) {
    return "<tr><th>" + escapeHtml(label) + "</th><td>" + escapeHtml(value) + "</td></tr>";
}

} // namespace

std::string problemReason(const platform::PageProblem& problem, const platform::LanguageStrings& language) {
    int id = browser_text::kOtherLoadError;
    // The whole table is scanned; a problem code it does not list keeps the generic load-error
    // text.
    for (const ReasonRow& row : kReasons) {
        if (row.problem == problem.problem)
            id = row.text;
    }
    std::string text = browserText(language, id);
    // An HTTP error fills its status into the text: with the English wording, status 404 gives
    // "The server answered with error 404 and sent no page."
    if (problem.problem == LoadProblem::HttpError)
        return fillText(text, std::to_string(problem.httpStatus));
    // Only the generic case adds the platform's detail, after a space; other reasons ignore it.
    if (problem.problem == LoadProblem::Other && !problem.detail.empty())
        return text + " " + problem.detail;
    return text;
}

std::string certificateReason(CertificateProblem problem, const platform::LanguageStrings& language) {
    for (const CertificateRow& row : kCertificateReasons) {
        if (row.problem == problem)
            return browserText(language, row.text);
    }
    // A code not in the table gets the generic certificate text.
    return browserText(language, browser_text::kCertificateOther);
}

std::string problemPageMarkup(const platform::PageProblem& problem, const platform::LanguageStrings& language,
                              const ProblemPageColours& colours) {
    // A process that ended is handled like any other failure, apart from its title and the label
    // of its button.
    const bool ended = problem.problem == LoadProblem::ProcessEnded;
    const bool certificate = problem.problem == LoadProblem::Certificate;
    // The window title changes only for an ended process. The heading also changes for certificate
    // failures, while their title stays the generic one.
    const std::string title =
        browserText(language, ended ? browser_text::kProcessEndedTitle : browser_text::kProblemTitle);
    const std::string heading = certificate ? browserText(language, browser_text::kCertificateTitle) : title;

    std::string body = "<h1>" + escapeHtml(heading) + "</h1>";
    if (certificate) {
        body += "<ul>";
        for (CertificateProblem reason : problem.certificateProblems)
            body += "<li>" + escapeHtml(certificateReason(reason, language)) + "</li>";
        // An empty reason list still shows one item, the generic certificate problem, so the list
        // is never empty.
        if (problem.certificateProblems.empty())
            body += "<li>" + escapeHtml(certificateReason(CertificateProblem::Other, language)) + "</li>";
        body += "</ul><table>";
        // The detail rows come in a fixed order: site, subject, issuer and the two validity dates,
        // then the fingerprint below in a code block.
        body += detailRow(browserText(language, browser_text::kCertificateHost), problem.host);
        body +=
            detailRow(browserText(language, browser_text::kCertificateSubject), problem.certificate.subject);
        body +=
            detailRow(browserText(language, browser_text::kCertificateIssuer), problem.certificate.issuer);
        body += detailRow(browserText(language, browser_text::kCertificateValidFrom),
                          problem.certificate.validFrom);
        body += detailRow(browserText(language, browser_text::kCertificateValidUntil),
                          problem.certificate.validUntil);
        body += "</table><p class=\"print\">" +
                escapeHtml(browserText(language, browser_text::kCertificateFingerprint)) + "<br><code>" +
                escapeHtml(problem.certificate.sha256) + "</code></p>";
    } else {
        body += "<p>" + escapeHtml(problemReason(problem, language)) + "</p>";
    }
    body += "<p class=\"address\">" + escapeHtml(browserText(language, browser_text::kAddressLabel)) +
            ": <span>" + escapeHtml(problem.url) + "</span></p><p>";
    // A certificate failure offers two buttons, try again and continue, with the warning paragraph
    // between them. Every other failure offers one button, labelled Reload when the page's process
    // ended and Try again otherwise.
    if (certificate) {
        body +=
            button(platform::ProblemAction::TryAgain, browserText(language, browser_text::kTryAgain)) + " ";
        body += "</p><p class=\"warning\">" +
                escapeHtml(browserText(language, browser_text::kContinueWarning)) + "</p><p>";
        body += button(platform::ProblemAction::ContinueToSite,
                       browserText(language, browser_text::kContinueToSite));
    } else {
        body += button(platform::ProblemAction::TryAgain,
                       browserText(language, ended ? browser_text::kReload : browser_text::kTryAgain));
    }
    body += "</p>";

    // cssColour turns each colour into CSS text, which is placed in the style sheet as it is.
    const std::string background = platform::cssColour(colours.background);
    const std::string text = platform::cssColour(colours.text);
    const std::string accent = platform::cssColour(colours.accent);
    const std::string accentText = platform::cssColour(colours.accentText);
    // No script of its own and nothing fetched: the page must show whatever
    // else failed. Its buttons are found by their data-tolva-action.
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
           "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src "
           "'unsafe-inline'\">"
           "<title>" +
           escapeHtml(title) +
           "</title><style>"
           "body{background:" +
           background + ";color:" + text +
           ";font-family:sans-serif;margin:0;padding:32px 48px;}"
           "h1{font-size:20px;margin:0 0 16px;padding-bottom:8px;border-bottom:3px solid " +
           accent +
           ";}"
           "p,li,td,th{font-size:14px;line-height:1.5;}"
           ".address span{word-break:break-all;font-family:monospace;}"
           "table{border-collapse:collapse;margin:8px "
           "0;}th{text-align:left;padding-right:16px;font-weight:bold;}"
           "code{word-break:break-all;font-size:12px;}"
           ".warning{font-size:12px;}"
           "button{background:" +
           accent + ";color:" + accentText +
           ";border:0;padding:8px 18px;font-size:14px;cursor:pointer;margin-top:8px;}"
           "</style></head><body>" +
           body + "</body></html>";
}

} // namespace tolva
