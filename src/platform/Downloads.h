#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tolva::platform {

// One download as the engine reports it.
struct DownloadState {
    enum class Status { Running, Done, Failed, Cancelled };
    uint64_t id = 0;
    // The file's name (as it will be once whole) and the folder it is saved in.
    std::string name;
    std::string folder;
    std::string url;
    uint64_t received = 0;
    // 0 while the size is unknown.
    uint64_t total = 0;
    Status status = Status::Running;
    // Why a failed download failed, in the engine's words.
    std::string error;
};

// Told of every download's progress, at most a few times a second each, and
// of every change of its status. UI thread.
class DownloadObserver {
public:
    virtual ~DownloadObserver() = default;
    virtual void downloadChanged(const DownloadState& state) = 0;
};

// The engine's downloads: every one the pages start, in every window, for
// the whole run. UI thread only.
class Downloads {
public:
    virtual ~Downloads() = default;
    virtual void setObserver(DownloadObserver* observer) = 0;
    // Stops a running download; its unfinished file is deleted.
    virtual void cancel(uint64_t id) = 0;
    // Opens a folder in the desktop's file manager.
    virtual void openFolder(const std::string& folder) = 0;
};

// One line of the downloads window, worded by the window's logic.
struct DownloadRow {
    uint64_t id = 0;
    std::string name;
    // Bytes, rate and time left, or how it ended.
    std::string status;
    // 0..1, or negative while the size is unknown.
    double fraction = -1;
    bool canCancel = false;
    bool canOpenFolder = false;
};

// The downloads window on screen: a list of rows with their buttons. Its
// texts and colours come from the language package.
class DownloadsView {
public:
    struct Texts {
        std::string title;
        std::string cancel;
        std::string openFolder;
        std::string clearFinished;
    };
    struct Actions {
        std::function<void(uint64_t)> cancel;
        std::function<void(uint64_t)> openFolder;
        std::function<void()> clearFinished;
    };
    virtual ~DownloadsView() = default;
    virtual void setTexts(const Texts& texts) = 0;
    virtual void setActions(Actions actions) = 0;
    virtual void setRows(const std::vector<DownloadRow>& rows) = 0;
    // Shows the window (and raises it when it is shown already).
    virtual void present() = 0;
};

} // namespace tolva::platform
