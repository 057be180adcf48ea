/*
 * Serves the download area from several roots and generates missing distribution configurations.
 * find() first checks the request path against a strict character rule. It then tries each root in
 * order and returns the first regular file it can read whole, up to 64 MiB, with a content type
 * chosen by suffix. Only after every root misses does it turn a configuration path into a code and
 * ask distributionConfig(), which knows just the codes in a fixed table. packages() gathers the
 * compressed package names of one folder across all roots.
 */
#include "Downloads.h"

#include "Portal.h"
#include "WebMail.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <set>

namespace tolva::server {

namespace {

// Nothing in the area is anywhere near this; it bounds what one request reads.
constexpr std::uintmax_t kMaxFileSize = 64u << 20;

struct Distribution {
    std::string_view code;
    std::string_view language;
};

// Each known code and the language file its generated configuration names; a code missing from
// this table gets no generated configuration.
constexpr std::array kDistributions = {
    Distribution{"tq10_default_en", "en.dll"},
    Distribution{"tq10_default_es", "es.dll"},
    Distribution{"tq10_default_fr", "fr.dll"},
};

// Only plain relative names: letters, digits, "-", "_", "." and single "/"
// between them, never "..".
bool safeRelativePath(std::string_view path) {
    // Any ".." is refused, even inside a name such as "a..b", as are a leading "/" and an empty
    // segment, so a joined path cannot leave the root it is joined to.
    if (path.empty() || path.size() > 255 || path.front() == '/' || path.find("..") != path.npos ||
        path.find("//") != path.npos)
        return false;
    return std::all_of(path.begin(), path.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
               c == '_' || c == '.' || c == '/';
    });
}

// Directories, missing paths and files over kMaxFileSize give nothing. The buffer is sized from
// file_size, so a file shorter than that makes read() fail instead of returning padding.
std::optional<std::string> readFile(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return std::nullopt;
    auto size = std::filesystem::file_size(path, error);
    if (error || size > kMaxFileSize)
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    std::string content(static_cast<std::size_t>(size), '\0');
    if (!in.read(content.data(), static_cast<std::streamsize>(size)))
        return std::nullopt;
    return content;
}

// Any other suffix, including the compressed .dl_ and .ex_ files and .sig signatures, is sent as
// raw bytes.
std::string contentTypeOf(std::string_view path) {
    if (path.ends_with(".txt") || path.ends_with(".ver"))
        return "text/plain";
    if (path.ends_with(".bmp"))
        return "image/bmp";
    return "application/octet-stream";
}

// "ser/<code>.txt" and, for programs that look in the download folder,
// "z1000/ser/<code>.txt": the code, or nothing.
std::optional<std::string_view> configCode(std::string_view path) {
    // For example, "z1000/ser/abc.txt" gives "abc". The size test needs at least one character
    // before ".txt", so "ser/.txt" (8 = 4 + 4) gives nothing.
    for (std::string_view prefix : {std::string_view("ser/"), std::string_view("z1000/ser/")}) {
        if (path.starts_with(prefix) && path.ends_with(".txt") && path.size() > prefix.size() + 4)
            return path.substr(prefix.size(), path.size() - prefix.size() - 4);
    }
    return std::nullopt;
}

} // namespace

Downloads::Downloads(std::vector<std::filesystem::path> roots, std::string baseAddress)
    : m_roots(std::move(roots)), m_baseAddress(std::move(baseAddress)) {}

// Files on disk are tried before generation, so a root that holds "ser/<code>.txt" overrides the
// generated text for that code.
std::optional<Downloads::File> Downloads::find(std::string_view relative) const {
    if (!safeRelativePath(relative))
        return std::nullopt;
    for (const auto& root : m_roots) {
        if (auto content = readFile(root / relative))
            return File{std::move(*content), contentTypeOf(relative)};
    }
    if (auto code = configCode(relative)) {
        if (auto config = distributionConfig(*code))
            return File{std::move(*config), "text/plain"};
    }
    return std::nullopt;
}

std::vector<std::string> Downloads::packages(std::string_view folder) const {
    std::set<std::string> names;
    for (const auto& root : m_roots) {
        std::error_code error;
        // With the error_code overload, a root lacking this folder yields an empty loop instead of
        // throwing, so that root is simply skipped.
        for (const auto& entry : std::filesystem::directory_iterator(root / "z1000" / folder, error)) {
            std::string name = entry.path().filename().string();
            // "x.dl_" is listed as "x.dll" by replacing the final character. The set merges a
            // package offered by several roots and sorts the result.
            if (name.size() > 4 && name.ends_with(".dl_"))
                names.insert(name.substr(0, name.size() - 1) + "l");
        }
    }
    return {names.begin(), names.end()};
}

std::optional<std::string> Downloads::distributionConfig(std::string_view code) const {
    auto distribution = std::find_if(kDistributions.begin(), kDistributions.end(),
                                     [&](const Distribution& d) { return d.code == code; });
    if (distribution == kDistributions.end())
        return std::nullopt;
    const std::string& base = m_baseAddress;
    // The host is everything after "://" in the base address, port and any path included.
    std::string host = base.substr(base.find("://") + 3);
    std::string site = base + std::string(kBasePath);
    // One value per line, in the order the program reads them; the labels
    // between "#" marks are for the reader.
    const std::array<std::pair<std::string_view, std::string>, 25> lines = {{
        {"skin", "default.dll"},
        {"base path", std::string(kBasePath)},
        {"portal host", host},
        {"home page", site + "tolvamain.htm"},
        {"download server", base},
        {"restricted", "n"},
        {"search", base + "/servlet/search0?t=yes&p=1&c=eng&q="},
        {"language", std::string(distribution->language)},
        {"servlet", std::string(kServletPath)},
        {"second host", host},
        {"repair page", site + "help.htm?topic=repair"},
        {"help page", site + "help.htm"},
        {"request prefix", site + "tolvamain.htm?"},
        {"about page", site + "about.htm"},
        {"mail server", ""},
        {"web mail title", std::string(kWebMailTitle)},
        {"compose title", std::string(kComposeTitle)},
        {"reporting server", base + std::string(kReportingPath)},
        {"account information", "account.htm?t="},
        {"web mail", "webmail.htm"},
        {"community", "community.htm"},
        {"calendar", "calendar.htm"},
        {"notification", base + std::string(kReportingPath) + "notify"},
        {"messengers", site + "messengers.htm"},
        {"language page", site + "langhelp.htm?from=portal"},
    }};
    // Each line becomes "#label#value\r\n", for example "#restricted#n\r\n". An empty value such
    // as the mail server still gets its line, so every later value keeps its position.
    std::string text;
    for (const auto& [label, value] : lines)
        text += "#" + std::string(label) + "#" + value + "\r\n";
    return text;
}

} // namespace tolva::server
