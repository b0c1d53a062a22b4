// kqtool build: packs a character's sources (a manifest, pictures and pattern files) into a
// mascot container.
#include <cstdio>
#include <optional>
#include <string>

#include "data/ContainerCheck.h"
#include "data/MascotData.h"
#include "script/ContainerCodeCheck.h"
#include "tools/common/BinaryFile.h"
#include "tools/common/CharacterBuilder.h"
#include "tools/common/CharacterManifest.h"
#include "tools/kqtool/Command.h"
#include "tools/kqtool/Options.h"

namespace mascot::kqtool {
namespace {

int RunBuild(std::span<const std::string> args);

const Command kBuild{
    "build",
    "pack a character (manifest, pictures, .kqs patterns) into a container",
    "usage: kqtool build [--strict] [-o OUTPUT] MANIFEST\n"
    "\n"
    "Packs the character that MANIFEST describes into a mascot container, laid out as the\n"
    "character builds' data is, with its total length and both checksums. OUTPUT defaults to\n"
    "MANIFEST with the extension .kq. The container is then checked as 'kqtool check' does; its\n"
    "findings are printed as warnings, and with --strict they fail the build (nothing is written).\n"
    "\n"
    "The manifest is text, one KEY = VALUE a line; a line starting with # is a comment:\n"
    "\n"
    "  title    = デモ                  UTF-8, stored as Shift-JIS, at most 31 bytes\n"
    "  about    = 小さな\\nデモ          the About text, at most 63 bytes; \\n is a line feed,\n"
    "                                   \\t a tab, \\\\ a backslash (title too)\n"
    "  version  = 302                   0 to 303 (default 302); from 301 on names and strings\n"
    "                                   are scrambled\n"
    "  frame    = 112 x 160             frame width x height, 1 to 4096 each (required)\n"
    "  defaults = 1 90                  default pattern (0 = random) and position in percent\n"
    "                                   (default 1 90)\n"
    "  menu     = 0 0                   patterns per menu column, and the column gate, which must\n"
    "                                   be above 4 for the length to count (default 0 0)\n"
    "  image    = FILE X Y KIND         a frame image, numbered from 0 in the order of the lines;\n"
    "                                   X Y place its left and top edge in the frame\n"
    "  pattern  = FILE.kqs              a pattern in the text form of 'kqtool asm', numbered from 1\n"
    "                                   in the order of the lines (at most 16)\n"
    "\n"
    "Image files are PNG, or BMP with the 40-byte header (uncompressed 1 to 32 bits). KIND is:\n"
    "  colour8       an 8-bit picture; all colour8 images share one colour table of at most 256\n"
    "                colours (the palette is built from image 0, which should be one of them)\n"
    "  colour24      a 24-bit picture\n"
    "  mask          a 1-bit shape mask\n"
    "  packed-mask   a 1-bit shape mask with its rows packed\n"
    "A mask pixel lies inside the shape where the picture is opaque (alpha 128 or more) when it\n"
    "has any transparent pixel, and where it is dark (grey below 128) when it has none.\n"
    "File names are relative to the manifest's directory and have no blanks.\n"
    "\n"
    "Exit status: 0 when the container was written; 1 for errors in the sources, each named with\n"
    "its file (and line), or with --strict for findings; 2 when the manifest cannot be read or\n"
    "the container cannot be written.\n",
    RunBuild,
};
KQTOOL_COMMAND(build, kBuild);

struct Arguments {
    // Set by --strict. The lambda returns the assigned true as its success.
    bool strict = false;
    std::string manifest;
    std::string output;
};

using Text = std::string_view;

const Option<Arguments> kOptions[] = {
    {"--strict", nullptr, [](Arguments& a, Text) { return a.strict = true; }},
    {"-o", "a file name", [](Arguments& a, Text v) { return Store(std::optional<Text>(v), a.output); }},
};

ToolResult<Arguments> Parse(std::span<const std::string> args) {
    // Exactly one manifest path is taken. With no -o, the output is the manifest's name with the
    // extension ".kq".
    auto parsed = ParseOneFile<Arguments>(args, kOptions, &Arguments::manifest, "no manifest");
    if (parsed && parsed->output.empty())
        parsed->output = WithExtension(parsed->manifest, ".kq");
    return parsed;
}

// Keeps the trailing slash: "chars/demo.txt" gives "chars/", and "demo.txt" gives an empty string.
// Only '/' counts as a separator.
std::string DirectoryOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Prints the container's findings as warnings; returns how many there were.
size_t Warn(const std::string& output, const BuiltContainer& container) {
    // Views the built bytes in place. It runs the same two checks as kqtool check, on the
    // container exactly as it would be written.
    const MascotData data(container.Span());
    Findings findings;
    CheckContainerStructure(data, findings);
    CheckContainerCode(data, findings);
    for (const Finding& finding : findings)
        std::fprintf(stderr, "%s: warning: %s\n", output.c_str(), finding.ToString().c_str());
    return findings.size();
}

// Work runs in a fixed order, with each stage stopping the build before the next starts. The order
// is: parse the arguments, read the manifest, collect manifest errors, build the character, check
// the container and write it.
int RunBuild(std::span<const std::string> args) {
    if (WantsHelp(kBuild, args))
        return kExitOk;
    const auto parsed = Parse(args);
    if (!parsed)
        return UsageError(kBuild, parsed.Error());
    const auto text = ReadBinaryFile(parsed->manifest);
    if (!text) {
        std::fprintf(stderr, "kqtool build: %s\n", text.Error().c_str());
        return kExitFailure;
    }
    // Every manifest error is collected and printed before stopping, so one run shows them all.
    std::vector<ManifestError> manifestErrors;
    const CharacterManifest manifest =
        ParseManifest(std::string(text->begin(), text->end()), parsed->manifest, manifestErrors);
    for (const ManifestError& manifestError : manifestErrors)
        std::fprintf(stderr, "%s\n", manifestError.ToString().c_str());
    if (!manifestErrors.empty())
        return kExitFindings;
    // Build errors are printed even when a container came back. Only a missing container stops the
    // build.
    std::vector<std::string> errors;
    const std::optional<BuiltContainer> container =
        BuildCharacter(manifest, DirectoryOf(parsed->manifest), errors);
    for (const std::string& buildError : errors)
        std::fprintf(stderr, "%s\n", buildError.c_str());
    if (!container)
        return kExitFindings;
    // Warnings are printed with or without --strict. With --strict, any warning stops the build
    // before anything is written.
    if (Warn(parsed->output, *container) > 0 && parsed->strict)
        return kExitFindings;
    if (const auto written = WriteBinaryFile(parsed->output, container->bytes); !written) {
        std::fprintf(stderr, "kqtool build: %s\n", written.Error().c_str());
        return kExitFailure;
    }
    return kExitOk;
}

}  // namespace
}  // namespace mascot::kqtool
