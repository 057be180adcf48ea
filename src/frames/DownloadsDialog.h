#pragma once

#include "platform/Downloads.h"
#include "platform/SkinnedDialog.h"

#include <functional>
#include <memory>
#include <vector>

namespace tolva {

// The downloads window on the skinned dialog base: the language package's template
// (language_dialog::kDownloads) in the language's palette, its list of transfers
// (downloads_control::kList), "Clear finished" and "Close". It stays up beside the program
// without holding it; closing it only hides it (the downloads go on), and the next present()
// shows it again with every row.
class DownloadsDialog : public platform::DownloadsView {
public:
    // The window it belongs to, asked at each opening: the main window comes after it.
    using Owner = std::function<platform::WindowId()>;
    DownloadsDialog(const platform::DialogEnvironment& environment, Owner owner = {});
    ~DownloadsDialog() override;
    DownloadsDialog(const DownloadsDialog&) = delete;
    DownloadsDialog& operator=(const DownloadsDialog&) = delete;

    void setTexts(const Texts& texts) override;
    void setActions(Actions actions) override { m_actions = std::move(actions); }
    void setRows(const std::vector<platform::DownloadRow>& rows) override;
    void present() override;
    bool isOpen() const;

private:
    class Window;
    // Puts the texts, buttons and rows into the open window.
    void fill();
    void showRows();

    platform::DialogEnvironment m_environment;
    Owner m_owner;
    std::unique_ptr<Window> m_window;
    Texts m_texts;
    Actions m_actions;
    std::vector<platform::DownloadRow> m_rows;
    // A package without the template says so once, not at every download.
    bool m_unavailable = false;
};

} // namespace tolva
