/*
 * Turns the renderer's Surface into 0xAARRGGBB Pictures and moves Pictures and Surfaces to and
 * from PNG files through libpng's simplified png_image interface. Each writer unpacks its 32-bit
 * pixels into a byte buffer in the order libpng expects and passes it to WriteBytes. DecodePng
 * works in two phases: it reads the header, bounds the size, then decodes the whole picture as
 * RGBA and repacks it. ReadPng only loads the file and hands its bytes to DecodePng. Every
 * png_image is paired with an ImageGuard, so libpng's state is freed on each return.
 */
#include "tools/common/Png.h"

#include <png.h>

#include "tools/common/BinaryFile.h"

namespace mascot {
namespace {

// Checked before the pixel buffer is allocated, so a decode needs at most 16384 * 16384 * 4 bytes
// (1 GiB).
constexpr uint32_t kMaxSide = 16384;

// Frees libpng's state on every way out.
struct ImageGuard {
    // Holds a reference, so the guard must be declared after the png_image it frees and in the
    // same scope.
    png_image& image;
    ~ImageGuard() { png_image_free(&image); }
};

// `bytes` must hold width * height pixels of `format`, with rows packed one after another.
ToolResult<Done> WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes, int32_t width,
                            int32_t height, uint32_t format) {
    // Rejected here, so an empty picture gets its own message instead of libpng's.
    if (width <= 0 || height <= 0)
        return "cannot write an empty picture to " + path;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = format;
    ImageGuard guard{image};
    // A row stride of 0 tells libpng that the rows are packed. On failure, image.message holds
    // libpng's reason.
    if (!png_image_write_to_file(&image, path.c_str(), 0, bytes.data(), 0, nullptr))
        return path + ": " + image.message;
    return Done{};
}

}  // namespace

Picture PictureOfSurface(const Surface& surface) {
    Picture picture{surface.Width(), surface.Height(), surface.Pixels()};
    // Sets the top byte to 0xFF and keeps the low 24 colour bits: 0x00123456 becomes 0xFF123456.
    for (uint32_t& pixel : picture.pixels)
        pixel = kOpaque | (pixel & 0x00FFFFFF);
    return picture;
}

Picture PictureOfWindow(const Surface& surface, const Region* shape) {
    Picture picture = PictureOfSurface(surface);
    if (!shape)
        return picture;
    // Calls Contains once for every pixel. Pixels outside the shape become fully transparent
    // black.
    for (int32_t y = 0; y < picture.height; ++y)
        for (int32_t x = 0; x < picture.width; ++x)
            if (!shape->Contains(x, y))
                picture.pixels[size_t(y) * size_t(picture.width) + size_t(x)] = 0;
    return picture;
}

ToolResult<Done> WritePng(const std::string& path, const Picture& picture) {
    std::vector<uint8_t> bytes;
    bytes.reserve(picture.pixels.size() * 4);
    for (uint32_t pixel : picture.pixels) {
        // Packs 0xAARRGGBB as the bytes R, G, B, A: 0x80FF0000 gives FF 00 00 80.
        bytes.push_back(static_cast<uint8_t>(pixel >> 16));
        bytes.push_back(static_cast<uint8_t>(pixel >> 8));
        bytes.push_back(static_cast<uint8_t>(pixel));
        bytes.push_back(static_cast<uint8_t>(pixel >> 24));
    }
    return WriteBytes(path, bytes, picture.width, picture.height, PNG_FORMAT_RGBA);
}

ToolResult<Done> WritePng(const std::string& path, const Surface& surface) {
    std::vector<uint8_t> bytes;
    // Three bytes a pixel. The top byte of each surface pixel is dropped, so the file is opaque
    // whatever it held.
    bytes.reserve(surface.Pixels().size() * 3);
    for (uint32_t pixel : surface.Pixels()) {
        bytes.push_back(static_cast<uint8_t>(pixel >> 16));
        bytes.push_back(static_cast<uint8_t>(pixel >> 8));
        bytes.push_back(static_cast<uint8_t>(pixel));
    }
    return WriteBytes(path, bytes, surface.Width(), surface.Height(), PNG_FORMAT_RGB);
}

ToolResult<Picture> ReadPng(const std::string& path) {
    // Read through the tools' file reader, so that a FIFO or a device is refused, not opened.
    const auto file = ReadBinaryFile(path);
    if (!file)
        return file.Error();
    return DecodePng(*file, path);
}

ToolResult<Picture> DecodePng(std::span<const uint8_t> file, const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ImageGuard guard{image};
    // Reads only the header. This fills in width and height without decoding any pixels.
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size()))
        return path + ": " + image.message;
    if (image.width > kMaxSide || image.height > kMaxSide)
        return path + ": picture larger than 16384 x 16384 pixels";
    // Asks libpng to convert whatever the file stores into 8-bit RGBA.
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> bytes(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr))
        return path + ": " + image.message;
    // The casts fit int32_t because both sides are at most kMaxSide.
    Picture picture{static_cast<int32_t>(image.width), static_cast<int32_t>(image.height), {}};
    picture.pixels.resize(size_t(image.width) * image.height);
    for (size_t k = 0; k < picture.pixels.size(); ++k) {
        const uint8_t* p = bytes.data() + 4 * k;
        // Repacks R, G, B, A bytes as 0xAARRGGBB: 11 22 33 44 gives 0x44112233.
        picture.pixels[k] = (uint32_t{p[3]} << 24) | (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
    }
    return picture;
}

}  // namespace mascot
