// kqtool archive: makes, lists and unpacks resource archives of content files.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sound/Archive.h"
#include "tools/common/ArchiveFiles.h"
#include "tools/common/BinaryFile.h"
#include "tools/kqtool/Command.h"
#include "tools/kqtool/Options.h"

namespace mascot::kqtool {
namespace {

namespace fs = std::filesystem;

// Entries address their data with 32-bit offsets and lengths; a data file is read whole up to
// this size, far beyond the sounds of any character.
constexpr uint64_t kMaxArchiveDataSize = 1ull << 30;

int Run(std::span<const std::string> args);

const Command kArchive{
    "archive",
    "build, list or extract a resource archive of content files",
    "usage: kqtool archive build DIR -o NAME\n"
    "       kqtool archive list NAME.idx\n"
    "       kqtool archive extract NAME.idx [-o DIR] [NAMES...]\n"
    "\n"
    "Resource archives hold content files (the sound waves) in an index and a data file.\n"
    "\n"
    "  build    packs the regular files of DIR (not its subfolders) into NAME.idx and NAME.dat;\n"
    "           each file's name, byte for byte, is the name the program looks it up by\n"
    "  list     prints every entry: its offset in the index, the offset and length of its data\n"
    "           and its name; problems in the index go to stderr and give exit code 1\n"
    "  extract  writes the named entries (every entry when none is named) into DIR (default:\n"
    "           the current directory), reading NAME.dat beside the index\n"
    "\n"
    "Options:\n"
    "  -o PATH     the archive to write (build) or the folder to extract into (extract)\n"
    "  -h, --help  show this help\n",
    Run,
};
KQTOOL_COMMAND(archive, kArchive);

// positional[0] is the action and positional[1] is the folder or the index. Any further words are
// entry names for extract.
struct Args {
    std::vector<std::string> positional;
    std::optional<std::string> output;
};

// The one option is -o, with a value. Every other word is positional.
const Option<Args> kOptions[] = {
    {"-o", "a path",
     [](Args& a, std::string_view v) { return Store(std::optional<std::string_view>(v), a.output); }},
};

// Keeps every non-option word in order, the action included, and never refuses one.
bool TakePositional(Args& parsed, const std::string& value) {
    parsed.positional.push_back(value);
    return true;
}

// Reports without stopping as well: SelectEntries and Extract call it for each bad entry and
// ignore its result.
int Fail(const std::string& message) {
    std::fprintf(stderr, "kqtool archive: %s\n", message.c_str());
    return kExitFailure;
}

// A name as a person should see it: control bytes are escaped so that a crafted index cannot
// drive the terminal.
std::string Printable(std::span<const uint8_t> name) {
    // Escapes bytes below 0x20, DEL and the backslash itself as \xNN with upper-case hex, so an
    // escape in the output is never ambiguous. Byte 0x0A shows as \x0A and a backslash as \x5C.
    // Bytes from 0x80 up pass through unchanged.
    std::string out;
    for (uint8_t byte : name) {
        if (byte < 0x20 || byte == 0x7F || byte == '\\') {
            // "\xNN" and its terminating NUL take 5 of the 8 bytes.
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            out += escaped;
        } else {
            out += static_cast<char>(byte);
        }
    }
    return out;
}

// A view of the string's own characters with no copy, valid only while `name` lives.
std::span<const uint8_t> NameBytes(std::string_view name) {
    return {reinterpret_cast<const uint8_t*>(name.data()), name.size()};
}

// The content files of `dir` in no particular order.
ToolResult<std::vector<ArchiveSource>> ReadSources(const std::string& dir) {
    std::error_code ec;
    // The error_code form reports a missing or unreadable folder in `ec` instead of throwing.
    fs::directory_iterator it(dir, ec);
    if (ec)
        return "cannot read folder '" + dir + "': " + ec.message();
    std::vector<ArchiveSource> sources;
    for (const fs::directory_entry& entry : it) {
        const std::string name = entry.path().filename().string();
        // Subfolders and other non-regular entries are skipped with a note and do not fail the
        // build. An error while testing the entry also counts as not regular.
        if (!entry.is_regular_file(ec)) {
            std::fprintf(stderr, "kqtool archive: skipping '%s': not a regular file\n", name.c_str());
            continue;
        }
        // One unreadable file stops the whole build, and nothing is written.
        auto bytes = ReadBinaryFile(entry.path().string());
        if (!bytes)
            return "cannot read " + bytes.Error();
        // The bare file name becomes the entry's name.
        sources.push_back({name, std::move(*bytes)});
    }
    return sources;
}

int Build(const Args& args) {
    // Two words: "build" and the folder.
    if (args.positional.size() != 2)
        return UsageError(kArchive, "build takes one folder");
    if (!args.output)
        return UsageError(kArchive, "build needs -o NAME");
    auto sources = ReadSources(args.positional[1]);
    if (!sources)
        return Fail(sources.Error());
    // Counted before the move, because BuildArchive takes `sources`.
    const size_t count = sources->size();
    const auto archive = BuildArchive(std::move(*sources));
    if (!archive)
        return Fail("cannot build the archive: " + archive.Error());
    // The index is written first. If that fails, the data file is not written. If the data file
    // fails, the index has already been written.
    for (const auto& [path, bytes] :
         {std::pair{*args.output + ".idx", std::span<const uint8_t>(archive->index)},
          std::pair{*args.output + ".dat", std::span<const uint8_t>(archive->data)}}) {
        if (const auto written = WriteBinaryFile(path, bytes); !written)
            return Fail("cannot write " + written.Error());
    }
    std::printf("%s: %zu entries, index %zu bytes, data %zu bytes\n", args.output->c_str(), count,
                archive->index.size(), archive->data.size());
    return kExitOk;
}

// Problems go through Printable like names, so any control bytes in them are escaped.
void PrintProblems(const ArchiveListing& listing, const std::string& path) {
    for (const std::string& problem : listing.problems)
        std::fprintf(stderr, "kqtool archive: %s: %s\n", path.c_str(), Printable(NameBytes(problem)).c_str());
}

int List(const Args& args) {
    // list writes nothing, so -o is refused rather than ignored.
    if (args.positional.size() != 2 || args.output)
        return UsageError(kArchive, "list takes one index file and no -o");
    const std::string& path = args.positional[1];
    const auto index = ReadBinaryFile(path);
    if (!index)
        return Fail("cannot read " + index.Error());
    // The entries ListArchive could read are printed even when it also reports problems.
    const ArchiveListing listing = ListArchive(*index);
    std::printf("%6s %10s %10s  %s\n", "entry", "offset", "length", "name");
    for (const ArchiveEntry& entry : listing.entries)
        std::printf("%6u %10u %10u  %s\n", entry.position, entry.dataOffset, entry.length,
                    Printable(entry.name).c_str());
    PrintProblems(listing, path);
    // Problems give kExitFindings, but only after the whole listing has been printed.
    return listing.problems.empty() ? kExitOk : kExitFindings;
}

// The data file that lies beside an index: NAME.idx -> NAME.dat.
std::string DataPathFor(const std::string& indexPath) {
    const std::string_view suffix = ".idx";
    if (indexPath.size() > suffix.size() && indexPath.ends_with(suffix))
        return indexPath.substr(0, indexPath.size() - suffix.size()) + ".dat";
    return indexPath + ".dat";
}

// A name that, joined to the output folder, stays inside it.
bool IsPlainFileName(std::span<const uint8_t> name) {
    const std::string_view text(reinterpret_cast<const char*>(name.data()), name.size());
    // Refuses the empty name, "." and "..", and any name holding '/' or a NUL byte.
    return !text.empty() && text != "." && text != ".." && text.find('/') == std::string_view::npos &&
           text.find('\0') == std::string_view::npos;
}

ToolResult<Done> ExtractEntry(const ArchiveEntry& entry, std::span<const uint8_t> data, const fs::path& dir) {
    const std::string shown = Printable(entry.name);
    if (!IsPlainFileName(entry.name))
        return "not extracting '" + shown + "': the name is not a plain file name";
    // ArchiveDataOf yields no bytes when the entry's offset and length reach past the end of
    // `data`.
    const auto bytes = ArchiveDataOf(entry, data);
    if (!bytes)
        return "not extracting '" + shown + "': its data (offset " + std::to_string(entry.dataOffset) +
               ", length " + std::to_string(entry.length) + ") lies outside the data file of " +
               std::to_string(data.size()) + " bytes";
    // The entry's name bytes become the file name unchanged, once IsPlainFileName has passed them.
    const std::string path = (dir / std::string(entry.name.begin(), entry.name.end())).string();
    if (const auto written = WriteBinaryFile(path, *bytes); !written)
        return "cannot write " + written.Error();
    return Done{};
}

// The entries to extract: the named ones, or all; false when a named one is missing.
bool SelectEntries(const Args& args, std::span<const uint8_t> index, std::vector<ArchiveEntry>& selected) {
    bool ok = true;
    // Entry names start at positional[2]. Each missing name is reported and the rest are still
    // looked up. A name given twice is selected twice, so its file is written twice.
    for (size_t i = 2; i < args.positional.size(); ++i) {
        const std::string& name = args.positional[i];
        const uint16_t position = FindArchiveEntryIn(index, name);
        // FindArchiveEntryIn returns 0 for a name it cannot find.
        if (position == 0) {
            Fail("'" + name + "' is not in the archive");
            ok = false;
            continue;
        }
        selected.push_back(*ArchiveEntryIn(index, position));
    }
    return ok;
}

int Extract(const Args& args) {
    if (args.positional.size() < 2)
        return UsageError(kArchive, "extract takes an index file");
    const std::string& indexPath = args.positional[1];
    const std::string dataPath = DataPathFor(indexPath);
    const auto index = ReadBinaryFile(indexPath);
    if (!index)
        return Fail("cannot read " + index.Error());
    // The data file is read whole, up to kMaxArchiveDataSize (1 << 30 bytes).
    const auto data = ReadBinaryFile(dataPath, kMaxArchiveDataSize);
    if (!data)
        return Fail("cannot read " + data.Error());
    const fs::path dir = args.output.value_or(".");
    std::error_code ec;
    // Succeeds without an error when the folder already exists.
    fs::create_directories(dir, ec);
    if (ec)
        return Fail("cannot create folder '" + dir.string() + "': " + ec.message());

    std::vector<ArchiveEntry> selected;
    bool ok = true;
    bool findings = false;
    // With names, the index's problems are neither printed nor counted. Without names, they are
    // printed and make the exit status kExitFindings.
    if (args.positional.size() > 2) {
        ok = SelectEntries(args, *index, selected);
    } else {
        ArchiveListing listing = ListArchive(*index);
        PrintProblems(listing, indexPath);
        findings = !listing.problems.empty();
        selected = std::move(listing.entries);
    }
    // A failed entry does not stop the others.
    for (const ArchiveEntry& entry : selected) {
        if (const auto extracted = ExtractEntry(entry, *data, dir); !extracted) {
            Fail(extracted.Error());
            ok = false;
        }
    }
    // Failure wins over findings, and findings win over success.
    return !ok ? kExitFailure : findings ? kExitFindings : kExitOk;
}

int Run(std::span<const std::string> args) {
    if (WantsHelp(kArchive, args))
        return kExitOk;
    const auto parsed = ParseOptions<Args>(args, kOptions, TakePositional);
    if (!parsed)
        return UsageError(kArchive, parsed.Error());
    // An empty action stands for "no positional word", which the final UsageError reports as a
    // missing action.
    const std::string action = parsed->positional.empty() ? "" : parsed->positional[0];
    if (action == "build")
        return Build(*parsed);
    if (action == "list")
        return List(*parsed);
    if (action == "extract")
        return Extract(*parsed);
    return UsageError(kArchive, action.empty() ? "missing action (build, list or extract)"
                                               : "unknown action '" + action + "'");
}

}  // namespace
}  // namespace mascot::kqtool
