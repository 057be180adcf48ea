/*
 * Turns WebKit load failures and TLS certificate flags into the program's own LoadProblem and
 * CertificateProblem values. It also pulls display details from a certificate and a lowercase host
 * from a URL. Two tables drive the mapping: classifyLoadError scans the error table, and
 * certificateProblems scans the flag table. An empty optional from classifyLoadError means the
 * failure is not to be shown as a problem.
 */
#include "platform/linux/WebKitLoadErrors.h"

#include "platform/linux/CairoHandles.h"

#include <webkit2/webkit2.h>

#include <array>

namespace tolva::platform {

namespace {

// One engine error and what it means to the user. The error domains are
// GQuarks, known only at run time, so the table names them by function.
struct LoadErrorRow {
    // A function rather than a value: the quark macros call functions, so a constexpr table cannot
    // hold their results.
    GQuark (*domain)();
    int code;
    std::optional<LoadProblem> problem;
};

GQuark resolverDomain() {
    return G_RESOLVER_ERROR;
}
GQuark ioDomain() {
    return G_IO_ERROR;
}
GQuark soupDomain() {
    return SOUP_SESSION_ERROR;
}
GQuark networkDomain() {
    return WEBKIT_NETWORK_ERROR;
}
GQuark policyDomain() {
    return WEBKIT_POLICY_ERROR;
}
GQuark pluginDomain() {
    return WEBKIT_PLUGIN_ERROR;
}
GQuark downloadDomain() {
    return WEBKIT_DOWNLOAD_ERROR;
}

// Each domain and code pair appears once, so row order does not matter. Rows with nullopt cover
// cancellations and handoffs, which are not page errors.
constexpr std::array<LoadErrorRow, 20> kLoadErrors = {{
    {resolverDomain, G_RESOLVER_ERROR_NOT_FOUND, LoadProblem::NameNotFound},
    {resolverDomain, G_RESOLVER_ERROR_TEMPORARY_FAILURE, LoadProblem::NameNotFound},
    {ioDomain, G_IO_ERROR_HOST_NOT_FOUND, LoadProblem::NameNotFound},
    {ioDomain, G_IO_ERROR_CONNECTION_REFUSED, LoadProblem::Refused},
    {ioDomain, G_IO_ERROR_HOST_UNREACHABLE, LoadProblem::Refused},
    {ioDomain, G_IO_ERROR_NETWORK_UNREACHABLE, LoadProblem::Refused},
    {ioDomain, G_IO_ERROR_TIMED_OUT, LoadProblem::TimedOut},
    {ioDomain, G_IO_ERROR_CONNECTION_CLOSED, LoadProblem::Reset},
    {ioDomain, G_IO_ERROR_BROKEN_PIPE, LoadProblem::Reset},
    {ioDomain, G_IO_ERROR_PARTIAL_INPUT, LoadProblem::Reset},
    // The network layer gave up on the connection (the engine's own stop, or a
    // load replaced by another, is WEBKIT_NETWORK_ERROR_CANCELLED below): left
    // to the engine it would show its bare "Operation was cancelled".
    {ioDomain, G_IO_ERROR_CANCELLED, LoadProblem::Reset},
    {soupDomain, SOUP_SESSION_ERROR_TOO_MANY_REDIRECTS, LoadProblem::TooManyRedirects},
    {soupDomain, SOUP_SESSION_ERROR_REDIRECT_BAD_URI, LoadProblem::TooManyRedirects},
    {soupDomain, SOUP_SESSION_ERROR_PARSING, LoadProblem::Reset},
    {soupDomain, SOUP_SESSION_ERROR_ENCODING, LoadProblem::Reset},
    {networkDomain, WEBKIT_NETWORK_ERROR_CANCELLED, std::nullopt},
    // The response turned into a download, or the host refused the navigation.
    {policyDomain, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE, std::nullopt},
    {policyDomain, WEBKIT_POLICY_ERROR_CANNOT_USE_RESTRICTED_PORT, LoadProblem::Refused},
    {pluginDomain, WEBKIT_PLUGIN_ERROR_WILL_HANDLE_LOAD, std::nullopt},
    {downloadDomain, WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER, std::nullopt},
}};

struct CertificateFlagRow {
    GTlsCertificateFlags flag;
    CertificateProblem problem;
};

constexpr std::array<CertificateFlagRow, 7> kCertificateFlags = {{
    {G_TLS_CERTIFICATE_EXPIRED, CertificateProblem::Expired},
    {G_TLS_CERTIFICATE_NOT_ACTIVATED, CertificateProblem::NotYetValid},
    {G_TLS_CERTIFICATE_UNKNOWN_CA, CertificateProblem::UnknownIssuer},
    {G_TLS_CERTIFICATE_BAD_IDENTITY, CertificateProblem::WrongName},
    {G_TLS_CERTIFICATE_REVOKED, CertificateProblem::Revoked},
    {G_TLS_CERTIFICATE_INSECURE, CertificateProblem::InsecureAlgorithm},
    {G_TLS_CERTIFICATE_GENERIC_ERROR, CertificateProblem::Other},
}};

// For example "%Y-%m-%d %H:%M UTC" gives a year-month-day date, hour and minute, then "UTC". A
// null time or a failed format gives an empty string.
std::string utcText(GDateTime* time) {
    if (!time)
        return {};
    GDateTime* utc = g_date_time_to_utc(time);
    GCharPtr text(g_date_time_format(utc, "%Y-%m-%d %H:%M UTC"));
    g_date_time_unref(utc);
    return text ? text.get() : "";
}

} // namespace

// A matched row yields its own value, which may be nullopt; anything unmatched is Other.
std::optional<LoadProblem> classifyLoadError(const GError& error) {
    for (const LoadErrorRow& row : kLoadErrors) {
        if (error.domain == row.domain() && error.code == row.code)
            return row.problem;
    }
    return LoadProblem::Other;
}

// Problems come in table order, one per set flag: EXPIRED with UNKNOWN_CA gives Expired then
// UnknownIssuer. GENERIC_ERROR maps to Other and is last in the table, so it plus an unknown bit
// still gives a single Other.
std::vector<CertificateProblem> certificateProblems(guint flags) {
    std::vector<CertificateProblem> problems;
    guint known = 0;
    for (const CertificateFlagRow& row : kCertificateFlags) {
        known |= row.flag;
        if (flags & row.flag)
            problems.push_back(row.problem);
    }
    // A flag newer than this table still says something is wrong.
    if ((flags & ~known) && (problems.empty() || problems.back() != CertificateProblem::Other))
        problems.push_back(CertificateProblem::Other);
    return problems;
}

// A null certificate gives all-empty details. g_object_get hands back owned copies, which are
// freed or unreffed below.
CertificateDetails certificateDetails(GTlsCertificate* certificate) {
    CertificateDetails details;
    if (!certificate)
        return details;
    gchar* subject = nullptr;
    gchar* issuer = nullptr;
    GDateTime* from = nullptr;
    GDateTime* until = nullptr;
    GByteArray* der = nullptr;
    g_object_get(certificate, "subject-name", &subject, "issuer-name", &issuer, "not-valid-before", &from,
                 "not-valid-after", &until, "certificate", &der, nullptr);
    details.subject = subject ? subject : "";
    details.issuer = issuer ? issuer : "";
    details.validFrom = utcText(from);
    details.validUntil = utcText(until);
    // The SHA-256 of the DER bytes is 32 bytes, which gives 64 upper-case hex digits in
    // colon-separated pairs, 95 characters in all.
    if (der) {
        GChecksum* sum = g_checksum_new(G_CHECKSUM_SHA256);
        g_checksum_update(sum, der->data, der->len);
        std::array<guint8, 32> digest{};
        gsize length = digest.size();
        g_checksum_get_digest(sum, digest.data(), &length);
        g_checksum_free(sum);
        static constexpr char kHex[] = "0123456789ABCDEF";
        for (gsize i = 0; i < length; ++i) {
            if (i)
                details.sha256 += ':';
            details.sha256 += kHex[digest[i] >> 4];
            details.sha256 += kHex[digest[i] & 15];
        }
        g_byte_array_unref(der);
    }
    g_free(subject);
    g_free(issuer);
    if (from)
        g_date_time_unref(from);
    if (until)
        g_date_time_unref(until);
    return details;
}

std::string hostOf(const std::string& url) {
    GUri* uri = g_uri_parse(url.c_str(), G_URI_FLAGS_NONE, nullptr);
    if (!uri)
        return {};
    // Host names are compared without regard to case.
    GCharPtr host(g_uri_get_host(uri) ? g_ascii_strdown(g_uri_get_host(uri), -1) : nullptr);
    std::string result = host ? host.get() : "";
    g_uri_unref(uri);
    return result;
}

} // namespace tolva::platform
