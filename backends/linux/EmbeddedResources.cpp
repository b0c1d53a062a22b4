/*
 * Finds embedded bytes by scanning the blob table in order; the first entry matching both id and
 * type wins.
 */
#include "backends/linux/EmbeddedResources.h"

namespace mascot {

std::optional<std::span<const uint8_t>> EmbeddedResources::Find(const std::string& type, uint16_t id) {
    for (const EmbeddedBlob& blob : m_blobs) {
        if (blob.id == id && type == blob.type && blob.end >= blob.begin)
            return std::span<const uint8_t>(blob.begin, blob.end);
    }
    return std::nullopt;
}

}  // namespace mascot
