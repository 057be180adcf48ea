/*
 * Shows two buddy lists read from the portal: the people who named the user, and the user's own
 * buddies. It runs one portal request at a time. start() sends a request, records its kind and
 * entry, and disables the commands. onReply re-enables them, applies the change to m_lists and
 * redraws through fill. Adding and editing run a BuddyDialog, which does its own request, and then
 * update the lists locally. Changes to buddies are posted to the favourites window, when one was
 * given, so its buddy nodes stay in step.
 */
#include "app/BuddyWindow.h"

#include "ids/ControlIds.h"
#include "ids/LanguageResources.h"
#include "ids/Messages.h"
#include "portal/FavouritesRequests.h"

#include <algorithm>

namespace tolva {

namespace {

namespace control = buddies_control;
namespace request = favourites_request;

// For example, id "kim" with description "at work" gives the row "kim - at work".
std::string ownRowText(const BuddyEntry& entry) {
    return entry.id + " - " + entry.description;
}

void eraseId(std::vector<BuddyEntry>& list, const std::string& id) {
    // Removes every entry whose id matches when case is ignored, not just the first.
    std::erase_if(list, [&id](const BuddyEntry& entry) { return sameWithoutCase(entry.id, id); });
}

} // namespace

BuddyWindow::BuddyWindow(const platform::DialogEnvironment& environment, PortalAccess access, int scope,
                         platform::WindowId favourites)
    : PortalDialog(environment, language_dialog::kBuddies, std::move(access)), m_scope(scope),
      m_favourites(favourites) {}

void BuddyWindow::onInit() {
    dialog().setText(control::kNamedByLabel, strings().string(language_string::kNamedByTitle));
    dialog().setText(control::kOwnLabel, strings().string(language_string::kOwnBuddiesTitle));
    dialog().setColumns(control::kNamedBy, {strings().string(language_string::kBuddyDescriptionTitle),
                                            strings().string(language_string::kBuddyIdTitle)});
    dialog().setColumns(control::kOwn, {strings().string(language_string::kOwnBuddyColumnTitle)});
    // The lists are read anew at every opening: the portal is where they live.
    start(Kind::Open, request::buddyLists(userId(), m_scope));
}

void BuddyWindow::setBusy(bool busy) {
    for (int command : {control::kAdopt, control::kRemoveAll, control::kRemoveOwn, control::kRemoveNamedBy,
                        control::kAdd, control::kEdit})
        dialog().setEnabled(command, !busy);
}

void BuddyWindow::fill() {
    // Rebuilds both controls from m_lists in vector order, and chosen relies on that order.
    // Selections are lost, so callers reselect. Only the first named-by row is selected again.
    dialog().clearItems(control::kNamedBy);
    for (const BuddyEntry& entry : m_lists.namedBy)
        dialog().addRow(control::kNamedBy, {entry.description, entry.id});
    dialog().clearItems(control::kOwn);
    for (const BuddyEntry& entry : m_lists.own)
        dialog().addRow(control::kOwn, {ownRowText(entry)});
    if (!m_lists.namedBy.empty())
        dialog().selectItem(control::kNamedBy, 0);
}

bool BuddyWindow::confirm(int text) {
    // True only on Yes; closing the box counts as No.
    return message(strings().string(text), strings().string(language_string::kConfirmCaption),
                   platform::MessageBoxButtons::YesNo,
                   platform::MessageBoxIcon::Question) == platform::MessageBoxResult::Yes;
}

void BuddyWindow::notice(int text) {
    message(strings().string(text), strings().string(language_string::kConfirmCaption));
}

bool BuddyWindow::hasOwn(const std::string& id) const {
    return std::any_of(m_lists.own.begin(), m_lists.own.end(),
                       [&id](const BuddyEntry& entry) { return sameWithoutCase(entry.id, id); });
}

void BuddyWindow::start(Kind kind, std::string form, BuddyEntry entry) {
    // When the send fails, the kind, entry and buttons are left as they were.
    if (!send(std::move(form)))
        return;
    m_kind = kind;
    m_entry = std::move(entry);
    setBusy(true);
}

void BuddyWindow::tellFavourites(platform::MessageId id, std::unique_ptr<platform::Payload> payload) {
    // kNoWindow means there is no favourites window, and nothing is posted.
    if (m_favourites == platform::kNoWindow)
        return;
    platform::Message message;
    message.id = id;
    message.payload = std::move(payload);
    environment().loop.post(m_favourites, std::move(message));
}

void BuddyWindow::onCommand(int commandId) {
    struct Command {
        int id;
        void (BuddyWindow::*run)();
    };
    // Maps each command button to its handler; an id not in the table is ignored.
    static constexpr Command kCommands[] = {
        {control::kAdopt, &BuddyWindow::adopt},
        {control::kRemoveAll, &BuddyWindow::removeAll},
        {control::kRemoveOwn, &BuddyWindow::removeOwn},
        {control::kRemoveNamedBy, &BuddyWindow::removeNamedBy},
        {control::kAdd, &BuddyWindow::addBuddy},
        {control::kEdit, &BuddyWindow::editBuddy},
    };
    // One request at a time: the commands are disabled while one runs.
    if (busy())
        return;
    for (const Command& command : kCommands)
        if (command.id == commandId)
            return (this->*command.run)();
}

std::optional<BuddyEntry> BuddyWindow::chosen(int list, int noneText) {
    const std::vector<BuddyEntry>& entries = list == control::kNamedBy ? m_lists.namedBy : m_lists.own;
    const int row = dialog().selectedItem(list);
    // The row is checked against m_lists rather than the control, and -1 (nothing selected) also
    // lands here. A copy is returned, so a later fill cannot invalidate it.
    if (row < 0 || static_cast<std::size_t>(row) >= entries.size()) {
        notice(noneText);
        return std::nullopt;
    }
    return entries[static_cast<std::size_t>(row)];
}

void BuddyWindow::adopt() {
    std::optional<BuddyEntry> entry = chosen(control::kNamedBy, language_string::kChooseNamedBy);
    if (!entry)
        return;
    // A case-insensitive check against the local own list, made before anything is sent.
    if (hasOwn(entry->id))
        return notice(language_string::kAlreadyYourBuddy);
    start(Kind::Adopt, request::adoptBuddy(userId(), entry->id, m_scope), *entry);
}

void BuddyWindow::removeAll() {
    // With an empty own list the command does nothing, not even ask.
    if (m_lists.own.empty() || !confirm(language_string::kConfirmRemoveAllBuddies))
        return;
    start(Kind::RemoveAll, request::removeAllBuddies(userId(), m_scope));
}

void BuddyWindow::removeOwn() {
    std::optional<BuddyEntry> entry = chosen(control::kOwn, language_string::kChooseBuddy);
    if (entry && confirm(language_string::kConfirmRemoveBuddy))
        start(Kind::RemoveOwn, request::removeOwnBuddy(userId(), entry->id, m_scope), *entry);
}

void BuddyWindow::removeNamedBy() {
    std::optional<BuddyEntry> entry = chosen(control::kNamedBy, language_string::kChooseNamedBy);
    if (entry && confirm(language_string::kConfirmRemoveBuddy))
        start(Kind::RemoveNamedBy, request::leaveBuddyList(userId(), entry->id), *entry);
}

// The buddy dialog names plain buddies, whatever this window's scope: the favourites tree's
// buddy nodes hear of them, and list 976 shows them when it holds the plain list.
void BuddyWindow::addBuddy() {
    BuddyDialog add(environment(), access(), BuddyDialog::Mode::Add,
                    [this](const std::string& id) { return plain() && hasOwn(id); });
    if (add.run() != kOk)
        return;
    BuddyEntry added{add.buddyId(), add.description()};
    if (plain()) {
        // Erasing first means an id added again, in any case, appears once, at the end, where
        // showItem scrolls to it.
        eraseId(m_lists.own, added.id);
        m_lists.own.push_back(added);
        fill();
        dialog().showItem(control::kOwn, static_cast<int>(m_lists.own.size()) - 1);
    }
    // The favourites window is told in every scope, unlike the replies handled in onReply.
    tellFavourites(kInsertBuddyNode, platform::makePayload(std::move(added)));
}

void BuddyWindow::editBuddy() {
    std::optional<BuddyEntry> entry = chosen(control::kOwn, language_string::kChooseBuddy);
    if (!entry)
        return;
    // Read before the modal dialog, because fill clears the selection and the row must be restored
    // afterwards.
    const int row = dialog().selectedItem(control::kOwn);
    BuddyDialog edit(environment(), access(), BuddyDialog::Mode::Edit, {}, entry->id, entry->description);
    if (edit.run() != kOk)
        return;
    // The id stays the entry's, and only the description is taken from the dialog.
    BuddyEntry changed{entry->id, edit.description()};
    for (BuddyEntry& entry : m_lists.own)
        if (sameWithoutCase(entry.id, changed.id))
            entry.description = changed.description;
    fill();
    dialog().selectItem(control::kOwn, row);
    tellFavourites(kUpdateBuddyNode, platform::makePayload(std::move(changed)));
}

void BuddyWindow::onReply(bool failed) {
    setBusy(false);
    // The portal's refusal has been shown by the sink: the lists stay as they were.
    if (failed)
        return;
    switch (m_kind) {
    case Kind::Open:
        // Opening replaces both lists wholesale with the portal's listing.
        m_lists = parseBuddyLists(replyListing());
        fill();
        return;
    case Kind::Adopt: {
        // Appends a row without fill, so the named-by selection survives for the next adopt.
        m_lists.own.push_back(m_entry);
        dialog().addRow(control::kOwn, {ownRowText(m_entry)});
        dialog().showItem(control::kOwn, static_cast<int>(m_lists.own.size()) - 1);
        if (plain())
            tellFavourites(kInsertBuddyNode, platform::makePayload(m_entry));
        return;
    }
    case Kind::RemoveAll:
        m_lists.own.clear();
        fill();
        // Without a payload the favourites window gets the remove message with no id, while a
        // single removal sends the id.
        if (plain())
            tellFavourites(kRemoveBuddyNodes);
        return;
    case Kind::RemoveOwn: {
        eraseId(m_lists.own, m_entry.id);
        fill();
        if (plain())
            tellFavourites(kRemoveBuddyNodes, platform::makePayload(m_entry.id));
        return;
    }
    case Kind::RemoveNamedBy:
        // Leaving someone else's list changes only the named-by list, and the favourites window is
        // not told.
        eraseId(m_lists.namedBy, m_entry.id);
        fill();
        return;
    }
}

} // namespace tolva
