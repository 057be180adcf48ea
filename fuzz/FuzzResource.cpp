// One resource of a package read on its own, as the package reader hands its
// bytes over: a dialog template, a menu template or a bitmap, chosen when the
// target is built (TOLVA_FUZZ_DIALOG, TOLVA_FUZZ_MENU, TOLVA_FUZZ_BITMAP). Every
// field of the bytes is under the fuzzer's control, not only those a valid
// package directory lets through.

#include "FuzzCheck.h"

#include "skin/DialogTemplate.h"
#include "skin/Dib.h"
#include "skin/MenuTemplate.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace {

// The drawing layer indexes pixels by width and height, and the menu builder recurses
// over the children, so a parse that succeeds must keep these promises.
[[maybe_unused]] void checkDib(const tolva::Dib& dib) {
    FUZZ_CHECK(dib.width > 0 && dib.height > 0);
    FUZZ_CHECK(dib.width <= tolva::kMaxDibSide && dib.height <= tolva::kMaxDibSide);
    FUZZ_CHECK(dib.pixels.size() == static_cast<size_t>(dib.width) * static_cast<size_t>(dib.height));
    for (uint32_t pixel : dib.pixels)
        FUZZ_CHECK((pixel >> 24) == 0xFF);
}

[[maybe_unused]] int menuDepth(const std::vector<tolva::MenuItem>& items) {
    int deepest = 0;
    for (const auto& item : items)
        deepest = std::max(deepest, item.children.empty() ? 0 : menuDepth(item.children));
    return items.empty() ? 0 : deepest + 1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::span<const uint8_t> bytes(data, size);
#if defined(TOLVA_FUZZ_DIALOG)
    auto dialog = tolva::parseDialogTemplate(bytes);
    if (dialog)
        FUZZ_CHECK(dialog->font.has_value() == ((dialog->style & tolva::kDsSetFont) != 0));
#elif defined(TOLVA_FUZZ_MENU)
    auto menu = tolva::parseMenuTemplate(bytes);
    if (menu)
        FUZZ_CHECK(menuDepth(menu->items) <= tolva::kMaxMenuDepth + 1);
#elif defined(TOLVA_FUZZ_BITMAP)
    auto dib = tolva::decodeDib(bytes);
    if (dib)
        checkDib(*dib);
#else
#error "Build this file with TOLVA_FUZZ_DIALOG, TOLVA_FUZZ_MENU or TOLVA_FUZZ_BITMAP defined"
#endif
    return 0;
}
