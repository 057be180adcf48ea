#pragma once

#include <filesystem>

namespace httplib {
class Server;
}

namespace tolva::server {

// "/files/<name>": the files of a folder sent as attachments (Content-
// Disposition), streamed in pieces so a file of any size costs no memory.
// A browser saves them rather than showing them: tests and benchmarks of
// downloads use it. "?pace=N" sends at most N KB a second, so a test can
// act while a transfer is under way. Only plain names in the folder itself.
void addTestFileRoutes(httplib::Server& http, const std::filesystem::path& folder);

// "/pages/<name>.htm": the HTML pages of a folder, shown as pages, so that
// tests can put pages of their own on the portal's origin. Only plain names of
// ".htm" and ".html" files in the folder itself.
void addTestPageRoutes(httplib::Server& http, const std::filesystem::path& folder);

} // namespace tolva::server
