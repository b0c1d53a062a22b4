// The program's embedded blobs: the files the build linked into the executable (an assembler
// file per program includes them with .incbin, read-only), listed in a table the build writes.
#pragma once

#include <cstdint>
#include <span>

#include "ports/Resources.h"

namespace mascot {

struct EmbeddedBlob {
    const char* type;
    uint16_t id;
    const uint8_t* begin;
    const uint8_t* end;
};

// The table of the program being built; the build generates its definition for each program.
std::span<const EmbeddedBlob> ProgramBlobs();

class EmbeddedResources final : public Resources {
public:
    explicit EmbeddedResources(std::span<const EmbeddedBlob> blobs) : m_blobs(blobs) {}
    // Types match exactly, case included.
    std::optional<std::span<const uint8_t>> Find(const std::string& type, uint16_t id) override;

private:
    std::span<const EmbeddedBlob> m_blobs;
};

}  // namespace mascot
