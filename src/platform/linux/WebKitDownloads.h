#pragma once

#include "platform/Downloads.h"

#include <chrono>
#include <map>
#include <memory>
#include <string>

typedef struct _WebKitWebContext WebKitWebContext;
typedef struct _WebKitDownload WebKitDownload;

namespace tolva::platform {

// The web context's downloads. Each asks where to save (a file chooser in
// the user's download folder, then in the folder chosen last), never
// overwrites a file silently, writes to "<name>.part" and renames that once
// the file is whole. A download holds its own reference, so it goes on when
// the window that started it closes.
//
// For tests, TOLVA_DOWNLOAD_FOLDER names a folder to save into without asking.
class WebKitDownloads : public Downloads {
public:
    explicit WebKitDownloads(WebKitWebContext* context);
    ~WebKitDownloads() override;
    WebKitDownloads(const WebKitDownloads&) = delete;
    WebKitDownloads& operator=(const WebKitDownloads&) = delete;

    void setObserver(DownloadObserver* observer) override { m_observer = observer; }
    void cancel(uint64_t id) override;
    void openFolder(const std::string& folder) override;
    // The save chooser's title, in the user's language.
    void setChooserTitle(std::string title) { m_chooserTitle = std::move(title); }

private:
    struct Signals;
    struct Transfer;
    void report(Transfer& transfer, bool force);
    // The folder and name to save as; nothing when the user cancelled.
    bool chooseDestination(Transfer& transfer, const std::string& suggested);

    WebKitWebContext* m_context;
    DownloadObserver* m_observer = nullptr;
    std::map<uint64_t, std::unique_ptr<Transfer>> m_transfers;
    uint64_t m_nextId = 1;
    unsigned m_ticker = 0;
    std::string m_lastFolder;
    std::string m_chooserTitle = "Save file";
};

} // namespace tolva::platform
