/*
 * Fetches packages from the portal's download area. download maps a remote name to an address,
 * streams the reply in blocks into "<local>.part", refuses error pages, oversized replies and
 * empty files, and renames the part file over the target only after a complete transfer; m_failure
 * keeps the reason for the last failure. skinDownload and languageDownload reduce the name to its
 * last component, download into a shared temporary file and expand it.
 */
#include "workers/PackageDownload.h"

#include "portal/HttpExchange.h"
#include "portal/OpenInternet.h"
#include "portal/PortalClient.h"
#include "portal/Send.h"

#include <array>
#include <fstream>

namespace tolva {
namespace {

constexpr const char* kReceivedFile = "dn_9.tmp";
constexpr size_t kSkinExpectedSize = 150000;
constexpr size_t kLanguageExpectedSize = 30000;

// The portal answers a missing file with an error page ("<html>...") or an
// error text ("ERR ..."); neither is ever the start of a compressed file.
bool isRefusal(std::string_view firstBlock) {
    if (firstBlock.starts_with('<'))
        return true;
    // Or-ing 0x20 folds case: only 'E' and 'e' give 'e', and only 'R' and 'r' give 'r', so "ERR"
    // and "error" both count.
    return firstBlock.size() >= 2 && (firstBlock[0] | 0x20) == 'e' && (firstBlock[1] | 0x20) == 'r';
}

// Only a plain file name is ever joined to a folder or an address.
std::string plainName(const std::string& name) {
    // Drops any folder part: "../x/en.dll" gives "en.dll".
    return std::filesystem::path(name).filename().string();
}

} // namespace

std::string PackageDownload::remoteAddress(std::string_view remoteName) const {
    // "en.dll" becomes "en.dl_"; an empty name stays empty. The parts are joined as they stand,
    // with no separator added.
    std::string name(remoteName);
    if (!name.empty())
        name.back() = '_';
    return m_endpoints.downloadHost + m_endpoints.downloadFolder + name;
}

int PackageDownload::download(std::string_view remoteName, const std::filesystem::path& local,
                              size_t expectedSize) {
    m_failure.clear();
    auto root = OpenInternet(m_client);
    if (!root) {
        m_failure = "There is no connection to the portal.";
        return kFailed;
    }
    HttpExchange exchange = HttpExchange::forAddress(root.get(), remoteAddress(remoteName));
    PortalHost portal = m_client.host();
    // An address naming no host goes to the portal's host, and the portal's port is used only when
    // the host names none.
    if (exchange.host.empty())
        exchange.host = portal.host;
    if (exchange.host.find(':') == std::string::npos)
        exchange.port = portal.port;
    if (Status sent = Send(exchange, m_client, m_cancel); !sent) {
        m_failure = sent.error();
        return kFailed;
    }

    // The reply goes beside the file first, so a broken transfer never replaces a good file.
    std::filesystem::path partial = local.string() + ".part";
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    if (!out) {
        m_failure = "Cannot write " + partial.string() + ".";
        return kFailed;
    }
    if (m_progress)
        m_progress(0);
    std::array<char, kBlockSize> chunk;
    size_t total = 0;
    bool complete = false;
    for (;;) {
        // Checked before each read, so a cancel takes effect at the next block.
        if (m_cancel && m_cancel->load()) {
            m_failure = "The download was cancelled.";
            break;
        }
        std::ptrdiff_t got = exchange.request->read(chunk.data(), chunk.size());
        if (got <= 0) {
            // Zero marks the end of the reply; a negative read is a broken transfer, described by
            // the request's last failure when it has one.
            complete = got == 0;
            if (!complete)
                m_failure = exchange.request->lastFailure().text.empty()
                                ? "The connection broke off."
                                : exchange.request->lastFailure().text;
            break;
        }
        // Only the first block is tested: only the start of a reply tells an error page from a
        // file.
        if (total == 0 && isRefusal(std::string_view(chunk.data(), static_cast<size_t>(got)))) {
            m_failure = "The portal answered with an error instead of the file.";
            break;
        }
        total += static_cast<size_t>(got);
        // Checked before the write, so nothing past kMaxFileSize reaches the part file.
        if (total > kMaxFileSize) {
            m_failure = "The file is far larger than any package.";
            break;
        }
        out.write(chunk.data(), got);
        // With an expected 30000 bytes, a first block of 9181 gives 30 percent; files larger than
        // expected stop at 100.
        if (m_progress && expectedSize > 0)
            m_progress(static_cast<int>(std::min<size_t>(100, total * 100 / expectedSize)));
    }
    exchange.Close();
    out.close();
    std::error_code ec;
    if (complete && total == 0)
        m_failure = "The portal sent an empty file.";
    else if (complete && !out)
        m_failure = "Cannot write " + partial.string() + ".";
    // Every failure removes the part file, leaving any earlier local file as it was.
    if (!complete || !out || total == 0) {
        std::filesystem::remove(partial, ec);
        return kFailed;
    }
    std::filesystem::rename(partial, local, ec);
    if (ec) {
        m_failure = "Cannot put " + local.string() + " in place: " + ec.message() + ".";
        return kFailed;
    }
    return kReceived;
}

bool PackageDownload::expand(const std::filesystem::path& compressed, const std::filesystem::path& target) {
    // The compressed file is kept when expansion fails; a failed delete is ignored.
    if (!m_lz.expand(compressed, target).ok())
        return false;
    std::error_code ec;
    std::filesystem::remove(compressed, ec);
    return true;
}

int PackageDownload::skinDownload(const std::string& fileName, bool expandNow) {
    const std::filesystem::path received = m_installFolder / kReceivedFile;
    int result = download("skin/" + plainName(fileName), received, kSkinExpectedSize);
    // The result reports the download only; the expansion's outcome is not returned, and without
    // expandNow the compressed file stays in place.
    if (result == kReceived && expandNow)
        expand(received, m_installFolder / "skin" / kReceivedFile);
    return result;
}

int PackageDownload::languageDownload(const std::string& fileName) {
    const std::filesystem::path received = m_installFolder / kReceivedFile;
    int result = download("lang/" + plainName(fileName), received, kLanguageExpectedSize);
    if (result == kReceived)
        expand(received, m_installFolder / plainName(fileName));
    return result;
}

} // namespace tolva
