// Writes the seed corpus of every fuzz target into DIR/<target>/: valid inputs made with the
// container writer, the assembler and the archive builder, so that the fuzzer starts from the
// shapes real data has.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/ProfileText.h"
#include "data/ContainerWriter.h"
#include "data/DibWriter.h"
#include "script/Assembler.h"
#include "sound/Content.h"
#include "tools/common/ArchiveFiles.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Four assembler texts: they use labels, forward and backward jumps, a counted loop, raw(), a
// .byte line, an empty name and an empty remark. ContainerSeeds uses entries 0 and 2, and
// ScriptSeeds assembles all four.
const char* const kPatterns[] = {
    "Name \"idle\"\n MakeShape 'b', 2\n Let v1, v0\n ClearClick\n SetShape v1\n SetHeight 117\n OnClick hop\n"
    "rest: Draw 0\n WaitRandom 4000, 5000\n Draw 1\n Wait 50\n Goto rest\nhop: Draw 1\n Wait 50\n"
    " ChangePattern 2\n",
    "Name \"all\"\n Remark \"note\"\n Let v1, time.ms\n Add v1, time.year\n Sub v1, random100\n And v1, 255\n"
    " Or v1, position\n Mod v1, 7\n If cursor.x, >, 10, far\n PlayFile \"a.wav\"\n PlaySound 2\nfar: "
    "IfAutoOff off\n"
    " Font 12, \"Gothic\"\n Text 1, 2, \"hi\"\n ReadSetting \"Key\", v3, 5\n WriteProfile \"Key\", v3\n"
    " Palette 'b', 0\n Launch \"notepad\"\n AltTarget 4\n ClearAltTarget\noff: Wait 10\n SetPosition 150\n",
    "Name \"\"\nloop: Add v2, 1\n If v2, <, 300, loop\n Let v2, raw(0x8005)\n ChangePattern v2\n",
    "Name \"n\"\n .byte 0, 200, 33\n Remark \"\"\n Wait 50\n",
};

void Write(const fs::path& dir, const std::string& name, const Bytes& bytes) {
    // Each seed function passes a fresh subdirectory, so Write makes it before it opens the file.
    fs::create_directories(dir);
    std::ofstream(dir / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Only the code is kept; the output's errors, labels and lines are not looked at.
Bytes Assembled(const char* text, uint16_t version) {
    mascot::AsmOptions options;
    options.version = version;
    return mascot::Assemble(text, options).code;
}

void ContainerSeeds(const fs::path& dir) {
    using namespace mascot;
    // Version 302 stores strings scrambled and 300 stores them plain, so each version gets its own
    // container whose patterns are assembled the same way.
    for (const uint16_t version : {300, 302}) {
        ContainerWriter writer;
        writer.SetVersion(version).SetFrameSize(16, 16).SetTitle("seed").SetAboutText("about\nit");
        const std::vector<uint32_t> palette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
        // A 16x16 8-bit image with 256 index bytes, all 1, so every pixel takes palette entry 1 of
        // the four.
        writer.AddImage(0, 0, MakeIndexedDib(16, 16, 8, palette, Bytes(256, 1)));
        writer.AddImage(4, 4, MakeRgbDib(4, 4, std::vector<uint32_t>(16, 0x123456)));
        Bytes mask(256, 0);
        // Sets every third byte, 0, 3, …, 255: 86 of the 256 bytes are 1.
        for (size_t i = 0; i < mask.size(); i += 3)
            mask[i] = 1;
        // The same mask is stored three ways: as a byte mask, as a packed mask, and as a 4-bit
        // indexed image whose indices are 0 or 1.
        writer.AddImage(0, 0, MakeMaskDib(16, 16, mask));
        writer.AddImage(0, 0, MakePackedMaskDib(16, 16, mask));
        writer.AddImage(0, 0, MakeIndexedDib(16, 16, 4, palette, mask));
        writer.AddPattern(Assembled(kPatterns[0], version)).AddPattern(Assembled(kPatterns[2], version));
        writer.SetMenuColumns(1, 5);
        // For example "container-300" and "container-302".
        Write(dir, "container-" + std::to_string(version), writer.Build().bytes);
    }
}

void ScriptSeeds(const fs::path& dir) {
    int n = 0;
    for (const char* text : kPatterns) {
        for (const uint16_t version : {300, 302}) {
            // Byte 0: version bit, one pattern, initial choice 1; bytes 1 and 2: cut points.
            Bytes input = {static_cast<uint8_t>((version == 302 ? 1 : 0) | (1 << 3)), 0, 0};
            // The pattern is assembled with the same version that byte 0 declares, so 302 yields
            // the header byte 1 | 8 = 9 and 300 yields 8.
            const Bytes code = Assembled(text, version);
            input.insert(input.end(), code.begin(), code.end());
            // n runs across both loops: 4 texts × 2 versions give pattern-0 to pattern-7, with the
            // even numbers at version 300 and the odd ones at 302.
            Write(dir, "pattern-" + std::to_string(n++), input);
        }
    }
}

void ArchiveSeeds(const fs::path& dir) {
    // The names differ in letter case, and one body is empty. When the builder returns nothing, no
    // archive seed is written.
    const auto archive = mascot::BuildArchive(
        {{"sa0014_.wav", Bytes(40, 1)}, {"Sa0018_.wav", Bytes(3, 2)}, {"a", {}}, {"b", Bytes(9, 3)}});
    if (archive) {
        // The second seed is the index followed at once by the data bytes.
        Bytes both = archive->index;
        both.insert(both.end(), archive->data.begin(), archive->data.end());
        Write(dir, "index", archive->index);
        Write(dir, "index-and-data", both);
    }
}

void ContentSeeds(const fs::path& dir) {
    // Only the first 16 bytes of a wave header: the RIFF size says 36, but nothing follows the
    // "fmt " tag.
    Bytes wave = {'R', 'I', 'F', 'F', 36, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
    Write(dir, "plain", wave);
    Bytes scrambled = wave;
    mascot::ApplyKeystream(scrambled, 0x5A);
    // The scrambled seed is laid out as the marker byte, the key byte, then the wave scrambled
    // with that key.
    scrambled.insert(scrambled.begin(), {mascot::kScrambledMarker, 0x5A});
    Write(dir, "scrambled", scrambled);
    // The marker with no key byte after it.
    Write(dir, "marker-only", {mascot::kScrambledMarker});
}

void ProfileSeeds(const fs::path& dir) {
    // The texts cover CRLF lines, a comment, another section, a lower-case section name, padded
    // and quoted values, a section header with no closing bracket, a value one below the int32
    // minimum, and a line with no '='.
    const std::string texts[] = {
        "[Mascot-DEMO]\r\nPosition=90\r\nPattern=1\r\n",
        "; comment\n[other]\na=1\n[mascot-demo]\n  position =  \"42\"  \n\n[x y]\n",
        "[Mascot-DEMO\nPosition=-2147483649\nnoequals\n",
    };
    int n = 0;
    for (const std::string& text : texts) {
        Bytes input = {0, 3};  // section "Mascot-DEMO", key "Position"
        input.insert(input.end(), text.begin(), text.end());
        Write(dir, "profile-" + std::to_string(n++), input);
    }
}

// The characters' sounds are made at build time; these are small waves of every layout the
// reader takes, for the fuzzer to start from.
void WaveSeeds(const fs::path& dir) {
    struct Format {
        uint16_t tag, channels;
        uint32_t rate;
        uint16_t bits;
    };
    // Three layouts: 8-bit mono PCM, 16-bit stereo PCM, and a 0xFFFE extensible header.
    const Format formats[] = {{1, 1, 8000, 8}, {1, 2, 44100, 16}, {0xFFFE, 2, 22050, 16}};
    int n = 0;
    for (const Format& f : formats) {
        // Bytes per frame: 1*8/8 = 1, 2*16/8 = 4 and 2*16/8 = 4.
        const uint16_t block = static_cast<uint16_t>(f.channels * f.bits / 8);
        Bytes fmt;
        // Writes little-endian, low byte first.
        auto u16 = [](Bytes& out, uint32_t v) {
            out.push_back(static_cast<uint8_t>(v));
            out.push_back(static_cast<uint8_t>(v >> 8));
        };
        auto u32 = [&](Bytes& out, uint32_t v) {
            u16(out, v & 0xFFFF);
            u16(out, v >> 16);
        };
        u16(fmt, f.tag);
        u16(fmt, f.channels);
        u32(fmt, f.rate);
        // The byte rate, for example 44100 * 4 = 176400.
        u32(fmt, f.rate * block);
        u16(fmt, block);
        u16(fmt, f.bits);
        if (f.tag == 0xFFFE) {
            // 22 counts the extension fields that follow: 2 for the valid bits, 4 for the mask and
            // 16 for the subformat.
            u16(fmt, 22);
            u16(fmt, f.bits);
            u32(fmt, 3);
            const uint8_t pcm[16] = {1, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
            fmt.insert(fmt.end(), pcm, pcm + 16);
        }
        // 33 frames give 33, 132 and 132 bytes. The odd 33 makes the first data chunk need a pad
        // byte.
        Bytes data(static_cast<size_t>(block) * 33);
        for (size_t i = 0; i < data.size(); ++i)
            data[i] = static_cast<uint8_t>(i * 37);
        Bytes chunks;
        // Each chunk is a tag, a little-endian size and a body, padded to an even length. The size
        // field does not count the pad.
        auto chunk = [&](const char* tag, const Bytes& body) {
            chunks.insert(chunks.end(), tag, tag + 4);
            u32(chunks, static_cast<uint32_t>(body.size()));
            chunks.insert(chunks.end(), body.begin(), body.end());
            if (body.size() % 2 != 0)
                chunks.push_back(0);
        };
        // A 3-byte LIST chunk comes before "fmt ": the reader must skip a chunk it does not know,
        // including its pad byte.
        chunk("LIST", Bytes{'I', 'N', 'F'});
        chunk("fmt ", fmt);
        chunk("data", data);
        Bytes image = {'R', 'I', 'F', 'F'};
        // The RIFF size counts the "WAVE" tag plus all the chunks.
        u32(image, static_cast<uint32_t>(chunks.size() + 4));
        image.insert(image.end(), {'W', 'A', 'V', 'E'});
        image.insert(image.end(), chunks.begin(), chunks.end());
        Write(dir, "wave-" + std::to_string(n++), image);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Any other argument count prints usage and exits with 64, the sysexits usage-error status.
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_seeds DIR\n");
        return 64;
    }
    const fs::path dir = argv[1];
    // Each fuzz target's seeds go in a subdirectory of their own.
    ContainerSeeds(dir / "container");
    ScriptSeeds(dir / "script");
    ArchiveSeeds(dir / "archive_index");
    ContentSeeds(dir / "content_file");
    ProfileSeeds(dir / "profile_text");
    WaveSeeds(dir / "wave");
    return 0;
}
