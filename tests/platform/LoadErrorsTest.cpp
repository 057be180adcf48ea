/*
 * Checks the helpers that turn WebKit load failures into what the user is shown. classifyLoadError
 * maps a GError's domain and code to a LoadProblem, or to nothing when no error page should
 * appear. certificateProblems expands TLS certificate flags into a list of CertificateProblem
 * values. hostOf extracts the lowercased host from an address.
 */
#include "platform/linux/WebKitLoadErrors.h"

#include <gtest/gtest.h>
#include <webkit2/webkit2.h>

namespace tolva::platform {
namespace {

TEST(LoadErrors, EngineErrorsAreSortedIntoProblemsTheUserIsShown) {
    struct Case {
        GQuark domain;
        int code;
        std::optional<LoadProblem> expected;
    };
    // Several codes fold into one problem. Both resolver failures count as NameNotFound, and a
    // closed connection, a broken pipe and a GIO cancel all count as Reset. Codes not singled out,
    // even GIO's own not-found, become Other.
    const Case cases[] = {
        {G_RESOLVER_ERROR, G_RESOLVER_ERROR_NOT_FOUND, LoadProblem::NameNotFound},
        {G_RESOLVER_ERROR, G_RESOLVER_ERROR_TEMPORARY_FAILURE, LoadProblem::NameNotFound},
        {G_IO_ERROR, G_IO_ERROR_CONNECTION_REFUSED, LoadProblem::Refused},
        {G_IO_ERROR, G_IO_ERROR_TIMED_OUT, LoadProblem::TimedOut},
        {G_IO_ERROR, G_IO_ERROR_CONNECTION_CLOSED, LoadProblem::Reset},
        {G_IO_ERROR, G_IO_ERROR_BROKEN_PIPE, LoadProblem::Reset},
        {G_IO_ERROR, G_IO_ERROR_CANCELLED, LoadProblem::Reset},
        {SOUP_SESSION_ERROR, SOUP_SESSION_ERROR_TOO_MANY_REDIRECTS, LoadProblem::TooManyRedirects},
        {WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_FAILED, LoadProblem::Other},
        {G_IO_ERROR, G_IO_ERROR_NOT_FOUND, LoadProblem::Other},
        // No page for a load the user stopped or that became a download.
        {WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED, std::nullopt},
        {WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE, std::nullopt},
        {WEBKIT_PLUGIN_ERROR, WEBKIT_PLUGIN_ERROR_WILL_HANDLE_LOAD, std::nullopt},
    };
    for (const Case& c : cases) {
        // Each row builds a real GError, so classifyLoadError reads the domain and code just as it
        // would from the engine. The message text plays no part, and the error is freed after
        // every check.
        GError* error = g_error_new_literal(c.domain, c.code, "engine text");
        EXPECT_EQ(classifyLoadError(*error), c.expected) << g_quark_to_string(c.domain) << " " << c.code;
        g_error_free(error);
    }
}

TEST(LoadErrors, CertificateFlagsNameEveryProblem) {
    struct Case {
        guint flags;
        std::vector<CertificateProblem> expected;
    };
    // Each set flag gives one entry in the list. The expired-plus-bad-identity row fixes the order
    // as Expired before WrongName, and a zero mask gives an empty list.
    const Case cases[] = {
        {0, {}},
        {G_TLS_CERTIFICATE_UNKNOWN_CA, {CertificateProblem::UnknownIssuer}},
        {G_TLS_CERTIFICATE_EXPIRED | G_TLS_CERTIFICATE_BAD_IDENTITY,
         {CertificateProblem::Expired, CertificateProblem::WrongName}},
        {G_TLS_CERTIFICATE_NOT_ACTIVATED, {CertificateProblem::NotYetValid}},
        {G_TLS_CERTIFICATE_REVOKED, {CertificateProblem::Revoked}},
        {G_TLS_CERTIFICATE_INSECURE, {CertificateProblem::InsecureAlgorithm}},
        {G_TLS_CERTIFICATE_GENERIC_ERROR, {CertificateProblem::Other}},
        // A flag this program does not know yet still counts as a problem.
        {0x4000, {CertificateProblem::Other}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(certificateProblems(c.flags), c.expected) << c.flags;
}

TEST(LoadErrors, HostsOfAddresses) {
    // The port, path and query are dropped and letters are lowercased. Text that is not an address
    // gives an empty string rather than an error.
    EXPECT_EQ(hostOf("https://127.0.0.2:8443/page?x=1"), "127.0.0.2");
    EXPECT_EQ(hostOf("http://Example.org/"), "example.org");
    EXPECT_EQ(hostOf("not an address"), "");
}

} // namespace
} // namespace tolva::platform
