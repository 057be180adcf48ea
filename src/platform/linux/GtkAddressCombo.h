/*
 * Declares the GTK address field. One GtkComboBox with an entry, kept in m_child, serves both the
 * AddressCombo calls and the GtkChild sizing and showing; the list store, the entry's CSS provider
 * and the row picture are held beside it as GObject references.
 */
#pragma once

#include "platform/AddressCombo.h"
#include "platform/linux/CairoHandles.h"
#include "platform/linux/GtkTopWindow.h"

typedef struct _GtkCssProvider GtkCssProvider;
typedef struct _GtkListStore GtkListStore;
typedef struct _GdkPixbuf GdkPixbuf;

namespace tolva::platform {

// The address field as a GtkComboBox with an entry; each entry of its list
// has a picture before its text.
class GtkAddressCombo : public AddressCombo, public GtkChild {
public:
    GtkAddressCombo();
    ~GtkAddressCombo() override;
    GtkAddressCombo(const GtkAddressCombo&) = delete;
    GtkAddressCombo& operator=(const GtkAddressCombo&) = delete;

    GtkWidget* widget() override { return m_child.widget(); }
    void setBounds(const Rect& bounds) override { m_child.setBounds(bounds); }
    void setVisible(bool visible) override { m_child.setVisible(visible); }

    void setEvents(Events events) override { m_events = std::move(events); }
    std::string text() const override;
    void setText(std::string_view text) override;
    void select(size_t start, size_t end) override;
    int count() const override;
    std::string item(int index) const override;
    void insertItem(int index, std::string_view text) override;
    void removeItem(int index) override;
    void clear() override;
    int selected() const override;
    bool hasFocus() const override;
    void focus() override;
    void setImages(const Dib& strip, Colour transparent) override;
    void setColours(Colour background, Colour text, Colour selectedBackground, Colour selectedText) override;

private:
    // GTK signal callbacks; each gets this object as its data and forwards to m_events.
    static void entryChanged(GtkWidget*, gpointer data);
    static int keyPressed(GtkWidget*, void* event, gpointer data);
    static void activated(GtkWidget*, gpointer data);
    static void comboChanged(GtkWidget*, gpointer data);
    GtkWidget* entry() const;

    GtkWidgetChild m_child;
    GObjectPtr<GtkListStore> m_store;
    GObjectPtr<GtkCssProvider> m_css;
    // The one picture put into every row; it may be empty.
    GObjectPtr<GdkPixbuf> m_image;
    Events m_events;
    // The id of the queued idle call that reports an edit, or 0 when none is pending; at most one
    // is queued at a time.
    unsigned m_editedSource = 0;
};

} // namespace tolva::platform
