/*
 * Turns a shell plug-in's JSON report into a DesktopSnapshot. ParseShellReport parses with byte
 * and depth limits and refuses the whole report unless it is an object of the expected version.
 * Only then does ReportReader walk it: outputs, then panels, then windows, and finally `focused`,
 * which is matched against the windows already kept. The Read* helpers bound and range-check every
 * entry, and a bad entry is skipped. Only the first skip is recorded in the result's error, so a
 * usable snapshot can arrive together with a non-empty error.
 */
#include "backends/ipc/ShellReport.h"

#include <algorithm>

#include "backends/ipc/Json.h"
#include "backends/ipc/SwayTree.h"

namespace mascot {
namespace {

// Beyond these a rectangle is nonsense from a broken peer; no arithmetic on a kept one can
// overflow 32 bits.
constexpr int64_t kMaxPosition = int64_t{1} << 20;
// With |x| at most 2^20 and w at most 2^16, x + w is at most 1,114,112, which fits easily in
// int32.
constexpr int64_t kMaxExtent = int64_t{1} << 16;
// Window ids travel through JavaScript numbers: larger ones would already have lost digits.
constexpr int64_t kMaxId = int64_t{1} << 53;
// Entries past these counts are skipped and reported in the same way as malformed ones.
constexpr size_t kMaxOutputs = 64;
constexpr size_t kMaxPanels = 64;
constexpr size_t kMaxTitleBytes = 4096;

// Reads [x, y, w, h] as a Rect of edges. A missing, non-integer or out-of-range number refuses the
// whole rectangle. For example, [0, 32, 1280, 768] becomes left 0, top 32, right 1280, bottom 800.
std::optional<Rect> ReadRect(const json::Value* value) {
    const auto* items = value ? value->Items() : nullptr;
    if (!items || items->size() != 4)
        return std::nullopt;
    int64_t n[4];
    for (size_t i = 0; i < 4; ++i) {
        const auto v = (*items)[i].Int();
        if (!v)
            return std::nullopt;
        n[i] = *v;
    }
    const auto [x, y, w, h] = n;
    if (x < -kMaxPosition || x > kMaxPosition || y < -kMaxPosition || y > kMaxPosition || w < 0 ||
        w > kMaxExtent || h < 0 || h > kMaxExtent)
        return std::nullopt;
    return Rect{static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<int32_t>(x + w),
                static_cast<int32_t>(y + h)};
}

// A text member, cut at a UTF-8 character boundary when it is longer than any title shown.
std::string ReadText(const json::Value& object, std::string_view key) {
    const json::Value* value = object.Find(key);
    const auto text = value ? value->Text() : std::nullopt;
    if (!text)
        return {};
    size_t size = std::min(text->size(), kMaxTitleBytes);
    // Backs up over UTF-8 continuation bytes (10xxxxxx) so the cut lands on a lead byte. If byte
    // 4096 continues a three-byte character that began at 4094, size ends at 4094 and the whole
    // character is dropped. The size < text->size() test leaves a text that needs no cut
    // untouched.
    while (size > 0 && size < text->size() && ((*text)[size] & 0xC0) == 0x80)
        --size;
    return std::string(text->substr(0, size));
}

// A member that is missing or is not a boolean gives `otherwise`.
bool ReadBool(const json::Value& object, std::string_view key, bool otherwise) {
    const json::Value* value = object.Find(key);
    return value ? value->Bool().value_or(otherwise) : otherwise;
}

// Ids must lie in 1..2^53. Zero, negatives, non-integers and larger values are refused.
std::optional<uint64_t> ReadId(const json::Value* value) {
    const auto id = value ? value->Int() : std::nullopt;
    if (!id || *id <= 0 || *id > kMaxId)
        return std::nullopt;
    return static_cast<uint64_t>(*id);
}

class ReportReader {
public:
    explicit ReportReader(ShellReportResult& result) : m_result(result) {}

    // Windows must be read before `focused` is resolved, because focus is stored as an index into
    // the kept windows and not as an id.
    void Read(const json::Value& root) {
        DesktopSnapshot snapshot;
        Outputs(root.Find("outputs"), snapshot);
        Panels(root.Find("panels"), snapshot);
        Windows(root.Find("windows"), snapshot);
        // A null or absent `focused` means no window has the focus, and it is not a fault.
        if (const json::Value* focused = root.Find("focused"); focused && !focused->IsNull()) {
            const auto id = ReadId(focused);
            // The loop has no break, so the last window with a matching id wins. An unreadable id
            // leaves focus empty and is reported.
            for (size_t i = 0; id && i < snapshot.windows.size(); ++i)
                if (snapshot.windows[i].id == *id)
                    snapshot.focused = i;
            if (!snapshot.focused)
                LeftOut("the focused window is not one of the windows");
        }
        m_result.snapshot = std::move(snapshot);
    }

private:
    // Only the first fault is kept, so the error names the earliest entry that was skipped.
    void LeftOut(const std::string& what) {
        if (m_result.error.empty())
            m_result.error = what;
    }

    // An absent member counts as no entries, silently. A present member that is not a list is
    // reported and also read as none.
    const std::vector<json::Value>* List(const json::Value* value, const char* name) {
        if (!value)
            return nullptr;
        if (!value->Items())
            LeftOut(std::string("\"") + name + "\" is not a list");
        return value->Items();
    }

    void Outputs(const json::Value* value, DesktopSnapshot& snapshot) {
        const auto* items = List(value, "outputs");
        for (size_t i = 0; items && i < items->size(); ++i) {
            const json::Value& item = (*items)[i];
            const auto rect = ReadRect(item.Find("rect"));
            // The count cap is checked here, so outputs past kMaxOutputs are skipped under the
            // same message as a bad rectangle.
            if (!rect || snapshot.outputs.size() >= kMaxOutputs) {
                LeftOut("output " + std::to_string(i) + " has no usable rectangle");
                continue;
            }
            // A work area outside its output is a plug-in's mistake: the whole output is usable then.
            auto usable = ReadRect(item.Find("usable")).value_or(*rect);
            // Any usable edge beyond the output's edge drops the work area for the whole output.
            // For example, a usable bottom of 810 on an output ending at 800 does this.
            if (usable.left < rect->left || usable.top < rect->top || usable.right > rect->right ||
                usable.bottom > rect->bottom) {
                LeftOut("output " + std::to_string(i) + " has a work area outside it");
                usable = *rect;
            }
            snapshot.outputs.push_back({ReadText(item, "name"), *rect, usable});
        }
    }

    void Panels(const json::Value* value, DesktopSnapshot& snapshot) {
        const auto* items = List(value, "panels");
        for (size_t i = 0; items && i < items->size(); ++i) {
            const auto rect = ReadRect(&(*items)[i]);
            if (!rect || snapshot.panels.size() >= kMaxPanels) {
                LeftOut("panel " + std::to_string(i) + " has no usable rectangle");
                continue;
            }
            snapshot.panels.push_back(*rect);
        }
    }

    void Windows(const json::Value* value, DesktopSnapshot& snapshot) {
        const auto* items = List(value, "windows");
        for (size_t i = 0; items && i < items->size(); ++i) {
            const json::Value& item = (*items)[i];
            const auto id = ReadId(item.Find("id"));
            const auto frame = ReadRect(item.Find("frame"));
            // Members() refuses an item that is not an object before any of its fields are looked
            // at.
            if (!item.Members() || !id || !frame || snapshot.windows.size() >= kMaxSnapshotWindows) {
                LeftOut("window " + std::to_string(i) + " has no usable id or frame");
                continue;
            }
            SnapshotWindow window;
            window.id = *id;
            window.title = ReadText(item, "title");
            window.appClass = ReadText(item, "class");
            window.frame = *frame;
            // A missing or non-boolean visible counts as shown, while fullscreen and maximized
            // count as off.
            window.visible = ReadBool(item, "visible", true);
            window.fullscreen = ReadBool(item, "fullscreen", false);
            window.maximized = ReadBool(item, "maximized", false);
            // A desktop shell floats every window: there is no tiling to speak of.
            window.floating = true;
            const json::Value* pid = item.Find("pid");
            // A missing, non-integer or negative pid becomes 0.
            window.pid = std::max<int64_t>(0, pid ? pid->Int().value_or(0) : 0);
            snapshot.windows.push_back(std::move(window));
        }
    }

    ShellReportResult& m_result;
};

}  // namespace

ShellReportResult ParseShellReport(std::string_view text) {
    ShellReportResult result;
    // A report is small: a few hundred windows at most. The reader's own bounds cut a flood.
    json::Limits limits;
    // This is the same 4 MiB as ShellReportInbox::kMaxReportBytes, so any text the inbox keeps is
    // within the parser's limit.
    limits.maxBytes = 4u << 20;
    limits.maxDepth = 16;
    json::ParseResult parsed = json::Parse(text, limits);
    if (!parsed.value) {
        result.error = "the report is not JSON (" + parsed.error + " at byte " + std::to_string(parsed.offset) + ")";
        return result;
    }
    const json::Value& root = *parsed.value;
    if (!root.Members()) {
        result.error = "the report is not an object";
        return result;
    }
    const json::Value* version = root.Find("version");
    // Int() returns an optional, so a missing or non-integer version compares unequal and is
    // refused just like a wrong number.
    if (!version || version->Int() != kShellReportVersion) {
        result.error = "the report is not of version " + std::to_string(kShellReportVersion);
        return result;
    }
    // From here on the result always holds a snapshot, possibly an empty one, together with at
    // most one fault.
    ReportReader(result).Read(root);
    return result;
}

}  // namespace mascot
