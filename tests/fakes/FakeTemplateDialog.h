/*
 * Provides test doubles for template dialogs that hold every control's state as plain public
 * values. FakeTemplateDialogs::create records each template and look it is asked for, then returns
 * a Forward. A Forward passes every call to the test's own FakeTemplateDialog, or to the one
 * mapped to the template's title. A test therefore inspects and drives the same object the code
 * under test uses. runModal replays the queued clicks, and showModeless leaves the dialog up for
 * the test to drive through modelessCommand.
 */
#pragma once

#include "platform/TemplateDialog.h"

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace tolva::test {

// A transfer list's rows and buttons as plain values.
class FakeTransferList : public platform::TransferList {
public:
    // Kept exactly as the code under test set them, so a test can press a row's button by calling
    // the stored callbacks.
    Buttons buttons;
    std::vector<platform::DownloadRow> rows;
    void setButtons(Buttons given) override { buttons = std::move(given); }
    void setRows(const std::vector<platform::DownloadRow>& given) override { rows = given; }
};

// A dialog's controls as plain values; runModal() calls `onShow` (the user fills the fields
// there), then plays the commands queued in `clicks`, calling `afterClick` after each (a test
// lets a portal reply arrive there).
class FakeTemplateDialog : public platform::TemplateDialog {
public:
    struct Control {
        std::string text;
        bool checked = false;
        bool enabled = true;
        bool visible = true;
        // -1 means setLimit was never called; the same holds for selected, progress and shownRow
        // below.
        int limit = -1;
        std::vector<std::string> items;
        std::vector<int> itemImages; // the picture cell of each row (-1: none)
        int selected = -1;
        int progress = -1;
        std::optional<Dib> images;  // the rows' picture strip
        std::optional<Dib> picture; // what a frame shows
        bool hasPicture = false;    // setPicture was called
        platform::Colour pictureBackground = 0;
        std::vector<std::string> columns;            // the titles of a list in columns
        std::vector<std::vector<std::string>> cells; // each row's texts, by column
        int shownRow = -1;                           // the row last scrolled into sight
    };
    // Setters insert a default Control on first use of an id; getters go through find() and never
    // insert.
    std::map<int, Control> controls;
    std::vector<int> clicks;
    std::function<void()> onShow;
    std::function<void()> afterClick;
    // Set by end() or by a click on command 1 or 2; runModal stops replaying clicks once it holds
    // a value.
    std::optional<int> result;
    std::string title;
    int focus = 0;
    bool topmost = false;
    // When true, a replayed click on 1 or 2 closes the modal run by itself; when false, only end()
    // closes it.
    bool autoClose = true;
    std::function<void(int)> onHelp;
    std::function<void(int, int)> onSelection;

    void setText(int id, std::string_view text) override { controls[id].text = text; }
    // An id never set reads as a default Control: empty text, unchecked, enabled, nothing
    // selected.
    std::string text(int id) const override { return find(id).text; }
    bool checked(int id) const override { return find(id).checked; }
    void setChecked(int id, bool checked) override { controls[id].checked = checked; }
    void setEnabled(int id, bool enabled) override { controls[id].enabled = enabled; }
    void setVisible(int id, bool visible) override { controls[id].visible = visible; }
    void setTitle(std::string_view text) override { title = text; }
    void setLimit(int id, int characters) override { controls[id].limit = characters; }
    void setFocus(int id) override { focus = id; }
    bool enabled(int id) const override { return find(id).enabled; }
    void addItem(int id, std::string_view text) override { addImageItem(id, text, -1); }
    // items, itemImages and cells grow together, so row n has an entry at index n in all three; a
    // plain item gets a one-cell row holding its text.
    void addImageItem(int id, std::string_view text, int image) override {
        controls[id].items.emplace_back(text);
        controls[id].itemImages.push_back(image);
        controls[id].cells.push_back({std::string(text)});
    }
    void clearItems(int id) override {
        controls[id].items.clear();
        controls[id].itemImages.clear();
        controls[id].cells.clear();
    }
    void setColumns(int id, const std::vector<std::string>& titles) override {
        controls[id].columns = titles;
    }
    void addRow(int id, const std::vector<std::string>& cells) override {
        // The row's first cell becomes the item text, and the one-cell row is then replaced by all
        // the cells. With no cells, the item text is empty and the cells row is empty.
        addImageItem(id, cells.empty() ? std::string() : cells.front(), -1);
        controls[id].cells.back() = cells;
    }
    void showItem(int id, int row) override { controls[id].shownRow = row; }
    int selectedItem(int id) const override { return find(id).selected; }
    // Calls the selection handler on every programmatic select, so code reacting to a user's
    // choice runs in tests too.
    void selectItem(int id, int row) override {
        controls[id].selected = row;
        if (onSelection)
            onSelection(id, row);
    }
    void setProgress(int id, int percent) override { controls[id].progress = percent; }
    void setItemImages(int id, const Dib& strip, platform::Colour) override { controls[id].images = strip; }
    void setPicture(int id, const std::optional<Dib>& shown, platform::Colour background) override {
        controls[id].picture = shown;
        controls[id].hasPicture = true;
        controls[id].pictureBackground = background;
    }
    void setSelectionHandler(std::function<void(int, int)> handler) override {
        onSelection = std::move(handler);
    }
    void setHelpHandler(std::function<void(int)> handler) override { onHelp = std::move(handler); }
    void setTopmost(bool value) override { topmost = value; }
    void setAutoClose(bool value) override { autoClose = value; }
    // Example: clicks {5, 1} with autoClose on. onCommand(5) sets no result. onCommand(1) then
    // sets result to 1, and 1 is returned. With no clicks and no end(), it returns 2. If end() is
    // called inside onCommand or afterClick, the next loop turn breaks, and the remaining clicks
    // are skipped.
    int runModal(std::function<void(int)> onCommand) override {
        if (onShow)
            onShow();
        for (int command : clicks) {
            if (result)
                break;
            onCommand(command);
            // An explicit end() during the handler wins over this automatic result.
            if (autoClose && !result && (command == 1 || command == 2))
                result = command;
            if (afterClick)
                afterClick();
        }
        return result.value_or(2);
    }
    void end(int value) override {
        result = value;
        // Ending a modeless dialog is seen as shownModeless turning false.
        shownModeless = false;
    }
    // Shown without waiting: up until end(); the commands of `clicks` are not played.
    bool shownModeless = false;
    std::function<void(int)> modelessCommand;
    // Clears any earlier result so an end() from a previous showing does not leak into this one.
    // The ended callback is dropped, so ending never reports back.
    bool showModeless(std::function<void(int)> onCommand, std::function<void(int)> /*onEnded*/) override {
        result.reset();
        shownModeless = true;
        modelessCommand = std::move(onCommand);
        if (onShow)
            onShow();
        return true;
    }

    // The transfer lists of the template, by control id (made when a test adds one).
    std::map<int, FakeTransferList> transferLists;
    // Null unless the test put an entry in transferLists for this id, which lets a test check how
    // code copes with a missing list.
    platform::TransferList* transferList(int id) override {
        auto it = transferLists.find(id);
        return it == transferLists.end() ? nullptr : &it->second;
    }

private:
    // Returns a copy, or a default Control for an unknown id, without adding it to the map.
    Control find(int id) const {
        auto it = controls.find(id);
        return it == controls.end() ? Control{} : it->second;
    }
};

// Makes every dialog as `dialog` (which the test keeps and looks at), remembering the template
// and look it was asked for.
class FakeTemplateDialogs : public platform::TemplateDialogs {
public:
    FakeTemplateDialog dialog;
    // A dialog opened from another one: templates of this title are made as the mapped dialog.
    std::map<std::string, FakeTemplateDialog*> byTitle;
    std::vector<DialogTemplate> made;
    std::optional<platform::DialogLook> look;

    // A title found in byTitle routes to that dialog, so a dialog opened from another can be told
    // apart. Every other template shares `dialog`.
    std::unique_ptr<platform::TemplateDialog> create(const DialogTemplate& layout,
                                                     platform::WindowId) override {
        made.push_back(layout);
        if (auto other = byTitle.find(layout.title); other != byTitle.end())
            return std::make_unique<Forward>(*other->second);
        return std::make_unique<Forward>(dialog);
    }
    std::unique_ptr<platform::TemplateDialog> create(const DialogTemplate& layout, platform::WindowId owner,
                                                     const platform::DialogLook& given) override {
        // Only this overload records a look, so `look` stays empty when a dialog is made without
        // one.
        look = given;
        return create(layout, owner);
    }

private:
    // Lets create() hand out an owned object while the test keeps the FakeTemplateDialog.
    // Destroying the returned pointer leaves the target and its recorded state in place. The
    // target must outlive the Forward.
    struct Forward : platform::TemplateDialog {
        explicit Forward(FakeTemplateDialog& target) : to(target) {}
        void setText(int id, std::string_view text) override { to.setText(id, text); }
        std::string text(int id) const override { return to.text(id); }
        bool checked(int id) const override { return to.checked(id); }
        void setChecked(int id, bool checked) override { to.setChecked(id, checked); }
        void setEnabled(int id, bool enabled) override { to.setEnabled(id, enabled); }
        void setVisible(int id, bool visible) override { to.setVisible(id, visible); }
        void setTitle(std::string_view text) override { to.setTitle(text); }
        void setLimit(int id, int characters) override { to.setLimit(id, characters); }
        void setFocus(int id) override { to.setFocus(id); }
        bool enabled(int id) const override { return to.enabled(id); }
        void addItem(int id, std::string_view text) override { to.addItem(id, text); }
        void clearItems(int id) override { to.clearItems(id); }
        void addImageItem(int id, std::string_view text, int image) override {
            to.addImageItem(id, text, image);
        }
        int selectedItem(int id) const override { return to.selectedItem(id); }
        void selectItem(int id, int row) override { to.selectItem(id, row); }
        void setProgress(int id, int percent) override { to.setProgress(id, percent); }
        void setItemImages(int id, const Dib& strip, platform::Colour key) override {
            to.setItemImages(id, strip, key);
        }
        void setPicture(int id, const std::optional<Dib>& shown, platform::Colour background) override {
            to.setPicture(id, shown, background);
        }
        void setSelectionHandler(std::function<void(int, int)> handler) override {
            to.setSelectionHandler(std::move(handler));
        }
        void setHelpHandler(std::function<void(int)> handler) override {
            to.setHelpHandler(std::move(handler));
        }
        void setTopmost(bool value) override { to.setTopmost(value); }
        void setAutoClose(bool value) override { to.setAutoClose(value); }
        int runModal(std::function<void(int)> onCommand) override {
            return to.runModal(std::move(onCommand));
        }
        void end(int value) override { to.end(value); }
        bool showModeless(std::function<void(int)> onCommand, std::function<void(int)> onEnded) override {
            return to.showModeless(std::move(onCommand), std::move(onEnded));
        }
        platform::TransferList* transferList(int id) override { return to.transferList(id); }
        void setColumns(int id, const std::vector<std::string>& titles) override {
            to.setColumns(id, titles);
        }
        void addRow(int id, const std::vector<std::string>& cells) override { to.addRow(id, cells); }
        void showItem(int id, int row) override { to.showItem(id, row); }
        FakeTemplateDialog& to;
    };
};

} // namespace tolva::test
