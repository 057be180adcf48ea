#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tolva::platform {

// Why a page could not be shown. The engine's error codes are sorted into
// these by the platform layer; the program words each one for the user.
enum class LoadProblem {
    NameNotFound,     // the host name does not resolve
    Refused,          // nothing listens at the address
    TimedOut,         // the server did not answer in time
    Reset,            // the connection broke before the page arrived
    TooManyRedirects, // the server sends the browser round in circles
    HttpError,        // an HTTP error status with nothing to show
    Certificate,      // the server's certificate failed the checks
    ProcessEnded,     // the web process that showed the page ended
    Other,            // anything else the engine reports
};

// What is wrong with a certificate; one certificate can have several of these.
enum class CertificateProblem {
    Expired,
    NotYetValid,
    UnknownIssuer,
    WrongName,
    Revoked,
    InsecureAlgorithm,
    Other
};

// What the user needs to judge a certificate. Times are "YYYY-MM-DD HH:MM UTC".
struct CertificateDetails {
    std::string subject;
    std::string issuer;
    std::string validFrom;
    std::string validUntil;
    // Upper-case hex byte pairs separated by colons.
    std::string sha256;
};

// A page that failed, as the control reports it to its host.
struct PageProblem {
    LoadProblem problem = LoadProblem::Other;
    // The address the user asked for (the one that failed).
    std::string url;
    std::string host;
    // The HTTP status of an HttpError.
    int httpStatus = 0;
    // The engine's own words, for what no plain text covers.
    std::string detail;
    std::vector<CertificateProblem> certificateProblems;
    CertificateDetails certificate;
};

// What the top-level page just committed is, for the lock and the status line.
enum class PageSecurity {
    Normal,
    // A page of the program's own standing in for a failed one: never secure.
    ProblemPage,
    // A page whose certificate has problems the user chose to accept.
    CertificateAllowed,
};

// The actions a problem page offers; its buttons name them.
enum class ProblemAction { TryAgain, ContinueToSite };

// The names the page's buttons carry (data-tolva-action), one per action.
constexpr const char* problemActionName(ProblemAction action) {
    return action == ProblemAction::TryAgain ? "try-again" : "continue";
}

} // namespace tolva::platform
