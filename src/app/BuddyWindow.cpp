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

std::string ownRowText(const BuddyEntry& entry) {
    return entry.id + " - " + entry.description;
}

void eraseId(std::vector<BuddyEntry>& list, const std::string& id) {
    std::erase_if(list, [&id](const BuddyEntry& entry) { return entry.id == id; });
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
    request(Kind::Open, request::buddyLists(userId(), m_scope));
}

void BuddyWindow::setBusy(bool busy) {
    for (int command : {control::kAdopt, control::kRemoveAll, control::kRemoveOwn, control::kRemoveNamedBy,
                        control::kAdd, control::kEdit})
        dialog().setEnabled(command, !busy);
}

void BuddyWindow::fill() {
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
    return message(strings().string(text), strings().string(language_string::kConfirmCaption),
                   platform::MessageBoxButtons::YesNo,
                   platform::MessageBoxIcon::Question) == platform::MessageBoxResult::Yes;
}

void BuddyWindow::notice(int text) {
    message(strings().string(text), strings().string(language_string::kConfirmCaption));
}

bool BuddyWindow::hasOwn(const std::string& id) const {
    return std::any_of(m_lists.own.begin(), m_lists.own.end(),
                       [&id](const BuddyEntry& entry) { return entry.id == id; });
}

void BuddyWindow::request(Kind kind, std::string form, BuddyEntry entry) {
    if (!send(std::move(form)))
        return;
    m_kind = kind;
    m_entry = std::move(entry);
    setBusy(true);
}

void BuddyWindow::tellFavourites(platform::MessageId id, platform::Message message) {
    if (m_favourites == platform::kNoWindow)
        return;
    message.id = id;
    environment().loop.post(m_favourites, std::move(message));
}

void BuddyWindow::onCommand(int commandId) {
    // One request at a time: a command given while one runs waits for nothing and does nothing.
    if (busy())
        return;
    switch (commandId) {
    case control::kAdopt:
        adopt();
        return;
    case control::kRemoveAll:
        removeAll();
        return;
    case control::kRemoveOwn:
        removeOwn();
        return;
    case control::kRemoveNamedBy:
        removeNamedBy();
        return;
    case control::kAdd:
        addBuddy();
        return;
    case control::kEdit:
        editBuddy();
        return;
    default:
        return;
    }
}

void BuddyWindow::adopt() {
    const int row = dialog().selectedItem(control::kNamedBy);
    if (row < 0 || static_cast<std::size_t>(row) >= m_lists.namedBy.size())
        return notice(language_string::kChooseNamedBy);
    const BuddyEntry& chosen = m_lists.namedBy[static_cast<std::size_t>(row)];
    if (hasOwn(chosen.id))
        return notice(language_string::kAlreadyYourBuddy);
    request(Kind::Adopt, request::adoptBuddy(userId(), chosen.id, m_scope), chosen);
}

void BuddyWindow::removeAll() {
    if (m_lists.own.empty() || !confirm(language_string::kConfirmRemoveAllBuddies))
        return;
    request(Kind::RemoveAll, request::removeAllBuddies(userId(), m_scope));
}

void BuddyWindow::removeOwn() {
    const int row = dialog().selectedItem(control::kOwn);
    if (row < 0 || static_cast<std::size_t>(row) >= m_lists.own.size())
        return notice(language_string::kChooseBuddy);
    if (!confirm(language_string::kConfirmRemoveBuddy))
        return;
    const BuddyEntry chosen = m_lists.own[static_cast<std::size_t>(row)];
    request(Kind::RemoveOwn, request::removeOwnBuddy(userId(), chosen.id, m_scope), chosen);
}

void BuddyWindow::removeNamedBy() {
    const int row = dialog().selectedItem(control::kNamedBy);
    if (row < 0 || static_cast<std::size_t>(row) >= m_lists.namedBy.size())
        return notice(language_string::kChooseNamedBy);
    if (!confirm(language_string::kConfirmRemoveBuddy))
        return;
    const BuddyEntry chosen = m_lists.namedBy[static_cast<std::size_t>(row)];
    request(Kind::RemoveNamedBy, request::leaveBuddyList(userId(), chosen.id), chosen);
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
        eraseId(m_lists.own, added.id);
        m_lists.own.push_back(added);
        fill();
        dialog().showItem(control::kOwn, static_cast<int>(m_lists.own.size()) - 1);
    }
    platform::Message inserted;
    inserted.payload = platform::makePayload(std::move(added));
    tellFavourites(kInsertBuddyNode, std::move(inserted));
}

void BuddyWindow::editBuddy() {
    const int row = dialog().selectedItem(control::kOwn);
    if (row < 0 || static_cast<std::size_t>(row) >= m_lists.own.size())
        return notice(language_string::kChooseBuddy);
    const BuddyEntry chosen = m_lists.own[static_cast<std::size_t>(row)];
    BuddyDialog edit(environment(), access(), BuddyDialog::Mode::Edit, {}, chosen.id, chosen.description);
    if (edit.run() != kOk)
        return;
    BuddyEntry changed{chosen.id, edit.description()};
    for (BuddyEntry& entry : m_lists.own)
        if (entry.id == changed.id)
            entry.description = changed.description;
    fill();
    dialog().selectItem(control::kOwn, row);
    platform::Message update;
    update.payload = platform::makePayload(std::move(changed));
    tellFavourites(kUpdateBuddyNode, std::move(update));
}

void BuddyWindow::onReply(bool failed) {
    setBusy(false);
    // The portal's refusal has been shown by the sink: the lists stay as they were.
    if (failed)
        return;
    switch (m_kind) {
    case Kind::Open:
        m_lists = parseBuddyLists(replyListing());
        fill();
        return;
    case Kind::Adopt: {
        m_lists.own.push_back(m_entry);
        dialog().addRow(control::kOwn, {ownRowText(m_entry)});
        dialog().showItem(control::kOwn, static_cast<int>(m_lists.own.size()) - 1);
        if (plain()) {
            platform::Message inserted;
            inserted.payload = platform::makePayload(m_entry);
            tellFavourites(kInsertBuddyNode, std::move(inserted));
        }
        return;
    }
    case Kind::RemoveAll:
        m_lists.own.clear();
        fill();
        if (plain())
            tellFavourites(kRemoveBuddyNodes, {});
        return;
    case Kind::RemoveOwn: {
        eraseId(m_lists.own, m_entry.id);
        fill();
        if (plain()) {
            platform::Message removed;
            removed.payload = platform::makePayload(m_entry.id);
            tellFavourites(kRemoveBuddyNodes, std::move(removed));
        }
        return;
    }
    case Kind::RemoveNamedBy:
        eraseId(m_lists.namedBy, m_entry.id);
        fill();
        return;
    }
}

} // namespace tolva
