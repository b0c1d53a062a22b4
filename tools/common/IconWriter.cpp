#include "tools/common/IconWriter.h"

#include <algorithm>

#include "data/ByteWriter.h"

namespace mascot {
namespace {

// The picture of one icon: the shape's bounding box centred on a square and scaled to `size`,
// nothing (alpha 0) outside the shape.
Picture ScaledPicture(const Surface& frame, const Region& shape, const Rect& box, int32_t size) {
    const int32_t side = std::max(box.Width(), box.Height());
    const int32_t offsetX = (side - box.Width()) / 2;
    const int32_t offsetY = (side - box.Height()) / 2;
    Picture picture{size, size, std::vector<uint32_t>(size_t(size) * size_t(size), 0)};
    if (side <= 0)
        return picture;
    for (int32_t y = 0; y < size; ++y)
        for (int32_t x = 0; x < size; ++x) {
            const int32_t sx = box.left + static_cast<int32_t>(int64_t{x} * side / size) - offsetX;
            const int32_t sy = box.top + static_cast<int32_t>(int64_t{y} * side / size) - offsetY;
            if (frame.Contains(sx, sy) && shape.Contains(sx, sy))
                picture.pixels[size_t(y) * size_t(size) + size_t(x)] = frame.Pixel(sx, sy) | kOpaque;
        }
    return picture;
}

// One icon image: a bitmap header of twice the height (colour and mask), the colour rows bottom
// up as blue, green, red, alpha, then the 1-bit mask rows (set = transparent), each padded to
// 32 bits.
std::vector<uint8_t> IconImage(const Surface& frame, const Region& shape, const Rect& box, int32_t size) {
    const Picture picture = ScaledPicture(frame, shape, box, size);
    const uint32_t maskStride = static_cast<uint32_t>((size + 31) / 32 * 4);
    std::vector<uint8_t> out;
    ByteWriter write(out);
    write.U32(40)
        .U32(static_cast<uint32_t>(size))
        .U32(static_cast<uint32_t>(size * 2))
        .U16(1)
        .U16(32)
        .U32(0)  // uncompressed
        .U32(static_cast<uint32_t>(size * size * 4) + maskStride * static_cast<uint32_t>(size))
        .Zeros(16);
    for (int32_t y = size - 1; y >= 0; --y)
        for (int32_t x = 0; x < size; ++x)
            write.U32(picture.Pixel(x, y));
    for (int32_t y = size - 1; y >= 0; --y) {
        std::vector<uint8_t> row(maskStride, 0);
        for (int32_t x = 0; x < size; ++x)
            if (picture.Pixel(x, y) == 0)
                row[static_cast<size_t>(x / 8)] |= static_cast<uint8_t>(0x80 >> (x % 8));
        write.Bytes(row);
    }
    return out;
}

}  // namespace

std::vector<uint8_t> WriteIcon(const Surface& frame, const Region& shape, std::span<const int32_t> sizes) {
    const Rect box = shape.IsEmpty() ? Rect{} : shape.BoundingBox();
    std::vector<std::vector<uint8_t>> images;
    for (int32_t size : sizes)
        images.push_back(IconImage(frame, shape, box, std::clamp(size, 1, 256)));
    std::vector<uint8_t> out;
    ByteWriter write(out);
    write.U16(0).U16(1).U16(static_cast<uint16_t>(images.size()));  // an icon, not a cursor
    uint32_t offset = static_cast<uint32_t>(6 + 16 * images.size());
    for (size_t i = 0; i < images.size(); ++i) {
        const int32_t size = std::clamp(sizes[i], 1, 256);
        const uint8_t side = static_cast<uint8_t>(size == 256 ? 0 : size);
        write.U8(side).U8(side);
        write.U8(0).U8(0);  // no colour table
        write.U16(1);       // planes
        write.U16(32);      // bits per pixel
        write.U32(static_cast<uint32_t>(images[i].size())).U32(offset);
        offset += static_cast<uint32_t>(images[i].size());
    }
    for (const auto& image : images)
        write.Bytes(image);
    return out;
}

Picture IconPicture(const Surface& frame, const Region& shape, int32_t size) {
    const Rect box = shape.IsEmpty() ? Rect{} : shape.BoundingBox();
    return ScaledPicture(frame, shape, box, std::clamp(size, 1, 256));
}

}  // namespace mascot
