#pragma once

#include "platform/Canvas.h"
#include "platform/Downloads.h"

#include <array>
#include <map>

typedef struct _GtkWidget GtkWidget;

namespace tolva::platform {

// The downloads window as a plain GTK window in the language package's
// dialog colours, until the skinned dialog base takes it in: one row per
// download (name, progress bar, status text, Cancel, Open folder) and
// "Clear finished" below. Closing it only hides it.
class GtkDownloadsView : public DownloadsView {
public:
    // The language package's eight dialog colours (background, button face,
    // button text, disabled text, list background, static text, caption
    // background, caption text).
    explicit GtkDownloadsView(const std::array<Colour, 8>& colours);
    ~GtkDownloadsView() override;
    GtkDownloadsView(const GtkDownloadsView&) = delete;
    GtkDownloadsView& operator=(const GtkDownloadsView&) = delete;

    void setTexts(const Texts& texts) override;
    void setActions(Actions actions) override { m_actions = std::move(actions); }
    void setRows(const std::vector<DownloadRow>& rows) override;
    void present() override;

    // How many times the rows were drawn anew (the benchmark reads it).
    uint64_t updates() const { return m_updates; }

private:
    struct Row;
    struct Signals;
    Row& rowFor(uint64_t id);

    GtkWidget* m_window = nullptr;
    GtkWidget* m_list = nullptr;
    GtkWidget* m_clear = nullptr;
    Texts m_texts;
    Actions m_actions;
    std::map<uint64_t, Row*> m_rows;
    uint64_t m_updates = 0;
};

} // namespace tolva::platform
