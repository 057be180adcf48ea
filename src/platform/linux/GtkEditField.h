/*
 * Declares an edit field built on a GTK entry held in m_child. setFont and setColours store their
 * values and call restyle, which rebuilds one style sheet for the entry from both. The entry's
 * activate signal reaches m_onEnter through the static activated callback.
 */
#pragma once

#include "platform/EditField.h"
#include "platform/linux/CairoHandles.h"
#include "platform/linux/GtkTopWindow.h"

#include <functional>
#include <optional>
#include <utility>

typedef struct _GtkCssProvider GtkCssProvider;

namespace tolva::platform {

// An EditField as a GtkEntry in the top-level window's container. Font and
// colours are applied through a style sheet of the entry's own.
class GtkEditField : public EditField, public GtkChild {
public:
    explicit GtkEditField(const EditFieldOptions& options);
    ~GtkEditField() override;
    GtkEditField(const GtkEditField&) = delete;
    GtkEditField& operator=(const GtkEditField&) = delete;

    GtkWidget* widget() override { return m_child.widget(); }
    void setBounds(const Rect& bounds) override { m_child.setBounds(bounds); }
    void setVisible(bool visible) override { m_child.setVisible(visible); }

    std::string text() const override;
    void setText(std::string_view text) override;
    void setFont(const Font& font) override;
    void setColours(Colour text, Colour background) override;
    bool hasFocus() const override;
    void focus() override;
    void setOnEnter(std::function<void()> onEnter) override { m_onEnter = std::move(onEnter); }

private:
    // GTK callback for the entry's activate signal, with this object as its data; the destructor
    // disconnects it by that data.
    static void activated(GtkWidget*, gpointer data);
    void restyle();

    GtkWidgetChild m_child;
    GObjectPtr<GtkCssProvider> m_css;
    std::function<void()> m_onEnter;
    Font m_font;
    // Until setFont runs, restyle leaves out every font rule; while m_colours is empty it likewise
    // leaves out the colour rules.
    bool m_hasFont = false;
    std::optional<std::pair<Colour, Colour>> m_colours;
};

} // namespace tolva::platform
