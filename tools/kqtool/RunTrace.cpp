/*
 * Builds the JSON lines that `kqtool run` prints, each one a JsonObject that starts with the
 * virtual time "t" and the event name "ev". Core events copy their fields in order, with integers
 * as numbers and strings added through Sjis. Desktop events have fixed shapes for move, show, hide
 * and dialog, and yield nothing for other kinds. Menus become a nested array of items.
 */
#include "tools/kqtool/RunTrace.h"

#include <utility>
#include <variant>
#include <vector>

#include "ports/Dialog.h"
#include "tools/common/Json.h"

namespace mascot::kqtool {
namespace {

// Template ids that DialogName maps to names; any other id is reported as "dialog".
constexpr int64_t kSettingsTemplate = 131;
constexpr int64_t kAboutTemplate = 100;

JsonObject Line(uint64_t t, const char* ev) {
    JsonObject line;
    line.Int("t", static_cast<int64_t>(t)).Utf8("ev", ev);
    return line;
}

// Recurses for submenus, so each submenu's items appear under its own "items" key. A command's
// flags are listed in the fixed order checked, grayed, disabled, break, and only when set; a
// command with none gets [].
std::string ItemsJson(const std::vector<MenuItem>& items) {
    std::vector<std::string> out;
    for (const MenuItem& item : items) {
        JsonObject json;
        switch (item.kind) {
            case MenuItem::Kind::Separator:
                json.Utf8("kind", "separator");
                break;
            case MenuItem::Kind::Submenu:
                json.Utf8("kind", "submenu").Sjis("text", item.text).Raw("items", ItemsJson(item.submenu));
                break;
            case MenuItem::Kind::Command: {
                const std::pair<bool, const char*> flagNames[] = {{item.checked, "checked"},
                                                                  {item.grayed, "grayed"},
                                                                  {item.disabled, "disabled"},
                                                                  {item.menuBarBreak, "break"}};
                std::vector<std::string> flags;
                for (const auto& [set, name] : flagNames)
                    if (set)
                        flags.push_back(JsonUtf8String(name));
                json.Utf8("kind", "command")
                    .Int("id", item.id)
                    .Sjis("text", item.text)
                    .Raw("flags", JsonArray(flags));
                break;
            }
        }
        out.push_back(json.Text());
    }
    return JsonArray(out);
}

// kIdOk and kIdCancel become words; any other result, such as 7, is written as the text "7".
std::string DialogResult(int64_t result) {
    if (result == kIdOk)
        return "ok";
    if (result == kIdCancel)
        return "cancel";
    return std::to_string(result);
}

}  // namespace

std::string CoreEventLine(uint64_t t, const MascotEvent& event) {
    JsonObject line;
    line.Int("t", static_cast<int64_t>(t)).Utf8("ev", event.ev);
    // get_if picks out integers. Anything else is read with std::get<std::string>, which throws if
    // the variant holds another type.
    for (const MascotField& field : event.fields) {
        if (const auto* number = std::get_if<int64_t>(&field.value))
            line.Int(field.key, *number);
        else
            line.Sjis(field.key, std::get<std::string>(field.value));
    }
    return line.Text();
}

std::optional<std::string> DesktopEventLine(const SimEvent& event) {
    switch (event.kind) {
        case SimEvent::Kind::Move:
            return Line(event.time, "move").Int("x", event.a).Int("y", event.b).Text();
        case SimEvent::Kind::Show:
            return Line(event.time, "show").Int("x", event.a).Int("y", event.b).Text();
        case SimEvent::Kind::Hide:
            return Line(event.time, "hide").Text();
        // For a dialog, a is the template id and b the result: a = 131 with b = kIdOk gives name
        // "settings", result "ok", id 131.
        case SimEvent::Kind::Dialog:
            return Line(event.time, "dialog")
                .Utf8("name", DialogName(event.a))
                .Utf8("result", DialogResult(event.b))
                .Int("id", event.a)
                .Text();
        // Other kinds, the menu among them, return nothing, and the caller prints them another way
        // or not at all.
        default:
            return std::nullopt;
    }
}

std::string MenuLine(uint64_t t, const Menu& menu) {
    return Line(t, "menu").Raw("items", ItemsJson(menu.items)).Text();
}

const char* DialogName(int64_t templateId) {
    if (templateId == kSettingsTemplate)
        return "settings";
    if (templateId == kAboutTemplate)
        return "about";
    return "dialog";
}

}  // namespace mascot::kqtool
