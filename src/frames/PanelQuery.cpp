/*
 * Builds the panel pages' query from six settings values taken in a fixed order.
 */
#include "frames/PanelQuery.h"

#include "settings/Settings.h"

#include <array>

namespace tolva {

std::string panelQuery(const Settings& settings) {
    constexpr std::array<int, 6> kFields = {field::kDistributionCode, field::kInstallationId,
                                            field::kProfileSkin,      field::kDefaultSkin,
                                            field::kLanguageFile,     field::kDefaultLanguage};
    // The values are appended as the store holds them; values a to f give "?a&b&c&d&e&f".
    std::string query = "?";
    for (size_t i = 0; i < kFields.size(); ++i) {
        if (i > 0)
            query += '&';
        query += settings.text(kFields[i]);
    }
    return query;
}

} // namespace tolva
