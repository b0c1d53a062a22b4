// A reader of Windows executables (PE32 and PE32+) for the win32 tests: headers, imported DLLs
// and resources, read through the bounds-checked byte reader.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace mascot::petest {

struct PeInfo {
    uint16_t machine = 0;              // 0x14C i386, 0x8664 x86-64
    uint16_t magic = 0;                // 0x10B PE32, 0x20B PE32+
    uint16_t subsystem = 0;            // 2 Windows GUI, 3 console
    std::vector<std::string> imports;  // DLL names as stored
};

std::optional<PeInfo> ReadPeInfo(std::span<const uint8_t> image);

// The bytes of resource `type` (a name such as "KQ32", or "#N" for numeric type N) with
// numeric id `id`, first language; nothing when absent or out of bounds.
std::optional<std::span<const uint8_t>> FindPeResource(std::span<const uint8_t> image,
                                                       const std::string& type, uint16_t id);

// What a version resource (type 16) says: the fixed part's file version as "a.b.c.d" and the
// strings of every string table, keyed "<language and code page>/<name>" (as
// "040904B0/ProductName"), the UTF-16 values narrowed to their low bytes.
struct VersionInfo {
    std::string fileVersion;
    std::map<std::string, std::string> strings;
};

// Nothing when the resource's blocks do not nest inside one another or the fixed part's
// signature is wrong.
std::optional<VersionInfo> ReadVersionInfo(std::span<const uint8_t> resource);

}  // namespace mascot::petest
