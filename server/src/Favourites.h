#pragma once

#include "Portal.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolva::server {

class Connection;

// A user's favourites: a tree of categories holding links. A set Y/N flag
// makes an entry private: other users (buddies, searches, exports) see only
// entries whose flag is clear and whose categories are all clear too.

// The top level of the user's own tree, buddies first: the second section of
// a login reply.
std::string ownTopLevelListing(Connection& db, std::string_view uid);

// Adds an entry; returns its id, or 0 when the store refused it.
std::int64_t insertItem(Connection& db, std::string_view owner, std::int64_t parent, bool isCategory,
                        std::string_view name, std::string_view url, bool flag);

// One entry of a whole tree handed in or out at once (bookmark files): its
// parent is the index of an earlier category entry, or -1 for the top level.
struct TreeEntry {
    int parent = -1;
    bool isCategory = false;
    std::string name;
    std::string url;
};
// The user's public entries (flag clear in every category above them too),
// each level categories first, parents before what they hold.
std::vector<TreeEntry> publicTree(Connection& db, std::string_view uid);
// Adds the entries to the top level of the user's tree (or into the user's
// category `into`), all or none; how many were added, or nothing when the
// store failed or `into` is not one of the user's categories.
std::optional<int> addTree(Connection& db, std::string_view uid, const std::vector<TreeEntry>& entries,
                           std::int64_t into = 0);

struct SharedLink {
    std::string name;
    std::string url;
    std::string owner;
};
struct SharedCategory {
    std::string name;
    std::string owner;
    std::vector<SharedLink> links;
};
// The category a share key names, with its public links.
std::optional<SharedCategory> sharedCategory(Connection& db, std::string_view key);
// Public links whose name or address contains `text`, at most `limit`.
std::vector<SharedLink> searchPublicLinks(Connection& db, std::string_view text, int limit);

// e=log&f=b: a buddy's public top level.
OperationReply buddyTree(PortalContext& portal, const OperationRequest& request);

// e=urlu: links.
OperationReply listCategory(PortalContext& portal, const OperationRequest& request); // f=f
OperationReply insertLink(PortalContext& portal, const OperationRequest& request);   // f=i
OperationReply renameLink(PortalContext& portal, const OperationRequest& request);   // f=d
OperationReply unlockLink(PortalContext& portal, const OperationRequest& request);   // f=u
OperationReply lockLink(PortalContext& portal, const OperationRequest& request);     // f=l
OperationReply removeLink(PortalContext& portal, const OperationRequest& request);   // f=r
OperationReply moveLink(PortalContext& portal, const OperationRequest& request);     // f=x
OperationReply editLink(PortalContext& portal, const OperationRequest& request);     // f=e

// e=catu: categories.
OperationReply insertCategory(PortalContext& portal, const OperationRequest& request); // f=i
OperationReply renameCategory(PortalContext& portal, const OperationRequest& request); // f=d
OperationReply unlockCategory(PortalContext& portal, const OperationRequest& request); // f=u
OperationReply lockCategory(PortalContext& portal, const OperationRequest& request);   // f=l
OperationReply removeCategory(PortalContext& portal, const OperationRequest& request); // f=r
OperationReply moveCategory(PortalContext& portal, const OperationRequest& request);   // f=x

// e=share&f=r: publishes a category under a share address.
OperationReply shareCategory(PortalContext& portal, const OperationRequest& request);

} // namespace tolva::server
