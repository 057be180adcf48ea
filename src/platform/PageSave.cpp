/*
 * Decides how "save as" stores a page and which file name to propose. pageSaveFormat drops the
 * MIME parameters and lowers the case, and treats an empty type or a markup type as a web archive.
 * suggestedSaveName uses the title plus ".mht" for an archive. For raw data it uses the decoded
 * last path part, or the title when that part is empty. Either way the name then goes through
 * safeDownloadName.
 */
#include "platform/PageSave.h"

#include "platform/DownloadName.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace tolva::platform {
namespace {

// Each byte goes to tolower as an unsigned char, so bytes above 127 never reach it as negative
// values.
std::string lowerCase(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// The last part of the address's path, percent escapes decoded ("a%20b.png" -> "a b.png").
std::string lastPathPart(std::string_view url) {
    url = url.substr(0, url.find_first_of("?#"));
    if (size_t scheme = url.find("://"); scheme != std::string_view::npos) {
        url.remove_prefix(scheme + 3);
        size_t path = url.find('/');
        url = path == std::string_view::npos ? std::string_view() : url.substr(path);
    }
    url = url.substr(url.rfind('/') == std::string_view::npos ? 0 : url.rfind('/') + 1);
    std::string part;
    for (size_t i = 0; i < url.size(); ++i) {
        auto hex = [](char c) {
            return std::isxdigit(static_cast<unsigned char>(c)) != 0;
        };
        // An escape needs two hex digits after the '%'; a lone or short '%' is kept as it is.
        if (url[i] == '%' && i + 2 < url.size() && hex(url[i + 1]) && hex(url[i + 2])) {
            part += static_cast<char>(std::stoi(std::string(url.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            part += url[i];
        }
    }
    return part;
}

// A title names a file as it reads: its slashes do not make folders.
std::string titleName(std::string_view title) {
    std::string name(title);
    std::replace_if(
        name.begin(), name.end(), [](char c) { return c == '/' || c == '\\'; }, '-');
    return name;
}

} // namespace

PageSaveFormat pageSaveFormat(std::string_view mimeType) {
    static constexpr std::array<std::string_view, 3> kMarkup = {"text/html", "application/xhtml+xml",
                                                                "multipart/related"};
    // Example: "Text/HTML; charset=utf-8" becomes "text/html".
    const std::string type = lowerCase(mimeType.substr(0, mimeType.find(';')));
    if (type.empty())
        return PageSaveFormat::WebArchive;
    return std::find(kMarkup.begin(), kMarkup.end(), type) != kMarkup.end() ? PageSaveFormat::WebArchive
                                                                            : PageSaveFormat::RawData;
}

std::string suggestedSaveName(PageSaveFormat format, std::string_view title, std::string_view url) {
    if (format == PageSaveFormat::WebArchive)
        return safeDownloadName((title.empty() ? std::string("page") : titleName(title)) + ".mht");
    std::string name = lastPathPart(url);
    return safeDownloadName(name.empty() ? titleName(title) : name);
}

} // namespace tolva::platform
