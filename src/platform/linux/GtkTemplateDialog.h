#pragma once

#include "platform/DialogCaption.h"
#include "platform/TemplateDialog.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

typedef struct _GtkWidget GtkWidget;
typedef struct _GtkWindow GtkWindow;
typedef struct _GMainLoop GMainLoop;
typedef struct _GtkCssProvider GtkCssProvider;
typedef struct _GdkPixbuf GdkPixbuf;

namespace tolva::platform {

class CairoBitmap;
class GtkTransferList;

// How a template's dialog units become pixels: horizontal units are a quarter of the dialog
// font's average character width, vertical ones an eighth of its height. Every language's
// template names the same font, so a dialog lays out alike in all of them.
struct DialogUnits {
    int baseX = 6;  // average character width in pixels
    int baseY = 13; // character height in pixels

    // The base units of a font as the template names it (point size at 96 dpi).
    static DialogUnits of(const std::optional<DialogFont>& font);
    int x(int units) const { return units * baseX / 4; }
    int y(int units) const { return units * baseY / 8; }
};

// What a control of a template becomes.
enum class DialogControlKind {
    PushButton,
    CheckBox,
    RadioButton,
    GroupBox,
    Edit,
    Text,
    Picture,
    Frame,
    ListBox,
    ComboBox,
    ListView,
    TreeView,
    Progress,
    Link,
    TransferList,
    Unknown
};
DialogControlKind dialogControlKind(const DialogControl& control);

// A dialog template laid out with GTK widgets at its own positions, under a caption bar the
// dialog draws itself (a client-side-decorated window whose title bar is ours), painted in the
// palette of its look: background, statics, buttons and lists in the palette's colours, edit
// fields in the desktop's. Tab moves through the template's tab stops in template order, Enter
// presses the default button, Esc cancels, F1 asks for the focused control's help.
class GtkTemplateDialog : public TemplateDialog {
public:
    GtkTemplateDialog(const DialogTemplate& dialog, GtkWindow* owner, const DialogLook& look);
    ~GtkTemplateDialog() override;
    GtkTemplateDialog(const GtkTemplateDialog&) = delete;
    GtkTemplateDialog& operator=(const GtkTemplateDialog&) = delete;

    void setText(int controlId, std::string_view text) override;
    std::string text(int controlId) const override;
    bool checked(int controlId) const override;
    void setChecked(int controlId, bool checked) override;
    void setEnabled(int controlId, bool enabled) override;
    void setVisible(int controlId, bool visible) override;
    void setTitle(std::string_view title) override;
    void setLimit(int controlId, int characters) override;
    void setFocus(int controlId) override;
    bool enabled(int controlId) const override;
    void addItem(int controlId, std::string_view text) override;
    void clearItems(int controlId) override;
    int selectedItem(int controlId) const override;
    void selectItem(int controlId, int row) override;
    void setProgress(int controlId, int percent) override;
    void addImageItem(int controlId, std::string_view text, int image) override;
    void setItemImages(int controlId, const Dib& strip, Colour transparent) override;
    void setPicture(int controlId, const std::optional<Dib>& picture, Colour background) override;
    void setSelectionHandler(std::function<void(int, int)> onSelection) override {
        m_onSelection = std::move(onSelection);
    }
    void setHelpHandler(std::function<void(int)> onHelp) override { m_onHelp = std::move(onHelp); }
    void setTopmost(bool topmost) override;
    void setAutoClose(bool autoClose) override { m_autoClose = autoClose; }
    int runModal(std::function<void(int commandId)> onCommand) override;
    void end(int result) override;
    TreeControl* tree(int controlId) override;
    ElementList* addElementList(int placeholderId, int listId, ElementListLook look) override;
    TransferList* transferList(int controlId) override;
    bool showModeless(std::function<void(int commandId)> onCommand,
                      std::function<void(int result)> onEnded) override;
    void setColumns(int controlId, const std::vector<std::string>& titles) override;
    void addRow(int controlId, const std::vector<std::string>& cells) override;
    void showItem(int controlId, int row) override;

    // Signal handlers (connected in connectSignals) and what tests look at.
    void command(int id);
    void help();
    void captionPressed(Point point, unsigned button, int rootX, int rootY, uint32_t time);
    void captionMoved(Point point);
    void captionReleased(Point point);
    void activeChanged(bool active);
    void drawCaption(void* cairo);
    void drawPicture(int controlId, void* cairo);
    void selectionChanged(int controlId);
    bool settingValue() const { return m_settingValue; }

    GtkWidget* window() const { return m_window; }
    GtkWidget* controlWidget(int id) const;
    const DialogUnits& units() const { return m_units; }
    const DialogCaption& caption() const { return m_caption; }
    // The client area: the dialog without its caption bar.
    GtkWidget* clientArea() const { return m_fixed; }

private:
    // Shows the window and gives the focus to its first tab stop.
    void showWindow();
    struct Control {
        DialogControlKind kind;
        GtkWidget* outer; // what sits in the dialog (a scrolled window around a list)
        GtkWidget* inner; // what holds the value
    };
    // A frame control's picture, drawn into an area inside the frame.
    struct Picture {
        GtkWidget* area = nullptr;
        std::unique_ptr<CairoBitmap> bitmap;
        Colour background = 0;
    };
    const Control* find(int id) const;
    void build(const DialogTemplate& dialog);
    void applyPalette(const DialogPalette& palette, const std::optional<DialogFont>& font);
    void connectSignals();

    GtkWidget* m_window = nullptr;
    GtkWidget* m_header = nullptr;
    GtkWidget* m_fixed = nullptr;
    GtkCssProvider* m_css = nullptr;
    std::unique_ptr<CairoBitmap> m_icon;
    DialogCaption m_caption;
    DialogUnits m_units;
    std::map<int, Control> m_controls;
    std::vector<GtkWidget*> m_tabStops;
    std::function<void(int)> m_onCommand;
    std::function<void(int)> m_onHelp;
    std::function<void(int)> m_onEnded;
    std::map<int, std::unique_ptr<TreeControl>> m_trees;
    std::map<int, std::unique_ptr<ElementList>> m_lists;
    std::map<int, std::unique_ptr<GtkTransferList>> m_transferLists;
    std::function<void(int, int)> m_onSelection;
    std::map<int, std::vector<GdkPixbuf*>> m_rowImages; // the cells of a list's row pictures
    std::map<int, Picture> m_pictures;
    GMainLoop* m_loop = nullptr;
    int m_result = 2;
    bool m_ended = false;
    bool m_modeless = false;
    bool m_settingValue = false;
    bool m_autoClose = true;
};

class GtkTemplateDialogs : public TemplateDialogs {
public:
    using WindowFinder = std::function<GtkWindow*(WindowId)>;
    explicit GtkTemplateDialogs(WindowFinder findWindow = {}) : m_findWindow(std::move(findWindow)) {}
    std::unique_ptr<TemplateDialog> create(const DialogTemplate& dialog, WindowId owner) override;
    std::unique_ptr<TemplateDialog> create(const DialogTemplate& dialog, WindowId owner,
                                           const DialogLook& look) override;

    // The look of dialogs made without one: the desktop's grey with a dark blue caption.
    static DialogLook plainLook();

private:
    WindowFinder m_findWindow;
};

} // namespace tolva::platform
