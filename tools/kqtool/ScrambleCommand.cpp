// kqtool scramble: turns a plain content file into its scrambled form.
#include <charconv>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "sound/Content.h"
#include "tools/common/BinaryFile.h"
#include "tools/kqtool/Command.h"
#include "tools/kqtool/Options.h"

namespace mascot::kqtool {
namespace {

int Run(std::span<const std::string> args);

// Registered by KQTOOL_COMMAND below with its name, a one-line summary, the full help text and
// Run.
const Command kScramble{
    "scramble",
    "scramble a content file (a sound wave) as the program can load it",
    "usage: kqtool scramble IN OUT [--seed N]\n"
    "\n"
    "Writes OUT as the byte 1, the seed, then the bytes of IN XORed with the seed's keystream.\n"
    "The program loads OUT as the bytes of IN; 'kqtool unscramble' gives them back.\n"
    "\n"
    "Options:\n"
    "  --seed N    the seed, 0 to 255 (default 0)\n"
    "  -h, --help  show this help\n",
    Run,
};
KQTOOL_COMMAND(scramble, kScramble);

struct Arguments {
    std::vector<std::string> paths;
    uint8_t seed = 0;
};

// The range 0 to 0xFF keeps the seed within a byte before Store places it in the uint8_t field.
const Option<Arguments> kOptions[] = {
    {"--seed", "a number from 0 to 255",
     [](Arguments& a, std::string_view v) { return Store(ParseInt(v, 0, 0xFF), a.seed); }},
};

// Collects every argument that is not an option; Run checks the count afterwards, so missing or
// extra paths give a usage error.
bool TakePath(Arguments& parsed, const std::string& value) {
    parsed.paths.push_back(value);
    return true;
}

int Run(std::span<const std::string> args) {
    if (WantsHelp(kScramble, args))
        return kExitOk;
    const auto parsed = ParseOptions<Arguments>(args, kOptions, TakePath);
    if (!parsed)
        return UsageError(kScramble, parsed.Error());
    if (parsed->paths.size() != 2)
        return UsageError(kScramble, "expected IN and OUT");
    const std::vector<std::string>& paths = parsed->paths;
    const uint8_t seed = parsed->seed;

    const auto plain = ReadBinaryFile(paths[0]);
    if (!plain) {
        std::fprintf(stderr, "kqtool scramble: cannot read %s\n", plain.Error().c_str());
        return kExitFailure;
    }
    // The output starts with kScrambledMarker and the seed, followed by IN's bytes.
    std::vector<uint8_t> out{kScrambledMarker, seed};
    out.insert(out.end(), plain->begin(), plain->end());
    // The keystream is applied only after the first kScrambledHeaderSize bytes, so the header
    // bytes are written as they are.
    ApplyKeystream(std::span(out).subspan(kScrambledHeaderSize), seed);
    // A failed read or write prints the error text to stderr and returns kExitFailure.
    if (const auto written = WriteBinaryFile(paths[1], out); !written) {
        std::fprintf(stderr, "kqtool scramble: cannot write %s\n", written.Error().c_str());
        return kExitFailure;
    }
    return kExitOk;
}

}  // namespace
}  // namespace mascot::kqtool
