#pragma once

#include "platform/TemplateDialog.h"

#include <functional>
#include <map>

typedef struct _GtkWidget GtkWidget;
typedef struct _GtkWindow GtkWindow;
typedef struct _GMainLoop GMainLoop;

namespace tolva::platform {

// A dialog template laid out with plain GTK widgets at its own positions:
// dialog units become pixels by the classic 8-point dialog font's base units.
class GtkTemplateDialog : public TemplateDialog {
public:
    GtkTemplateDialog(const DialogTemplate& dialog, GtkWindow* owner);
    ~GtkTemplateDialog() override;
    GtkTemplateDialog(const GtkTemplateDialog&) = delete;
    GtkTemplateDialog& operator=(const GtkTemplateDialog&) = delete;

    void setText(int controlId, std::string_view text) override;
    std::string text(int controlId) const override;
    bool checked(int controlId) const override;
    void setChecked(int controlId, bool checked) override;
    void setEnabled(int controlId, bool enabled) override;
    void setVisible(int controlId, bool visible) override;
    int runModal(std::function<void(int commandId)> onCommand) override;
    void end(int result) override;

    // Dialog units to pixels.
    static int pixelsX(int units) { return units * 6 / 4; }
    static int pixelsY(int units) { return units * 13 / 8; }

    void command(int id);
    GtkWidget* window() const { return m_window; }

private:
    GtkWidget* control(int id) const;

    GtkWidget* m_window = nullptr;
    std::map<int, GtkWidget*> m_controls;
    std::function<void(int)> m_onCommand;
    GMainLoop* m_loop = nullptr;
    int m_result = 2;
    bool m_ended = false;
};

class GtkTemplateDialogs : public TemplateDialogs {
public:
    using WindowFinder = std::function<GtkWindow*(WindowId)>;
    explicit GtkTemplateDialogs(WindowFinder findWindow = {}) : m_findWindow(std::move(findWindow)) {}
    std::unique_ptr<TemplateDialog> create(const DialogTemplate& dialog, WindowId owner) override;

private:
    WindowFinder m_findWindow;
};

} // namespace tolva::platform
