#pragma once

#include "platform/TransferList.h"

#include <map>

typedef struct _GtkWidget GtkWidget;

namespace tolva::platform {

// The transfer list of a template dialog: a scrolled column of rows, each a box of GTK widgets
// (name, progress bar, status text, Cancel, Open folder). The dialog's style sheet colours it.
class GtkTransferList : public TransferList {
public:
    GtkTransferList();
    ~GtkTransferList() override;
    GtkTransferList(const GtkTransferList&) = delete;
    GtkTransferList& operator=(const GtkTransferList&) = delete;

    void setButtons(Buttons buttons) override;
    void setRows(const std::vector<DownloadRow>& rows) override;

    // What sits in the dialog (the scrolled window) and the column of rows inside it.
    GtkWidget* widget() const { return m_scrolled; }
    GtkWidget* column() const { return m_column; }
    // How many times the rows were set (the download benchmark reads it).
    uint64_t updates() const { return m_updates; }

private:
    struct Row;
    struct Signals;
    Row& rowFor(uint64_t id);

    GtkWidget* m_scrolled = nullptr;
    GtkWidget* m_column = nullptr;
    Buttons m_buttons;
    std::map<uint64_t, Row*> m_rows;
    uint64_t m_updates = 0;
};

} // namespace tolva::platform
