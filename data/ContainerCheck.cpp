/*
 * Gathers every structural problem of a parsed container into Findings instead of stopping at the
 * first one. Each finding has an item name, an optional offset into the container, and the problem
 * text. CheckContainerStructure checks the header length, then the image directory and the pattern
 * table independently. Each block's checks look only at the entries whose offset fields lie inside
 * the data. The file also counts what a packed mask stream expands to and formats the verdict line
 * for a FileValidation.
 */
#include "data/ContainerCheck.h"

#include <algorithm>

#include "data/ContainerLayout.h"
#include "data/OffsetTable.h"

namespace mascot {

using namespace layout;

namespace {

std::string Num(uint64_t value) {
    return std::to_string(value);
}

void Add(Findings& findings, std::string item, std::optional<uint64_t> offset, std::string problem) {
    findings.push_back(Finding{std::move(item), offset, std::move(problem)});
}

void CheckImageHeader(const FrameImage& image, const std::string& item, Findings& findings) {
    const uint64_t at = image.Offset();
    // The header tests do not depend on one another, so one image can add several findings, all at
    // the image's own offset.
    if (image.HeaderSize() != kDibHeaderSize)
        Add(findings, item, at, "DIB header size " + Num(image.HeaderSize()) + " is not supported (only 40)");
    if (image.Width() <= 0 || image.Height() <= 0)
        Add(findings, item, at,
            "width " + std::to_string(image.Width()) + " and height " + std::to_string(image.Height()) +
                " must be positive (top-down images are not supported)");
    const uint16_t bits = image.BitCount();
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24)
        Add(findings, item, at, Num(bits) + " bits per pixel are not supported (1, 4, 8 or 24)");
    if ((bits == 8 || bits == 24) && image.Compression() != 0)
        Add(findings, item, at,
            "compression " + Num(image.Compression()) + " is not supported on a colour image");
    if (image.ColoursUsed() != 0)
        Add(findings, item, at, "colours-used " + Num(image.ColoursUsed()) + " is not supported (only 0)");
}

void CheckImageBits(const FrameImage& image, const std::string& item, Findings& findings) {
    const auto bits = image.Bits();
    if (!image.ColourTable() || !bits) {
        // A missing table or missing bits is reported at the point where the colour table should
        // begin, and the bit-size test is skipped.
        Add(findings, item, image.Offset() + kImgColourTable,
            "colour table runs past the end of the container");
        return;
    }
    const uint64_t wanted = image.PlainBitsSize();
    // The pixel bits follow the 58 header bytes and 4 bytes per colour table entry. For example,
    // an 8-bit image at offset 1000 has its bits at 1000 + 58 + 1024 = 2082.
    const uint64_t bitsAt = image.Offset() + kImgColourTable + 4ull * image.ColourTableEntries();
    if (image.IsPackedMask()) {
        // A packed mask is judged by how many bytes its stream expands to, not by its stored
        // length.
        const uint64_t yield = PackedMaskYield(*bits, wanted);
        if (yield < wanted)
            Add(findings, item, bitsAt,
                "packed mask yields " + Num(yield) + " of its " + Num(wanted) +
                    " bytes before the container ends");
    } else if (bits->size() < wanted) {
        Add(findings, item, bitsAt,
            "pixel bits need " + Num(wanted) + " bytes, only " + Num(bits->size()) +
                " remain in the container");
    }
}

void CheckImages(const ImageDirectory& directory, Findings& findings) {
    if (directory.FrameWidth() > kMaxFrameSide || directory.FrameHeight() > kMaxFrameSide)
        Add(findings, "image directory", directory.Offset() + kDirFrameWidth,
            "frame " + Num(directory.FrameWidth()) + " x " + Num(directory.FrameHeight()) +
                " is larger than " + Num(kMaxFrameSide) + " x " + Num(kMaxFrameSide) +
                ": the program does not start on it");
    const uint16_t count = directory.ImageCount();
    // With no images there is nothing more to check, so the offset table is not looked at.
    if (count == 0) {
        Add(findings, "image directory", directory.Offset(),
            "holds no images (the palette comes from image 0)");
        return;
    }
    const OffsetTable& offsets = directory.ImageOffsets();
    const uint16_t inside = offsets.EntriesInside();
    if (inside < count)
        Add(findings, "image directory", offsets.EntryField(inside),
            "offsets of images " + Num(inside) + " to " + Num(count - 1u) +
                " run past the end of the container");
    for (uint16_t n = 0; n < inside; ++n) {
        const std::string item = "image " + Num(n);
        const auto image = directory.Image(n);
        if (!image) {
            // The offset field lies inside the data, so Target(n) holds a value even though the
            // image it points at does not fit.
            Add(findings, item, *offsets.Target(n),
                "starts too close to or past the end of the container for its headers");
            continue;
        }
        CheckImageHeader(*image, item, findings);
        CheckImageBits(*image, item, findings);
    }
}

void CheckPattern(const PatternTable& table, uint16_t i, Findings& findings) {
    const std::string item = "pattern " + Num(i);
    // Dereferenced without a test because CheckTable passes only indices below EntriesInside().
    const uint64_t start = *table.PatternOffsets().Target(i);
    const auto pattern = table.PatternAt(i);
    if (!pattern) {
        Add(findings, item, start, "starts at or past the end of the container");
        return;
    }
    if (!pattern->StartsWithName()) {
        // Without Name the name-length checks would read an unrelated instruction, so the check
        // stops here.
        Add(findings, item, start, "does not start with Name (opcode 16), where the menu reads its name");
        return;
    }
    const auto length = pattern->NameLength();
    // Only the first of these three problems is reported. A name that is too long is not tested
    // for its bytes.
    if (!length)
        Add(findings, item, start + kPatNameLength, "name length runs past the end of the container");
    else if (*length > kMaxNameLength)
        Add(findings, item, start + kPatNameLength, "name of " + Num(*length) + " bytes is longer than 255");
    else if (!pattern->StoredName())
        Add(findings, item, start + kPatNameBytes, "name bytes run past the end of the container");
}

void CheckTable(const PatternTable& table, Findings& findings) {
    if (!table.Title())
        Add(findings, "title", table.Offset() + kTblTitle, "has no NUL within its 32 bytes");
    if (!table.AboutText())
        Add(findings, "about text", table.Offset() + kTblAbout, "has no NUL within its 64 bytes");
    // The menu column length, gate and table checksum lie in the 6 bytes before the table, so a
    // table this close to the start leaves no room for them.
    if (table.Offset() < kPrefixSize)
        Add(findings, "pattern table", table.Offset(), "starts less than 6 bytes in: no room for the prefix");
    const uint16_t count = table.PatternCount();
    if (count == 0)
        Add(findings, "pattern table", table.Offset() + kTblPatternCount,
            "pattern count is 0: no pattern can run");
    // The two count tests are separate: 0 and above 16 are each reported against the same field.
    if (count > kMaxPatterns)
        Add(findings, "pattern table", table.Offset() + kTblPatternCount,
            "pattern count " + Num(count) + " is above 16, more than the menu has commands for");
    // What kqtool build refuses: a default pattern beyond the last (0 picks one at random) and
    // a default position above 100 percent.
    if (count > 0 && table.DefaultPattern() > count)
        Add(findings, "pattern table", table.Offset() + kTblDefaultPattern,
            "default pattern " + Num(table.DefaultPattern()) + " does not exist (" + Num(count) +
                " patterns)");
    if (table.DefaultPosition() > 100)
        Add(findings, "pattern table", table.Offset() + kTblDefaultPosition,
            "default position " + Num(table.DefaultPosition()) + " is above 100");
    const OffsetTable& offsets = table.PatternOffsets();
    const uint16_t inside = offsets.EntriesInside();
    if (inside < count)
        Add(findings, "pattern table", offsets.EntryField(inside),
            "offsets of patterns " + Num(inside) + " to " + Num(count - 1u) +
                " run past the end of the container");
    // Entries past `inside` were reported above as one finding, so only the readable ones are
    // checked one by one.
    for (uint16_t i = 0; i < inside; ++i)
        CheckPattern(table, i, findings);
}

}  // namespace

std::string Finding::ToString() const {
    if (!offset)
        return item + ": " + problem;
    // For example: "image 3 at offset 2082: pixel bits need 4480 bytes, only 100 remain in the
    // container".
    return item + " at offset " + Num(*offset) + ": " + problem;
}

// Any byte other than 0xCC or 0x33 yields one byte. Either of those two is followed by a count
// byte and yields that many, or 1 when the count is 0. For example, {5, 0xCC, 3, 7} yields 1 + 3 +
// 1 = 5 bytes.
uint64_t PackedMaskYield(std::span<const uint8_t> stream, uint64_t wanted) {
    uint64_t produced = 0;
    size_t i = 0;
    while (produced < wanted && i < stream.size()) {
        const uint8_t b = stream[i++];
        if (b != 0xCC && b != 0x33) {
            ++produced;
            continue;
        }
        if (i == stream.size())
            break;
        const uint8_t n = stream[i++];
        produced += n == 0 ? 1 : n;
    }
    // The last run can go past `wanted`, so the result is clamped. That lets callers compare it
    // with `wanted` directly.
    return std::min(produced, wanted);
}

void CheckContainerStructure(const MascotData& data, Findings& findings) {
    if (data.Size() < kHeaderSize) {
        // Below the header size nothing else can be located, so this is the only finding.
        Add(findings, "header", 0,
            "the container has " + Num(data.Size()) + " bytes, fewer than the 36 of a header");
        return;
    }
    if (const auto& directory = data.Directory())
        CheckImages(*directory, findings);
    else
        Add(findings, "image directory", *data.DirectoryOffset(),
            "its 8-byte fixed part runs past the end of the container (" + Num(data.Size()) + " bytes)");
    if (const auto& table = data.Table())
        CheckTable(*table, findings);
    else
        Add(findings, "pattern table", *data.TableOffset(),
            "its 104-byte fixed part runs past the end of the container (" + Num(data.Size()) + " bytes)");
}

std::string VerdictLine(const std::optional<FileValidation>& validation) {
    // With no validation made, the line is always "verdict: M1".
    if (!validation)
        return "verdict: M1";
    if (validation->verdict != FileVerdict::Doubtful)
        return "verdict: " + std::string(VerdictMessageId(validation->verdict));
    std::string failed;
    // Joins the names of the failed tests with commas, such as "verdict: Q (failed: length,
    // table-crc)".
    const auto note = [&failed](bool ok, const char* name) {
        if (!ok)
            failed += (failed.empty() ? "" : ", ") + std::string(name);
    };
    note(validation->lengthOk, "length");
    note(validation->headerChecksumOk, "header-crc");
    note(validation->tableChecksumOk, "table-crc");
    return "verdict: Q (failed: " + failed + ")";
}

}  // namespace mascot
