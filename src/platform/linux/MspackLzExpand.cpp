#include "platform/linux/MspackLzExpand.h"

#include <mspack.h>

#include <memory>

namespace tolva::platform {
namespace {

struct DecompressorDeleter {
    void operator()(msszdd_decompressor* d) const { mspack_destroy_szdd_decompressor(d); }
};

} // namespace

Status MspackLzExpand::expand(const std::filesystem::path& compressed, const std::filesystem::path& target) {
    std::unique_ptr<msszdd_decompressor, DecompressorDeleter> decompressor(
        mspack_create_szdd_decompressor(nullptr));
    if (!decompressor)
        return Error{"The LZ decompressor is not available."};
    msszddd_header* header = decompressor->open(decompressor.get(), compressed.c_str());
    if (!header)
        return Error{"Cannot open the compressed file " + compressed.string() + " (error " +
                     std::to_string(decompressor->last_error(decompressor.get())) + ")."};
    // Expanded beside the target first: a failure halfway must not leave half a package in its place.
    std::filesystem::path partial = target.string() + ".part";
    int result = decompressor->extract(decompressor.get(), header, partial.c_str());
    const auto announced = static_cast<std::uintmax_t>(header->length);
    decompressor->close(decompressor.get(), header);
    std::error_code ec;
    // The format has no checksum: a file cut short shows only as fewer bytes than its header announced.
    if (result == MSPACK_ERR_OK && std::filesystem::file_size(partial, ec) != announced)
        result = MSPACK_ERR_DECRUNCH;
    if (result != MSPACK_ERR_OK) {
        std::filesystem::remove(partial, ec);
        return Error{"Cannot expand " + compressed.string() + " (error " + std::to_string(result) + ")."};
    }
    std::filesystem::rename(partial, target, ec);
    if (ec) {
        std::filesystem::remove(partial, ec);
        return Error{"Cannot write " + target.string() + ": " + ec.message()};
    }
    return {};
}

} // namespace tolva::platform
