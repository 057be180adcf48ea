#include "RequestLog.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace tolva::server {

namespace {
// A logged body is cut here; bookmark uploads would otherwise fill the log.
constexpr std::size_t kMaxLoggedBody = 4096;

// Form fields whose values are secrets: the password and the reminder answer. A log is read by
// more people than the accounts it describes, so these never reach it.
constexpr std::string_view kSecretFields[] = {"wpassw=", "rpassw="};
constexpr std::string_view kHidden = "*";

// The text with every secret field's value (up to the next "&") replaced by kHidden. Only a
// whole field name counts: at the start, or after "?" or "&".
std::string withoutSecrets(std::string_view text) {
    std::string shown;
    shown.reserve(text.size());
    size_t at = 0;
    while (at < text.size()) {
        const bool fieldStart = at == 0 || text[at - 1] == '&' || text[at - 1] == '?';
        auto secret =
            std::find_if(std::begin(kSecretFields), std::end(kSecretFields),
                         [&](std::string_view field) { return text.substr(at).starts_with(field); });
        if (fieldStart && secret != std::end(kSecretFields)) {
            shown += *secret;
            shown += kHidden;
            at = std::min(text.find('&', at + secret->size()), text.size());
        } else {
            shown += text[at++];
        }
    }
    return shown;
}
} // namespace

RequestLog::~RequestLog() {
    if (m_file != nullptr)
        std::fclose(m_file);
}

std::string RequestLog::open(const std::string& path) {
    m_file = std::fopen(path.c_str(), "a");
    if (m_file == nullptr)
        return "cannot open " + path + ": " + std::strerror(errno);
    return {};
}

void RequestLog::write(std::string_view method, std::string_view target, std::string_view body) {
    if (m_file == nullptr)
        return;
    std::string line;
    line.reserve(method.size() + target.size() + body.size() + 8);
    line += method;
    line += ' ';
    line += withoutSecrets(target);
    line += ' ';
    const std::string visible = withoutSecrets(body.substr(0, kMaxLoggedBody));
    std::string_view shown = visible;
    for (char c : shown) {
        switch (c) {
        case '\n':
            line += "\\n";
            break;
        case '\r':
            line += "\\r";
            break;
        case '\\':
            line += "\\\\";
            break;
        default:
            line.push_back(c);
        }
    }
    if (body.size() > kMaxLoggedBody)
        line += "...";
    line += '\n';
    std::lock_guard lock(m_mutex);
    std::fwrite(line.data(), 1, line.size(), m_file);
    std::fflush(m_file);
}

} // namespace tolva::server
