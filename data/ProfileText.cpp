#include "data/ProfileText.h"

#include <vector>

namespace mascot {
namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

char FoldAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (FoldAscii(a[i]) != FoldAscii(b[i]))
            return false;
    return true;
}

// One line of the file, without its line ending, and where it lies.
struct Line {
    size_t begin = 0;       // first byte of the line
    size_t contentEnd = 0;  // end of the line without its line ending
    size_t end = 0;         // end including the line ending
};

// A UTF-8 byte order mark some editors put in front of the first line; it is no part of it.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The lines as the platform's reader splits them: LF, CR LF and a lone CR each end a line.
std::vector<Line> SplitLines(std::string_view text) {
    std::vector<Line> lines;
    size_t pos = text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
    while (pos < text.size()) {
        const size_t ending = text.find_first_of("\r\n", pos);
        Line line;
        line.begin = pos;
        line.contentEnd = ending == std::string_view::npos ? text.size() : ending;
        line.end = line.contentEnd;
        if (ending != std::string_view::npos)
            line.end += text.compare(ending, 2, "\r\n") == 0 ? 2 : 1;
        lines.push_back(line);
        pos = line.end;
    }
    return lines;
}

std::string_view Content(std::string_view text, const Line& line) {
    return text.substr(line.begin, line.contentEnd - line.begin);
}

// The section name of a "[name]" line; nothing for other lines. A line that opens a bracket
// without closing it is no section header, as the platform's reader has it.
std::optional<std::string_view> SectionName(std::string_view content) {
    content = Trim(content);
    if (content.empty() || content.front() != '[')
        return std::nullopt;
    content.remove_prefix(1);
    const size_t close = content.find(']');
    if (close == std::string_view::npos)
        return std::nullopt;
    return Trim(content.substr(0, close));
}

// Key and value of an entry line; comment lines (";") and lines without "=" carry no value.
struct Entry {
    std::string_view key;
    std::string_view value;
    size_t keyBegin = 0;  // offsets within the line's content
    size_t valueBegin = 0;
};

std::optional<Entry> ParseEntry(std::string_view content) {
    const std::string_view trimmed = Trim(content);
    if (trimmed.empty() || trimmed.front() == ';' || trimmed.front() == '[')
        return std::nullopt;
    const size_t equals = content.find('=');
    if (equals == std::string_view::npos)
        return std::nullopt;
    Entry entry;
    entry.key = Trim(content.substr(0, equals));
    entry.value = Trim(content.substr(equals + 1));
    entry.keyBegin = static_cast<size_t>(entry.key.data() - content.data());
    entry.valueBegin = equals + 1;
    return entry;
}

// Lines [first, last) of the first section named `section`; nothing when it is missing.
struct SectionSpan {
    size_t header = 0;
    size_t first = 0;
    size_t last = 0;
};

std::optional<SectionSpan> FindSection(std::string_view text, const std::vector<Line>& lines,
                                       std::string_view section) {
    for (size_t i = 0; i < lines.size(); ++i) {
        const auto name = SectionName(Content(text, lines[i]));
        if (!name || !EqualNoCase(*name, section))
            continue;
        size_t last = i + 1;
        while (last < lines.size() && !SectionName(Content(text, lines[last])))
            ++last;
        return SectionSpan{i, i + 1, last};
    }
    return std::nullopt;
}

std::string_view LineEnding(std::string_view text) {
    const size_t ending = text.find_first_of("\r\n");
    if (ending == std::string_view::npos || text.compare(ending, 2, "\r\n") == 0)
        return "\r\n";
    return text[ending] == '\r' ? "\r" : "\n";
}

}  // namespace

std::optional<std::string> ProfileLookup(std::string_view text, std::string_view section,
                                         std::string_view key) {
    return ProfileSection(text, section).Lookup(key);
}

ProfileSection::ProfileSection(std::string_view text, std::string_view section) {
    const std::vector<Line> lines = SplitLines(text);
    const auto span = FindSection(text, lines, section);
    if (!span)
        return;
    for (size_t i = span->first; i < span->last; ++i) {
        const auto entry = ParseEntry(Content(text, lines[i]));
        if (!entry)
            continue;
        // The platform's reader drops one pair of matching quotation marks, double or single.
        std::string_view value = entry->value;
        if (value.size() >= 2 && value.front() == value.back() &&
            (value.front() == '"' || value.front() == '\''))
            value = value.substr(1, value.size() - 2);
        m_values.emplace(Folded(entry->key), std::string(value));  // the first of a key wins
    }
}

std::string ProfileSection::Folded(std::string_view key) {
    std::string folded(key);
    for (char& c : folded)
        c = FoldAscii(c);
    return folded;
}

std::optional<std::string> ProfileSection::Lookup(std::string_view key) const {
    const auto found = m_values.find(Folded(key));
    return found == m_values.end() ? std::nullopt : std::optional<std::string>(found->second);
}

std::string ProfileWrite(const std::optional<std::string>& file, std::string_view section,
                         std::string_view key, std::string_view value) {
    const std::string text = file.value_or(std::string());
    const std::string_view eol = LineEnding(text);
    const std::vector<Line> lines = SplitLines(text);
    const auto span = FindSection(text, lines, section);

    if (!span) {
        std::string out = text;
        if (!out.empty() && out.back() != '\n' && out.back() != '\r')
            out += eol;
        out.append("[").append(section).append("]").append(eol);
        out.append(key).append("=").append(value).append(eol);
        return out;
    }

    size_t lastEntryLine = span->header;
    for (size_t i = span->first; i < span->last; ++i) {
        const std::string_view content = Content(text, lines[i]);
        const auto entry = ParseEntry(content);
        if (!Trim(content).empty())
            lastEntryLine = i;
        if (!entry || !EqualNoCase(entry->key, key))
            continue;
        // Keep the key's own spelling and everything up to the "="; replace the value.
        std::string out = text.substr(0, lines[i].begin + entry->valueBegin);
        out.append(value);
        out.append(text, lines[i].contentEnd, std::string::npos);
        return out;
    }

    const Line& after = lines[lastEntryLine];
    std::string out = text.substr(0, after.end);
    // The file's last line may have no line ending.
    if (after.end == after.contentEnd)
        out += eol;
    out.append(key).append("=").append(value).append(eol);
    out.append(text, after.end, std::string::npos);
    return out;
}

int32_t ProfileParseInt(std::string_view value) {
    size_t i = 0;
    while (i < value.size() && (value[i] == ' ' || value[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < value.size() && (value[i] == '+' || value[i] == '-')) {
        negative = value[i] == '-';
        ++i;
    }
    uint32_t magnitude = 0;
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i)
        magnitude = magnitude * 10u + static_cast<uint32_t>(value[i] - '0');
    return static_cast<int32_t>(negative ? 0u - magnitude : magnitude);
}

}  // namespace mascot
