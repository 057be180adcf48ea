#pragma once

#include "platform/PageProblem.h"

#include <optional>
#include <string>
#include <vector>

typedef struct _GError GError;
typedef struct _GTlsCertificate GTlsCertificate;
typedef unsigned int guint;

namespace tolva::platform {

// Sorts an engine load error into the problems the program words for the
// user. Nothing for errors that are no failure the user should see: a load
// the user or a new load cancelled, or one that turned into a download.
std::optional<LoadProblem> classifyLoadError(const GError& error);

// The problems a certificate's GTlsCertificateFlags name, in a fixed order.
std::vector<CertificateProblem> certificateProblems(guint flags);

// Subject, issuer, validity and SHA-256 fingerprint of a certificate.
CertificateDetails certificateDetails(GTlsCertificate* certificate);

// The host part of an address, in lower case; empty when it has none.
std::string hostOf(const std::string& url);

} // namespace tolva::platform
