// kqtool disasm: turns byte code into its text form: one pattern's raw bytes, or the patterns of
// a whole container.
#include <cstdio>
#include <optional>
#include <string>

#include "data/MascotData.h"
#include "backends/posix/Sjis.h"
#include "script/Assembler.h"
#include "script/ContainerCodeCheck.h"
#include "script/Disassembler.h"
#include "tools/common/BinaryFile.h"
#include "tools/kqtool/Command.h"
#include "tools/kqtool/Options.h"

namespace mascot::kqtool {
namespace {

int RunDisasm(std::span<const std::string> args);

const Command kDisasm{
    "disasm",
    "write byte code as text (.kqs): one pattern, or a container's patterns",
    "usage: kqtool disasm [--version N] [-o OUTPUT] INPUT\n"
    "       kqtool disasm [--pattern N] [-o OUTPUT] FILE.kq\n"
    "\n"
    "Disassembles one pattern's raw byte code, read as container version N (default 302)\n"
    "stores strings. The text goes to OUTPUT or to standard output; 'kqtool asm' turns it into\n"
    "the same bytes again. Strings are shown in UTF-8 where their bytes are Shift-JIS text.\n"
    "\n"
    "An INPUT that starts with \"KQ\" is a container (a pattern starts with Name, never with\n"
    "\"KQ\"): every pattern is disassembled, or pattern N alone (0-based, as 'kqtool dump' and\n"
    "'kqtool check' count), with the container's own version. Each pattern gets a header comment\n"
    "with its number, its offset in the container and its name. A pattern's bytes end where the\n"
    "next block of the container begins.\n"
    "\n"
    "  --version N   container version for raw byte code (below 301 strings are stored plain)\n"
    "  --pattern N   only pattern N of a container\n"
    "  -o OUTPUT     where to write the text\n",
    RunDisasm,
};
KQTOOL_COMMAND(disasm, kDisasm);

struct Arguments {
    // Kept optional so CheckUsage can tell whether --version was given. Raw byte code falls back
    // to kDefaultVersion.
    std::optional<uint16_t> version;
    std::optional<uint16_t> pattern;
    std::string input;
    // Empty means standard output. Unlike asm, no default file is derived.
    std::string output;
};

using Value = std::string_view;

// Values outside 0 to 65535, or text that is not a number, give no value.
std::optional<uint16_t> PatternNumber(Value text) {
    const auto value = ParseInt(text, 0, 0xFFFF);
    return value ? std::optional<uint16_t>(static_cast<uint16_t>(*value)) : std::nullopt;
}

const Option<Arguments> kOptions[] = {
    {"--version", kVersionTakes, [](Arguments& a, Value v) { return Store(ParseVersion(v), a.version); }},
    {"--pattern", "a number from 0 to 65535",
     [](Arguments& a, Value v) { return Store(PatternNumber(v), a.pattern); }},
    {"-o", "a file name", [](Arguments& a, Value v) { return Store(std::optional<Value>(v), a.output); }},
};

ToolResult<Arguments> Parse(std::span<const std::string> args) {
    auto parsed = ParseOneFile<Arguments>(args, kOptions, &Arguments::input, "no input file");
    return parsed;
}

DisasmOptions TextOptions(uint16_t version) {
    DisasmOptions options;
    options.version = version;
    // decode shows Shift-JIS strings as UTF-8. encode is kept so Text can assemble the result
    // again.
    options.decode = [](std::string_view bytes) { return TrySjisToUtf8(std::string(bytes)); };
    options.encode = [](std::string_view text) { return TryUtf8ToSjis(std::string(text)); };
    return options;
}

// The text of `code`, checked to give the same bytes again.
ToolResult<std::string> Text(std::span<const uint8_t> code, uint16_t version, const std::string& what) {
    const DisasmOptions options = TextOptions(version);
    // A round trip: the text is assembled again with the same version and encoder, and its code
    // must equal the input byte for byte. The four-iterator std::equal also compares the lengths.
    std::string text = Disassemble(code, options);
    AsmOptions check;
    check.version = version;
    check.encode = options.encode;
    const std::vector<uint8_t> again = Assemble(text, check).code;
    // Text that would not rebuild the input is never written.
    if (!std::equal(again.begin(), again.end(), code.begin(), code.end()))
        return "internal error: the text of " + what + " does not assemble to its bytes";
    return text;
}

std::string PatternHeader(const MascotData& data, uint16_t i, uint64_t offset) {
    const auto name = data.PatternName(i);
    std::string header = "; pattern " + std::to_string(i) + " at offset " + std::to_string(offset);
    // The name is converted lossily, so a header is written whatever bytes the name holds, for
    // example `; pattern 2 at offset 1234: "name"`.
    if (name)
        header += ": \"" + SjisToUtf8Lossy(*name) + "\"";
    return header + "\n";
}

ToolResult<Done> Put(std::FILE* out, std::string_view text, const std::string& where) {
    // A short write counts as failure, named by `where`.
    if (std::fwrite(text.data(), 1, text.size(), out) != text.size())
        return "cannot write " + where;
    return Done{};
}

// Writes the text of every pattern of the container (or of the one asked for) one pattern at
// a time, so that memory follows the largest pattern, not the whole output.
ToolResult<Done> WriteContainerText(const MascotData& data, const Arguments& args, std::FILE* out,
                                    const std::string& where) {
    // A container whose count cannot be read counts as having 0 patterns. Nothing is written then,
    // and any --pattern is refused.
    const uint16_t count = data.PatternCount().value_or(0);
    if (args.pattern && *args.pattern >= count)
        return args.input + " has " + std::to_string(count) + " patterns; there is no pattern " +
               std::to_string(*args.pattern);
    const uint16_t version = data.Version().value_or(0);
    // One span of bytes per pattern, or none where the pattern's offset lies outside the
    // container. Indices past the end of the list are treated the same way.
    const auto extents = PatternExtents(data);
    const uint16_t first = args.pattern.value_or(0);
    // Runs over every pattern, or over the one given by --pattern: --pattern 3 covers i = 3 only.
    for (uint16_t i = first; i < (args.pattern ? *args.pattern + 1 : count); ++i) {
        const auto code = i < extents.size() ? extents[i] : std::nullopt;
        // A blank line separates patterns. The first one has none before it.
        std::string part = i > first ? "\n" : "";
        if (!code) {
            // A pattern that cannot be located is reported in the output as a comment line, and
            // the remaining patterns are still written.
            part += "; pattern " + std::to_string(i) + ": its offset lies outside the container\n";
            if (auto put = Put(out, part, where); !put)
                return put;
            continue;
        }
        // The text is made before anything of this pattern is written, so a failed round trip
        // leaves out its header too. It stops the output, and earlier patterns stay written.
        const auto text = Text(*code, version, args.input + " pattern " + std::to_string(i));
        if (!text)
            return text.Error();
        // The header apart from the text: a long pattern's text is not copied once more.
        part += PatternHeader(data, i, data.Table()->PatternAt(i)->Offset());
        if (auto put = Put(out, part, where); !put)
            return put;
        if (auto put = Put(out, *text, where); !put)
            return put;
    }
    return Done{};
}

// Whether the options fit the input: --pattern only for a container, --version only for raw
// byte code.
ToolResult<Done> CheckUsage(const std::vector<uint8_t>& bytes, const Arguments& args) {
    // A container is recognised by its first two bytes, "KQ". WriteDisassembly uses the same test.
    const bool container = bytes.size() >= 2 && bytes[0] == 'K' && bytes[1] == 'Q';
    if (!container && args.pattern)
        return "--pattern needs a container; " + args.input + " does not start with \"KQ\"";
    if (container && args.version)
        return std::string("--version is for raw byte code; a container's own version decides");
    return Done{};
}

ToolResult<Done> WriteDisassembly(const std::vector<uint8_t>& bytes, const Arguments& args, std::FILE* out,
                                  const std::string& where) {
    // Raw byte code is converted whole in one round trip.
    if (bytes.size() < 2 || bytes[0] != 'K' || bytes[1] != 'Q') {
        const auto text = Text(bytes, args.version.value_or(kDefaultVersion), args.input);
        return text ? Put(out, *text, where) : Fail(text.Error());
    }
    const MascotData data(bytes);
    // Table() gives no table when it lies outside the container. WriteContainerText relies on this
    // check before it reads pattern offsets.
    if (!data.Table())
        return args.input + ": the pattern table lies outside the container";
    return WriteContainerText(data, args, out, where);
}

// Closes a file opened for output; fails when what was written did not reach it.
ToolResult<Done> Close(std::FILE* out, const std::string& where) {
    // Tested before fclose, because a closed stream can no longer be queried. stdout is only
    // flushed and stays open.
    const bool failed = std::ferror(out) != 0;
    if ((out == stdout ? std::fflush(out) : std::fclose(out)) != 0 || failed)
        return "cannot write " + where;
    return Done{};
}

int RunDisasm(std::span<const std::string> args) {
    if (WantsHelp(kDisasm, args))
        return kExitOk;
    const auto parsed = Parse(args);
    if (!parsed)
        return UsageError(kDisasm, parsed.Error());
    const auto bytes = ReadBinaryFile(parsed->input);
    if (!bytes) {
        std::fprintf(stderr, "kqtool disasm: cannot read %s\n", bytes.Error().c_str());
        return kExitFailure;
    }
    // Usage is checked before the output is opened, so a wrong option neither creates nor
    // truncates the output file.
    if (const auto usage = CheckUsage(*bytes, *parsed); !usage)
        return UsageError(kDisasm, usage.Error());
    const bool toFile = !parsed->output.empty();
    const std::string where = toFile ? parsed->output : "standard output";
    std::FILE* out = toFile ? std::fopen(parsed->output.c_str(), "wb") : stdout;
    if (!out) {
        std::fprintf(stderr, "kqtool disasm: cannot write %s\n", where.c_str());
        return kExitFailure;
    }
    const auto written = WriteDisassembly(*bytes, *parsed, out, where);
    // Closed even when writing failed, so the file is never left open.
    const auto closed = Close(out, where);
    if (!written || !closed) {
        // When both steps failed, the write error is the one reported.
        std::fprintf(stderr, "kqtool disasm: %s\n", (written ? closed : written).Error().c_str());
        return kExitFailure;
    }
    return kExitOk;
}

}  // namespace
}  // namespace mascot::kqtool
