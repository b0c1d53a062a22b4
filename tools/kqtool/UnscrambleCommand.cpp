// kqtool unscramble: gives back the plain bytes of a scrambled content file.
#include <cstdio>
#include <string>
#include <vector>

#include "sound/Content.h"
#include "tools/common/BinaryFile.h"
#include "tools/kqtool/Command.h"
#include "tools/kqtool/Options.h"

namespace mascot::kqtool {
namespace {

// Run is declared first so that kUnscramble can name it as its handler, while Run itself uses
// kUnscramble for help and usage errors.
int Run(std::span<const std::string> args);

const Command kUnscramble{
    "unscramble",
    "give back the plain bytes of a scrambled content file",
    "usage: kqtool unscramble IN OUT\n"
    "\n"
    "IN must be scrambled: the byte 1, a seed byte, then the scrambled bytes. Writes OUT as the\n"
    "bytes the program would load from IN.\n"
    "\n"
    "Options:\n"
    "  -h, --help  show this help\n",
    Run,
};
KQTOOL_COMMAND(unscramble, kUnscramble);

int Run(std::span<const std::string> args) {
    if (WantsHelp(kUnscramble, args))
        return kExitOk;
    const auto paths = ParseOptions<Files>(args, {}, CollectFile);
    if (!paths)
        return UsageError(kUnscramble, paths.Error());
    // Exactly two paths are accepted; one path, or three, is a usage error.
    if (paths->size() != 2)
        return UsageError(kUnscramble, "expected IN and OUT");
    const std::string& in = (*paths)[0];

    auto bytes = ReadBinaryFile(in);
    if (!bytes) {
        std::fprintf(stderr, "kqtool unscramble: cannot read %s\n", bytes.Error().c_str());
        return kExitFailure;
    }
    // An empty file, or one whose first byte is not the marker, is reported as "first byte is not
    // 1". A file that starts with the marker but is shorter than the header is reported as having
    // no seed byte.
    if (bytes->size() < kScrambledHeaderSize || (*bytes)[0] != kScrambledMarker) {
        std::fprintf(stderr, "kqtool unscramble: '%s' is not scrambled: %s\n", in.c_str(),
                     bytes->empty() || (*bytes)[0] != kScrambledMarker ? "its first byte is not 1"
                                                                       : "it has no seed byte");
        return kExitFailure;
    }
    // The bytes are moved into the Content, so *bytes must not be used after this line.
    const Content content(std::move(*bytes));
    if (const auto written = WriteBinaryFile((*paths)[1], content.Bytes()); !written) {
        std::fprintf(stderr, "kqtool unscramble: cannot write %s\n", written.Error().c_str());
        return kExitFailure;
    }
    return kExitOk;
}

}  // namespace
}  // namespace mascot::kqtool
