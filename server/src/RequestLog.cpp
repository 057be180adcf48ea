#include "RequestLog.h"

#include <cerrno>
#include <cstring>

namespace tolva::server {

namespace {
// A logged body is cut here; bookmark uploads would otherwise fill the log.
constexpr std::size_t kMaxLoggedBody = 4096;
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
    line += target;
    line += ' ';
    std::string_view shown = body.substr(0, kMaxLoggedBody);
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
    if (shown.size() < body.size())
        line += "...";
    line += '\n';
    std::lock_guard lock(m_mutex);
    std::fwrite(line.data(), 1, line.size(), m_file);
    std::fflush(m_file);
}

} // namespace tolva::server
