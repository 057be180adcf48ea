#pragma once

#include "app/BuddyDialog.h"
#include "app/PortalDialog.h"
#include "portal/FavouritesListing.h"
#include "portal/FavouritesRequests.h"

#include <memory>
#include <optional>
#include <string>

namespace tolva {

// The user's buddy lists on the portal: the people who named the user as their buddy (list
// 975: description, user id) and the user's own buddies (list 976: "id - description"). Opened
// from the favourites pane either on the plain lists or on one category, whose own buddy list
// (the people the category is shared with) list 976 then shows. The favourites tree's buddy
// nodes are kept in step by messages posted to it. run(): 2 when closed.
class BuddyWindow : public PortalDialog {
public:
    // `favourites`: the favourites tree that hears of added, changed and removed buddies
    // (kNoWindow: none).
    BuddyWindow(const platform::DialogEnvironment& environment, PortalAccess access, int scope,
                platform::WindowId favourites);

    const BuddyLists& lists() const { return m_lists; }

protected:
    void onInit() override;
    void onCommand(int commandId) override;
    void onReply(bool failed) override;

private:
    // What the running request does, for its reply.
    enum class Kind { Open, Adopt, RemoveAll, RemoveOwn, RemoveNamedBy };

    void fill();
    // The commands wait while a request runs.
    void setBusy(bool busy);
    bool plain() const { return m_scope == favourites_request::kPlainBuddyScope; }
    bool confirm(int text);
    void notice(int text);
    void start(Kind kind, std::string form, BuddyEntry entry = {});
    void tellFavourites(platform::MessageId id, std::unique_ptr<platform::Payload> payload = nullptr);
    // The chosen entry of list 975 or 976; none (and the notice `noneText`) when there is none.
    std::optional<BuddyEntry> chosen(int list, int noneText);
    void adopt();
    void removeAll();
    void removeOwn();
    void removeNamedBy();
    void addBuddy();
    void editBuddy();
    bool hasOwn(const std::string& id) const;

    int m_scope;
    platform::WindowId m_favourites;
    Kind m_kind = Kind::Open;
    BuddyEntry m_entry; // the entry the running request adds or removes
    BuddyLists m_lists;
};

} // namespace tolva
