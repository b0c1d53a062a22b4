#include "render/MaskRegion.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace mascot {
namespace {

// Walks the packed stream, handing each produced run to emit(value, count) until `limit` bytes
// are produced or the stream ends. Returns the number of bytes produced.
template <typename Emit>
uint64_t RunPacked(std::span<const uint8_t> stream, uint64_t limit, Emit emit) {
    uint64_t produced = 0;
    size_t at = 0;
    while (produced < limit && at < stream.size()) {
        const uint8_t marker = stream[at++];
        uint8_t value = marker;
        uint64_t count = 1;
        if (marker == kPackedInside || marker == kPackedOutside) {
            if (at >= stream.size())
                break;
            const uint8_t n = stream[at++];
            if (n != 0) {
                value = marker == kPackedInside ? 0x00 : 0xFF;
                count = n;
            }
        }
        count = std::min(count, limit - produced);
        emit(value, count, produced);
        produced += count;
    }
    return produced;
}

// Runs of value 0 in one row of a 1-bit mask, over the first `width` pixels. Whole bytes of
// outside (0xFF) or inside (0x00) pixels are stepped over at once.
void ScanRow1(const uint8_t* row, int32_t width, std::vector<Span>& spans) {
    auto bit = [row](int32_t x) { return (row[x >> 3] >> (7 - (x & 7))) & 1; };
    int32_t x = 0;
    while (x < width) {
        while (x < width) {
            if ((x & 7) == 0 && width - x >= 8 && row[x >> 3] == 0xFF)
                x += 8;
            else if (bit(x) != 0)
                ++x;
            else
                break;
        }
        if (x >= width)
            return;
        const int32_t start = x;
        while (x < width) {
            if ((x & 7) == 0 && width - x >= 8 && row[x >> 3] == 0x00)
                x += 8;
            else if (bit(x) == 0)
                ++x;
            else
                break;
        }
        spans.push_back(Span{start, x});
    }
}

// Runs of value 0 in one row of a 4-bit mask, over the first `width` pixels.
void ScanRow4(const uint8_t* row, int32_t width, std::vector<Span>& spans) {
    auto pixel = [row](int32_t x) { return (x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4); };
    int32_t x = 0;
    while (x < width) {
        while (x < width && pixel(x) != 0)
            ++x;
        if (x >= width)
            return;
        const int32_t start = x;
        while (x < width && pixel(x) == 0)
            ++x;
        spans.push_back(Span{start, x});
    }
}

}  // namespace

size_t UnpackMask(std::span<uint8_t> output, std::span<const uint8_t> stream) {
    uint8_t* out = output.data();
    const uint64_t produced =
        RunPacked(stream, output.size(), [out](uint8_t value, uint64_t count, uint64_t at) {
            std::memset(out + at, value, static_cast<size_t>(count));
        });
    std::fill(output.begin() + static_cast<ptrdiff_t>(produced), output.end(), kUnpackFill);
    return static_cast<size_t>(produced);
}

uint64_t UnpackedLength(std::span<const uint8_t> stream, uint64_t limit) {
    return RunPacked(stream, limit, [](uint8_t, uint64_t, uint64_t) {});
}

bool CMaskRgn::BuildFromMask(const Dib& mask, int32_t clipWidth, int32_t clipHeight) {
    m_region.reset();
    m_pixels = {};
    m_nWidth = mask.width;
    m_nHeight = mask.height;
    m_nBitCount = mask.bitCount;
    m_nRowBytes = (m_nBitCount == 1 || m_nBitCount == 4) ? mask.RowBytes() : 0;
    m_nRowLength = m_nBitCount ? static_cast<int64_t>(m_nRowBytes * 8 / uint64_t(m_nBitCount)) : 0;
    if (m_nRowBytes == 0 || m_nWidth <= 0 || m_nHeight <= 0 || clipWidth <= 0 || clipHeight <= 0)
        return false;
    const int32_t width = std::min(m_nWidth, clipWidth);
    const int32_t height = std::min(m_nHeight, clipHeight);

    std::vector<uint8_t> unpacked;
    const bool packed = m_nBitCount == 1 && mask.compression == kCompressionPackedMask;
    Rows rows;
    if (packed) {
        rows = UnpackTopRows(mask, width, height, unpacked);
    } else {
        if (!mask.HasAllRows())
            return false;
        m_pixels = mask.bits.first(static_cast<size_t>(m_nRowBytes * uint64_t(m_nHeight)));
        // The top rows are the last ones stored.
        const uint64_t skipped = uint64_t(m_nHeight - height) * m_nRowBytes;
        rows = Rows{m_pixels.subspan(static_cast<size_t>(skipped)), m_nRowBytes, width, height};
    }

    Region region = ScanRows(rows);
    if (packed)
        m_pixels = {};  // the buffer goes with this build
    if (region.IsEmpty())
        return false;
    m_region = std::move(region);
    return true;
}

// Unpacks the part of a packed mask that the top `height` rows' first `width` pixels take, into
// `buffer`. The stream is walked to its end (or the image's), but only bytes that land in that
// part are kept, so the buffer holds no more rows than the stream reaches. Bytes of a reached
// row the stream leaves out are outside.
CMaskRgn::Rows CMaskRgn::UnpackTopRows(const Dib& mask, int32_t width, int32_t height,
                                       std::vector<uint8_t>& buffer) const {
    const uint64_t keptBytes = std::min<uint64_t>(m_nRowBytes, (uint64_t(width) + 7) / 8);
    const uint64_t firstKept = uint64_t(m_nHeight - height);  // stored row index of the top rows
    const uint64_t produced = UnpackedLength(mask.bits, m_nRowBytes * uint64_t(m_nHeight));
    const uint64_t rowsReached = (produced + m_nRowBytes - 1) / m_nRowBytes;
    const uint64_t keptRows = rowsReached > firstKept ? rowsReached - firstKept : 0;
    buffer.assign(static_cast<size_t>(keptRows * keptBytes), kUnpackFill);
    uint8_t* out = buffer.data();
    const uint64_t rowBytes = m_nRowBytes;
    RunPacked(mask.bits, rowBytes * uint64_t(m_nHeight), [&](uint8_t value, uint64_t count, uint64_t at) {
        // Bytes below the kept rows go in one step; then one step per row.
        while (count > 0) {
            const uint64_t row = at / rowBytes;
            uint64_t step = 0;
            if (row < firstKept) {
                step = std::min(count, firstKept * rowBytes - at);
            } else {
                const uint64_t column = at % rowBytes;
                step = std::min(count, rowBytes - column);
                if (column < keptBytes)
                    std::memset(out + (row - firstKept) * keptBytes + column, value,
                                static_cast<size_t>(std::min(step, keptBytes - column)));
            }
            at += step;
            count -= step;
        }
    });
    // Rows the stream does not reach are the top ones, so the buffer holds the bottom kept rows.
    return Rows{buffer, keptBytes, width, height};
}

Region CMaskRgn::ScanRows(const Rows& rows) const {
    Region region;
    const uint64_t rowsWithData = (rows.pixels.size() + rows.rowBytes - 1) / rows.rowBytes;
    // Rows are stored bottom-up, so rows the data does not reach are the top ones; skip them.
    const int32_t first = rowsWithData >= uint64_t(rows.height) ? 0 : rows.height - int32_t(rowsWithData);
    std::vector<Span> spans;
    for (int32_t y = first; y < rows.height; ++y) {
        const uint64_t offset = uint64_t(rows.height - 1 - y) * rows.rowBytes;
        const uint64_t available = std::min<uint64_t>(rows.rowBytes, rows.pixels.size() - offset);
        const int32_t width = static_cast<int32_t>(
            std::min<uint64_t>(uint64_t(rows.width), available * 8 / uint64_t(m_nBitCount)));
        spans.clear();
        if (m_nBitCount == 1)
            ScanRow1(rows.pixels.data() + offset, width, spans);
        else
            ScanRow4(rows.pixels.data() + offset, width, spans);
        region.AppendRow(y, spans);
    }
    return region;
}

uint8_t CMaskRgn::MaskPixel(int32_t x, int32_t y) const {
    if (x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight || m_nRowBytes == 0)
        return OutsideValue();
    const uint64_t rowStart = uint64_t(m_nHeight - 1 - y) * m_nRowBytes;
    if (m_nBitCount == 1) {
        const uint64_t at = rowStart + uint64_t(x) / 8;
        return at < m_pixels.size() ? static_cast<uint8_t>((m_pixels[at] >> (7 - (x % 8))) & 1)
                                    : OutsideValue();
    }
    const uint64_t at = rowStart + uint64_t(x) / 2;
    if (at >= m_pixels.size())
        return OutsideValue();
    return static_cast<uint8_t>((x % 2) ? (m_pixels[at] & 0x0F) : (m_pixels[at] >> 4));
}

}  // namespace mascot
