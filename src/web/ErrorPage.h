#pragma once

#include "platform/Canvas.h"
#include "platform/LanguageStrings.h"
#include "platform/PageProblem.h"
#include "platform/PlainText.h"

#include <string>

namespace tolva {

// The colours a problem page is drawn in, taken from the skin so the page
// looks like part of the window around it.
struct ProblemPageColours {
    platform::Colour background = platform::rgb(255, 255, 255);
    platform::Colour text = platform::rgb(0, 0, 0);
    platform::Colour accent = platform::rgb(30, 58, 95);
    platform::Colour accentText = platform::rgb(255, 255, 255);
};

// The plain words for what went wrong with a failed load.
std::string problemReason(const platform::PageProblem& problem, const platform::LanguageStrings& language);
// The plain words for one thing wrong with a certificate.
std::string certificateReason(platform::CertificateProblem problem,
                              const platform::LanguageStrings& language);

// The page shown in place of one that could not be shown: what went wrong,
// the address, and the buttons that act on it ("Try again" or "Reload";
// "Continue to this site" for a certificate). Its title says the page could
// not be opened. Everything taken from outside is escaped.
std::string problemPageMarkup(const platform::PageProblem& problem, const platform::LanguageStrings& language,
                              const ProblemPageColours& colours);

// Text made safe to stand in HTML text and in quoted attribute values.
using platform::escapeHtml;

} // namespace tolva
