#pragma once

#include "skin/SkinBar.h"
#include "skin/SkinElement.h"
#include "skin/WellKnownSlot.h"

#include <array>
#include <string_view>
#include <vector>

namespace tolva {

enum class NamedBar : int { Url = 0, Status = 1, Title = 2, Lock = 3, Progress = 4, Search = 5 };
constexpr size_t kNamedBarCount = 6;
constexpr std::array<std::string_view, kNamedBarCount> kNamedBarNames = {"url",  "status",   "title",
                                                                         "lock", "progress", "search"};

// The four bars the frames place specially; -1 when the layout has none.
struct SpecialBars {
    int hsep = -1;
    int vsep = -1;
    int maxiy = -1;
    int maxix = -1;
};

constexpr size_t kGroupCount = 20;
constexpr size_t kMailImageCapacity = 10;

// Everything one parse of the layout description produces. A parse builds a
// fresh model and hands it over whole, so no index of an earlier parse survives.
struct LayoutModel {
    std::vector<SkinElement> elements; // the elements read, in record order
    std::vector<SkinBar> bars;         // the package's bar count; bar 0 is the root
    std::array<int, kWellKnownSlotCount> slots;
    int namedMenuButton = -1;
    std::array<int, kNamedBarCount> namedBars;
    SpecialBars specialBars;
    std::array<std::vector<int>, kGroupCount> groups;
    std::vector<int> mailImages; // image elements named with "mail_", at most ten

    LayoutModel() {
        slots.fill(-1);
        namedBars.fill(-1);
    }
    int slot(WellKnownSlot which) const { return slots[static_cast<size_t>(which)]; }
    int namedBar(NamedBar which) const { return namedBars[static_cast<size_t>(which)]; }
};

// The model of a frame's skinned surface. The parse fills it; the frame lays
// it out, paints and hit-tests it.
class SkinLayout {
public:
    void setModel(LayoutModel model) { m_model = std::move(model); }
    const LayoutModel& model() const { return m_model; }
    LayoutModel& model() { return m_model; }

    int elementCount() const { return static_cast<int>(m_model.elements.size()); }
    int barCount() const { return static_cast<int>(m_model.bars.size()); }
    // Null for an index outside the arrays.
    const SkinElement* element(int index) const {
        return index >= 0 && index < elementCount() ? &m_model.elements[static_cast<size_t>(index)] : nullptr;
    }
    const SkinBar* bar(int index) const {
        return index >= 0 && index < barCount() ? &m_model.bars[static_cast<size_t>(index)] : nullptr;
    }
    // The first element with this identifier, or -1.
    int findByIdentifier(int identifier) const {
        for (int i = 0; i < elementCount(); ++i) {
            if (m_model.elements[static_cast<size_t>(i)].identifier == identifier)
                return i;
        }
        return -1;
    }

private:
    LayoutModel m_model;
};

} // namespace tolva
