// What the fuzz targets of the tools' text readers do with one input: the pattern assembler and
// the character manifest. Like FuzzTargets.h, shared by the libFuzzer entry points and the unit
// test that replays the regression inputs; each returns the first broken invariant, or "".
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "script/Assembler.h"
#include "script/CodeCheck.h"
#include "script/Disassembler.h"
#include "tools/common/CharacterManifest.h"

namespace mascot::fuzz {

// Disassembles `code` and assembles the text again: the disassembler promises the same bytes.
inline std::string RoundTrip(const std::vector<uint8_t>& code, uint16_t version, const char* what) {
    DisasmOptions disasm;
    disasm.version = version;
    const std::string text = Disassemble(code, disasm);
    AsmOptions options;
    options.version = version;
    const AsmOutput again = Assemble(text, options);
    if (!again.Ok())
        return std::string("the disassembly of ") + what +
               " does not assemble: " + again.errors[0].ToString();
    if (again.code != code)
        return std::string("the disassembly of ") + what + " assembles to other bytes";
    return {};
}

// Byte 0 chooses the version (plain or scrambled strings); the rest is the text. What assembles
// must disassemble to a text that assembles to the same bytes, its labels and lines must lie in
// the code, and the byte-code checks must take it. The raw input, read as code, must survive the
// same round trip unless it is empty.
inline std::string AssemblerText(std::span<const uint8_t> input) {
    if (input.empty())
        return {};
    const uint16_t version = (input[0] & 1) ? 302 : 300;
    const std::string_view text(reinterpret_cast<const char*>(input.data()) + 1, input.size() - 1);
    AsmOptions options;
    options.version = version;
    const AsmOutput out = Assemble(text, options);
    // No bytes are no pattern: there is nothing to disassemble, and an empty text assembles to
    // nothing by design.
    const std::vector<uint8_t> raw(input.begin() + 1, input.end());
    if (std::string broken = raw.empty() ? std::string() : RoundTrip(raw, version, "the raw input");
        !broken.empty())
        return broken;
    if (!out.Ok())
        return {};
    for (const AsmLabel& label : out.labels) {
        if (label.offset > out.code.size())
            return "label " + label.name + " lies past the code";
    }
    for (const AsmLine& line : out.lines) {
        if (line.offset > out.code.size() || line.line < 1)
            return "a line's offset or number is out of range";
    }
    (void)CheckPattern(out.code, CodeCheckOptions{version, 8, 4});
    return RoundTrip(out.code, version, "the assembled code");
}

// A manifest that reads without an error has what the builder needs: a frame, an image and a
// pattern, and every error names a line of the text.
inline std::string ManifestText(std::span<const uint8_t> input) {
    const std::string_view text(reinterpret_cast<const char*>(input.data()), input.size());
    std::vector<ManifestError> errors;
    const CharacterManifest manifest = ParseManifest(text, "character.txt", errors);
    int lines = 1;
    for (const char c : text)
        lines += c == '\n' || c == '\r';
    for (const ManifestError& error : errors) {
        if (error.line < 0 || error.line > lines || error.message.empty())
            return "an error names no line of the text: " + error.ToString();
    }
    if (!errors.empty())
        return {};
    if (manifest.frameWidth == 0 || manifest.frameHeight == 0 || manifest.images.empty() ||
        manifest.patterns.empty())
        return "a manifest without a frame, an image or a pattern was taken";
    return {};
}

}  // namespace mascot::fuzz
