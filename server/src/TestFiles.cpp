/*
 * Adds two GET routes to an httplib server that serve files from one folder by a plain name taken
 * from the path. Both routes check the name with plainName before touching the filesystem, and
 * answer 404 when the name is not a regular file there. Files stream through a content provider
 * that reads one piece per call from a shared handle. Pages are read whole, up to kMaxTestPage,
 * and sent uncached.
 */
#include "TestFiles.h"

#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

namespace tolva::server {

namespace {

// This is the most that a single provider call reads and sends, however large a length httplib
// asks for.
constexpr size_t kPiece = 64 * 1024;
// Test pages are small: larger files are not served as pages.
constexpr size_t kMaxTestPage = 256 * 1024;

// Accepts 1 to 200 letters, digits, '.', '-' and '_', with no leading '.'. That rules out ".",
// ".." and hidden files, and without '/' a name cannot leave the folder.
bool plainName(const std::string& name) {
    if (name.empty() || name.front() == '.' || name.size() > 200)
        return false;
    for (char c : name) {
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                             c == '.' || c == '-' || c == '_';
        if (!allowed)
            return false;
    }
    return true;
}

} // namespace

void addTestFileRoutes(httplib::Server& http, const std::filesystem::path& folder) {
    http.Get(R"(/files/([^/]+))", [folder](const httplib::Request& req, httplib::Response& res) {
        const std::string name = req.matches[1];
        std::error_code ec;
        const std::filesystem::path path = folder / name;
        // plainName is tested first, so a rejected name never reaches is_regular_file.
        if (!plainName(name) || !std::filesystem::is_regular_file(path, ec)) {
            res.status = 404;
            res.set_content("No such file.\n", "text/plain");
            return;
        }
        const uint64_t size = std::filesystem::file_size(path, ec);
        // The provider lambda shares this handle, which keeps the file open while the response
        // streams. The deleter closes it once the last copy goes.
        std::shared_ptr<FILE> file(std::fopen(path.c_str(), "rb"), [](FILE* f) {
            if (f)
                std::fclose(f);
        });
        if (ec || !file) {
            res.status = 500;
            res.set_content("The file could not be read.\n", "text/plain");
            return;
        }
        // Kilobytes a second; 0 is as fast as the connection goes.
        const long pace =
            req.has_param("pace") ? std::strtol(req.get_param_value("pace").c_str(), nullptr, 10) : 0;
        res.set_header("Content-Disposition", "attachment; filename=\"" + name + "\"");
        res.set_content_provider(static_cast<size_t>(size), "application/octet-stream",
                                 [file, pace](size_t offset, size_t length, httplib::DataSink& sink) {
                                     std::vector<char> piece(std::min(length, kPiece));
                                     // Each call seeks to the offset that httplib asks for. A read
                                     // that returns nothing makes the call return false, which
                                     // ends the response.
                                     if (std::fseek(file.get(), static_cast<long>(offset), SEEK_SET) != 0)
                                         return false;
                                     const size_t got = std::fread(piece.data(), 1, piece.size(), file.get());
                                     if (got == 0)
                                         return false;
                                     // The sleep lasts got*1000/pace microseconds. A full
                                     // 65536-byte piece at pace=64 sleeps 1,024,000 microseconds,
                                     // so the rate stays near 64 KB a second.
                                     if (pace > 0)
                                         std::this_thread::sleep_for(std::chrono::microseconds(
                                             got * 1000 / static_cast<size_t>(pace)));
                                     return sink.write(piece.data(), got);
                                 });
    });
}

void addTestPageRoutes(httplib::Server& http, const std::filesystem::path& folder) {
    http.Get(R"(/pages/([^/]+))", [folder](const httplib::Request& req, httplib::Response& res) {
        const std::string name = req.matches[1];
        std::error_code ec;
        const std::filesystem::path path = folder / name;
        const bool page = name.ends_with(".htm") || name.ends_with(".html");
        // A file larger than kMaxTestPage also answers 404, so the buffer below always holds the
        // whole page.
        if (!plainName(name) || !page || !std::filesystem::is_regular_file(path, ec) ||
            std::filesystem::file_size(path, ec) > kMaxTestPage) {
            res.status = 404;
            res.set_content("No such page.\n", "text/plain");
            return;
        }
        std::FILE* file = std::fopen(path.c_str(), "rb");
        if (!file) {
            res.status = 500;
            res.set_content("The page could not be read.\n", "text/plain");
            return;
        }
        std::string html(kMaxTestPage, '\0');
        html.resize(std::fread(html.data(), 1, html.size(), file));
        std::fclose(file);
        res.set_header("Cache-Control", "no-store");
        res.set_content(html, "text/html; charset=utf-8");
    });
}

} // namespace tolva::server
