// Loading the mascot data: from the program's embedded resource, or (a build-time option) from a
// data file. The loader reads and judges; what a person is told about the verdict, and whether
// a doubtful file is taken, is the application's decision.
//
// Two choices of this program:
// - A data file is read into a new buffer and replaces the container only once it has been
//   accepted, so a failed load leaves the window with the container and views it had.
// - Data the program cannot start on (no resource, or one too short for its header and the
//   fixed parts of its two blocks, MascotData::IsUsable) is never read through: embedded data
//   makes LoadEmbeddedData fail; a data file gets the verdict Unusable.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/ContainerValidation.h"
#include "data/DataSource.h"
#include "data/Result.h"

namespace mascot {

class FileSystem;
class Resources;

// Where the embedded container lies among the program's resources.
inline constexpr std::string_view kDataResourceType = "KQ32";
inline constexpr uint16_t kDataResourceId = 130;

// Why a data file has no verdict.
enum class DataFileFault : uint8_t {
    Unreadable,  // missing, not a regular file, too large, or a read failed
};

// Why the embedded data was not taken.
enum class EmbeddedDataFault : uint8_t {
    Missing,   // the program carries no such resource
    Unusable,  // too short for its header and blocks, or a frame too large (MascotData::IsUsable)
};

class DataLoader {
public:
    DataLoader(FileSystem& files, Resources& resources) : m_files(files), m_resources(resources) {}

    // The embedded resource, used in place and not validated. Nothing changes when it fails.
    Result<Done, EmbeddedDataFault> LoadEmbeddedData();
    // Reads a data file and judges it; the container stays as it is. Its bytes are kept for
    // AcceptDataFile until the next read.
    Result<FileVerdict, DataFileFault> ReadDataFile(const std::string& path);
    // Runs on the file read last, whose verdict was Ok or Doubtful.
    void AcceptDataFile();

    const DataSource& Source() const { return m_source; }
    const MascotData& Data() const { return m_source.Data(); }

private:
    FileSystem& m_files;
    Resources& m_resources;
    DataSource m_source;
    std::optional<std::vector<uint8_t>> m_candidate;
};

}  // namespace mascot
