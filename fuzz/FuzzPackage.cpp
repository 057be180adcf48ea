// Feeds arbitrary bytes to the package reader and every parser behind it: the
// resource directory, string tables, bitmaps, menus, dialogs and "TEXT" blobs.
// Any crash, sanitizer report or leak is a fault; errors are the expected outcome.

#include "SkinParse.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto library = tolva::ResourceLibrary::fromBytes(std::vector<uint8_t>(data, data + size));
    if (!library)
        return 0;
    // Each lookup's result is dropped: a refused resource is a correct answer here.
    for (const auto& entry : library->entries()) {
        if (entry.type.isText() || entry.name.isText())
            continue;
        switch (entry.type.number) {
        case tolva::ResourceType::Bitmap:
            (void)library->bitmap(entry.name.number);
            break;
        case tolva::ResourceType::Menu:
            (void)library->menu(entry.name.number);
            break;
        case tolva::ResourceType::Dialog:
            (void)library->dialog(entry.name.number);
            break;
        case tolva::ResourceType::String:
            for (unsigned i = 0; i < 16; ++i)
                (void)library->string((entry.name.number - 1u) * 16u + i);
            break;
        default:
            (void)library->text(entry.name.number);
        }
    }
    tolva::fuzz::parseAsSkin(*library);
    return 0;
}
