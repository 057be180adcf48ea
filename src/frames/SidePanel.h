#pragma once

#include "skin/SkinLayout.h"
#include "skin/SkinSettings.h"

#include <optional>

namespace tolva {

// The main frame's side panel: a "web", "fav" or "hist" bar of the skin opens
// it beside the content panel. A "web" bar shows the side browser panel, the
// others the favourites and history tree; the splitter stands at its right.
// This keeps which bar is open, its width and the values the profile keeps;
// the frame shows and places the windows.
// The skin's first side-panel bar of the kind, or -1.
int sidePanelBar(const SkinLayout& layout, PanelKind kind);

class SidePanel {
public:
    static constexpr int kDefaultWidth = 140;

    // Which of the side panel's windows are shown.
    struct Windows {
        bool web = false;
        bool tree = false;
        bool splitter = false;
    };

    explicit SidePanel(SkinLayout& layout) : m_layout(layout) {}

    int width() const { return m_width; }
    // Kept between the skin's least and greatest side-panel width.
    void setWidth(int width, const SkinSettings& skin);
    // The first width: the profile's, else the vertical toolbar's, else the default.
    void chooseFirstWidth(std::optional<int> stored, const SkinSettings& skin);

    // Opens the side panel of `bar`; a bar that is no side-panel bar closes it.
    Windows open(int bar);
    Windows close();
    bool isOpen() const { return m_layout.bar(m_bar) != nullptr; }
    int bar() const { return m_bar; }
    // The open bar is a "web" bar: the side browser panel shows.
    bool showsWeb() const;
    bool treeVisible() const { return m_treeVisible; }

    // The link that opened the side panel (its identifier), -1 when none. The
    // profile keeps it, or 0 while the tree shows.
    int link() const { return m_link; }
    void setLink(int link) { m_link = link; }
    int linkToStore() const { return m_treeVisible ? 0 : m_link; }

    // The side-panel option the profile keeps (on by default).
    bool option() const { return m_option; }
    void setOption(bool on) { m_option = on; }

private:
    SkinLayout& m_layout;
    int m_width = 0;
    int m_bar = -1;
    int m_link = -1;
    bool m_option = true;
    bool m_treeVisible = false;
};

} // namespace tolva
