#pragma once

#include "platform/Downloads.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tolva::platform {

// The class name by which a dialog template asks for a transfer list (the resource scripts spell
// it TRANSFER_LIST_CLASS).
inline constexpr std::string_view kTransferListClass = "TolvaTransferList";

// A dialog's list of transfers, one row each:
//   +------------------------------------------------------+
//   | name                                                 |
//   | [==============progress==============              ] |
//   | status text                  [Cancel] [Open folder]  |
//   +------------------------------------------------------+
// Each button shows only while its row allows it. The rows are the program's DownloadRows, in
// the order given. UI thread only.
class TransferList {
public:
    struct Buttons {
        std::string cancel;
        std::string openFolder;
        std::function<void(uint64_t id)> onCancel;
        std::function<void(uint64_t id)> onOpenFolder;
    };
    virtual ~TransferList() = default;
    virtual void setButtons(Buttons buttons) = 0;
    // Rows no longer given go; the others are updated in place and new ones added at the end.
    virtual void setRows(const std::vector<DownloadRow>& rows) = 0;
};

} // namespace tolva::platform
