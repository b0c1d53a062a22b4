/*
 * Builds the right-click menu as plain MenuItem values, leaving their display to the platform.
 * BuildContextMenu puts the pattern submenu second, between Settings and About. The submenu reads
 * the column length, the pattern count and the names from MascotData, and sets its check mark from
 * the caller's pattern choice.
 */
#include "ui/ContextMenu.h"

#include <algorithm>

#include "data/MascotData.h"
#include "ui/Texts.h"

namespace mascot {
namespace {

MenuItem Command(uint32_t id, std::string_view text) {
    MenuItem item;
    item.id = id;
    item.text = std::string(text);
    return item;
}

MenuItem Separator() {
    MenuItem item;
    item.kind = MenuItem::Kind::Separator;
    return item;
}

}  // namespace

MenuItem BuildPatternSubmenu(const MascotData& data, int32_t patternChoice) {
    MenuItem submenu;
    submenu.kind = MenuItem::Kind::Submenu;
    submenu.text = std::string(texts::kMenuPatterns);
    std::vector<MenuItem>& items = submenu.submenu;

    const uint16_t columns = data.MenuColumnLength();
    items.push_back(Command(ID_PATTERN_RANDOM, texts::kMenuRandom));
    // With no column length, a separator follows the random choice; otherwise the patterns are
    // split by column breaks instead.
    if (columns == 0)
        items.push_back(Separator());
    // A missing pattern count gives an empty list. The cap keeps the ids within 32781..32796, so
    // 20 patterns show only the first 16.
    const uint16_t count = std::min<uint16_t>(data.PatternCount().value_or(0), kMaxMenuPatterns);
    for (uint16_t i = 0; i < count; ++i) {
        // With 5 columns and 12 patterns, breaks go before patterns 5 and 10, giving three
        // columns. None comes before pattern 0.
        if (columns > 0 && i > 0 && i % columns == 0) {
            MenuItem columnBreak = Command(kColumnBreakId, texts::kMenuColumnBreak);
            columnBreak.menuBarBreak = true;
            columnBreak.disabled = true;
            columnBreak.grayed = true;
            items.push_back(columnBreak);
        }
        // A name that cannot be read (outside the container, or longer than the menu's 255
        // bytes) shows as an empty item rather than as bytes from elsewhere.
        items.push_back(Command(ID_PATTERN_FIRST + i, data.PatternName(i).value_or(std::string())));
    }
    // The sum is taken in 64 bits so that no int32 choice can overflow. A choice of 0 checks the
    // random item (32780) and a choice of 3 checks pattern 2 (32783). -1 or a choice beyond the
    // shown patterns matches no item.
    const int64_t checked = int64_t{ID_PATTERN_RANDOM} + patternChoice;
    for (MenuItem& item : items)
        if (item.kind == MenuItem::Kind::Command && item.id != kColumnBreakId && item.id == checked)
            item.checked = true;
    return submenu;
}

Menu BuildContextMenu(const MascotData& data, int32_t patternChoice) {
    Menu menu;
    menu.items.push_back(Command(ID_SETTINGS, texts::kMenuSettings));
    menu.items.push_back(BuildPatternSubmenu(data, patternChoice));
    menu.items.push_back(Command(ID_APP_ABOUT, texts::kMenuAbout));
    menu.items.push_back(Separator());
    menu.items.push_back(Command(ID_APP_EXIT, texts::kMenuExit));
    return menu;
}

}  // namespace mascot
