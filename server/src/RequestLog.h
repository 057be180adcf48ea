#pragma once

#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>

namespace tolva::server {

// The optional request log: one line per request, "METHOD TARGET BODY", with
// line breaks and backslashes in the body escaped ("\n", "\r", "\\") so that a
// line is a request. Passwords and reminder answers show as "*". Lines are flushed as they are written: tests
// read the file while the server runs.
class RequestLog {
public:
    RequestLog() = default;
    RequestLog(const RequestLog&) = delete;
    RequestLog& operator=(const RequestLog&) = delete;
    ~RequestLog();

    // Appends to `path`; empty text on success, else why it failed.
    std::string open(const std::string& path);
    bool active() const { return m_file != nullptr; }
    void write(std::string_view method, std::string_view target, std::string_view body);

private:
    std::mutex m_mutex;
    std::FILE* m_file = nullptr;
};

} // namespace tolva::server
