/*
 * Runs the byte-code checker over every pattern of a container and turns its results into
 * container findings. A pattern's bytes run from its start to the next block start (the directory,
 * the pattern table, or any image or pattern the offset tables point at), so checking stops where
 * another block begins. BlockStarts is built once per call and shared by every Extent lookup.
 * CheckPattern's results are cached by start offset, so patterns sharing bytes are decoded once
 * but each still reports its own findings. Name findings that the structural check already makes
 * are dropped.
 */
#include "script/ContainerCodeCheck.h"

#include <algorithm>
#include <map>
#include <vector>

#include "data/ContainerLayout.h"
#include "data/OffsetTable.h"
#include "script/CodeCheck.h"

namespace mascot {
namespace {

// What the entries point at, up to the first that lies outside (the rest of the array does too).
void AddTargets(const OffsetTable& offsets, std::vector<uint64_t>& starts) {
    for (uint16_t i = 0; i < offsets.Count(); ++i) {
        const auto target = offsets.Target(i);
        // Stopping at the first empty target keeps the later entries out of the list, so none of
        // them can cut a pattern's extent short.
        if (!target)
            break;
        starts.push_back(*target);
    }
}

// Where every block of the container begins, sorted: the ends of the patterns' extents.
std::vector<uint64_t> BlockStarts(const MascotData& data) {
    std::vector<uint64_t> starts;
    // The directory's own offset counts as a block start, and so does each image it points at.
    if (const auto& directory = data.Directory()) {
        starts.push_back(directory->Offset());
        AddTargets(directory->ImageOffsets(), starts);
    }
    if (const auto& table = data.Table()) {
        // The table's block begins kPrefixSize bytes before its recorded offset. An offset smaller
        // than the prefix is clamped to 0, because the unsigned subtraction would otherwise wrap
        // to a huge start.
        starts.push_back(table->Offset() >= layout::kPrefixSize ? table->Offset() - layout::kPrefixSize : 0);
        AddTargets(table->PatternOffsets(), starts);
    }
    // Sorting and removing duplicates lets Extent use upper_bound. Duplicates come from patterns
    // or images that share an offset.
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    return starts;
}

// Ends at the first block start strictly above `start`, or at the data's end. For starts {0, 40,
// 100} and 120 bytes, start 40 gives 60 bytes and start 100 gives 20. The min clips a start that
// lies past the data; `start` itself must not exceed data.Size().
std::span<const uint8_t> Extent(const MascotData& data, const std::vector<uint64_t>& starts, uint64_t start) {
    const auto next = std::upper_bound(starts.begin(), starts.end(), start);
    const uint64_t end = next == starts.end() ? data.Size() : std::min<uint64_t>(*next, data.Size());
    return data.Bytes().subspan(start, end - start);
}

// The Name findings the structural check has made already for a pattern starting with `code`.
bool StructureSaysSo(const CodeFinding& finding, std::span<const uint8_t> code) {
    if (finding.offset != 0)
        return false;
    const bool startsWithName = code[0] == layout::kNameOpcode;
    // MissingName is dropped only when the code really lacks a leading Name. LongString at offset
    // 0 is dropped only when that instruction is Name, which makes it the over-long name.
    if (finding.problem == CodeProblem::MissingName)
        return !startsWithName;
    return finding.problem == CodeProblem::LongString && startsWithName;
}

void AddPatternFindings(uint16_t i, uint64_t start, std::span<const uint8_t> code,
                        const std::vector<CodeFinding>& found, Findings& findings) {
    for (const CodeFinding& finding : found) {
        if (StructureSaysSo(finding, code))
            continue;
        // The finding's position is absolute in the container (pattern start plus code offset),
        // while the message keeps the code offset so it can be read beside a disassembly.
        findings.push_back(Finding{"pattern " + std::to_string(i), start + finding.offset,
                                   "code offset " + std::to_string(finding.offset) + ": " + finding.message});
    }
}

}  // namespace

std::optional<std::span<const uint8_t>> PatternExtent(const MascotData& data, uint16_t i) {
    const auto& table = data.Table();
    const auto pattern = table ? table->PatternAt(i) : std::nullopt;
    if (!pattern)
        return std::nullopt;
    // Block starts are rebuilt on each call. PatternExtents builds them once for all patterns.
    return Extent(data, BlockStarts(data), pattern->Offset());
}

std::vector<std::optional<std::span<const uint8_t>>> PatternExtents(const MascotData& data) {
    std::vector<std::optional<std::span<const uint8_t>>> extents;
    const auto& table = data.Table();
    if (!table)
        return extents;
    const std::vector<uint64_t> starts = BlockStarts(data);
    // The loop stops at the first missing offset-table entry, so the result can be shorter than
    // PatternCount. A present entry without a pattern gives nullopt, which keeps pattern i at
    // index i.
    for (uint16_t i = 0; i < table->PatternCount() && table->PatternOffsets().Entry(i); ++i) {
        const auto pattern = table->PatternAt(i);
        extents.push_back(pattern ? std::optional(Extent(data, starts, pattern->Offset())) : std::nullopt);
    }
    return extents;
}

void CheckContainerCode(const MascotData& data, Findings& findings) {
    const auto& table = data.Table();
    if (!table)
        return;
    CodeCheckOptions options;
    // A container without a version is checked as version 0.
    options.version = data.Version().value_or(0);
    if (const auto& directory = data.Directory())
        options.imageCount = directory->ImageCount();
    // Pattern numbers are always checked here, but image numbers only when the container has a
    // directory.
    options.patternCount = table->PatternCount();
    const std::vector<uint64_t> starts = BlockStarts(data);
    // Patterns that share their bytes are checked once.
    std::map<uint64_t, std::vector<CodeFinding>> checked;
    for (uint16_t i = 0; i < table->PatternCount(); ++i) {
        if (!table->PatternOffsets().Entry(i))
            break;
        const auto pattern = table->PatternAt(i);
        if (!pattern)
            continue;
        const uint64_t start = pattern->Offset();
        const std::span<const uint8_t> code = Extent(data, starts, start);
        // The cache is keyed by start offset. A second pattern at the same offset reuses the
        // findings but reports them under its own number.
        auto found = checked.find(start);
        if (found == checked.end())
            found = checked.emplace(start, CheckPattern(code, options)).first;
        AddPatternFindings(i, start, code, found->second, findings);
    }
}

}  // namespace mascot
