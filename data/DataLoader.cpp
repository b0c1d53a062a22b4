/*
 * Fills m_source from one of two places: the embedded resource, checked and then borrowed, or a
 * data file read into m_candidate, judged, and moved into the source only when AcceptDataFile
 * follows ReadDataFile.
 */
#include "data/DataLoader.h"

#include <utility>

#include "ports/FileSystem.h"
#include "ports/Resources.h"

namespace mascot {

Result<Done, EmbeddedDataFault> DataLoader::LoadEmbeddedData() {
    const auto bytes = m_resources.Find(std::string(kDataResourceType), kDataResourceId);
    if (!bytes)
        return EmbeddedDataFault::Missing;
    if (!ContainerIsUsable(*bytes))
        return EmbeddedDataFault::Unusable;
    m_source.Borrow(*bytes);
    return Done{};
}

Result<FileVerdict, DataFileFault> DataLoader::ReadDataFile(const std::string& path) {
    // A new buffer: the container the window runs on stays until this one is accepted.
    m_candidate = m_files.ReadFile(path);
    // A failed read has already cleared any earlier candidate, so a later AcceptDataFile does
    // nothing.
    if (!m_candidate)
        return DataFileFault::Unreadable;
    return ValidateDataFile(*m_candidate).verdict;
}

void DataLoader::AcceptDataFile() {
    if (!m_candidate)
        return;
    m_source.Adopt(std::move(*m_candidate));
    m_candidate.reset();
}

}  // namespace mascot
