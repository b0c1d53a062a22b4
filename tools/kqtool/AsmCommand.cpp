// kqtool asm: assembles one pattern from its text form into raw byte code.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "backends/posix/Sjis.h"
#include "script/Assembler.h"
#include "script/CodeCheck.h"
#include "tools/common/BinaryFile.h"
#include "tools/kqtool/Command.h"
#include "tools/kqtool/Options.h"

namespace mascot::kqtool {
namespace {

int RunAsm(std::span<const std::string> args);

const Command kAsm{
    "asm",
    "assemble a pattern's text (.kqs) into byte code",
    "usage: kqtool asm [--version N] [-o OUTPUT] INPUT.kqs\n"
    "\n"
    "Assembles one pattern. Strings are written in UTF-8 and stored as Shift-JIS, scrambled as\n"
    "container version N (default 302) stores them. The byte code goes to OUTPUT (default: INPUT\n"
    "with the extension .bin). Errors are printed as FILE:LINE:COLUMN: message; findings of the\n"
    "byte-code check as warnings.\n"
    "\n"
    "  --version N   container version, 0 to 303 (below 301 strings are stored plain)\n"
    "  -o OUTPUT     where to write the byte code\n",
    RunAsm,
};
KQTOOL_COMMAND(asm, kAsm);

struct Arguments {
    // Used when --version is absent. ParseVersion decides which values are accepted.
    uint16_t version = kDefaultVersion;
    std::string input;
    // Left empty by the options unless -o is given. Parse then fills it in.
    std::string output;
};

using Text = std::string_view;

const Option<Arguments> kOptions[] = {
    {"--version", kVersionTakes, [](Arguments& a, Text v) { return Store(ParseVersion(v), a.version); }},
    {"-o", "a file name", [](Arguments& a, Text v) { return Store(std::optional<Text>(v), a.output); }},
};

ToolResult<Arguments> Parse(std::span<const std::string> args) {
    // The single non-option word becomes `input`. "no input file" is the message when none is
    // given.
    auto parsed = ParseOneFile<Arguments>(args, kOptions, &Arguments::input, "no input file");
    if (parsed && parsed->output.empty())
        parsed->output = WithExtension(parsed->input, ".bin");
    return parsed;
}

int RunAsm(std::span<const std::string> args) {
    if (WantsHelp(kAsm, args))
        return kExitOk;
    const auto parsed = Parse(args);
    if (!parsed)
        return UsageError(kAsm, parsed.Error());
    const auto source = ReadBinaryFile(parsed->input);
    if (!source) {
        std::fprintf(stderr, "kqtool asm: cannot read %s\n", source.Error().c_str());
        return kExitFailure;
    }
    AsmOptions options;
    options.version = parsed->version;
    options.fileName = parsed->input;
    // Strings in the source are UTF-8. This converts them to Shift-JIS for storing.
    options.encode = [](std::string_view text) { return TryUtf8ToSjis(std::string(text)); };
    const AsmOutput out = Assemble(std::string(source->begin(), source->end()), options);
    // Every error is printed before the result is judged, so one run shows them all.
    for (const AsmError& asmError : out.errors)
        std::fprintf(stderr, "%s\n", asmError.ToString().c_str());
    // Errors in the source give kExitFindings, and no output file is written.
    if (!out.Ok())
        return kExitFindings;
    // Check findings are only warnings: they are printed with the source line of their offset and
    // leave the exit status at kExitOk.
    for (const CodeFinding& finding :
         CheckPattern(out.code, CodeCheckOptions{parsed->version, std::nullopt, std::nullopt}))
        std::fprintf(stderr, "%s:%d: warning: offset %u: %s\n", parsed->input.c_str(),
                     out.LineOf(finding.offset), finding.offset, finding.message.c_str());
    std::ofstream file(parsed->output, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(out.code.data()), static_cast<std::streamsize>(out.code.size()));
    // A stream that failed to open also fails here, because the write sets its error state.
    if (!file.flush()) {
        std::fprintf(stderr, "kqtool asm: cannot write %s\n", parsed->output.c_str());
        return kExitFailure;
    }
    return kExitOk;
}

}  // namespace
}  // namespace mascot::kqtool
