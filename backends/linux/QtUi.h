// Message boxes, the two dialogs and the open-file dialog, with Qt widgets.
#pragma once

#include <QPoint>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>

#include "ports/Ui.h"

namespace mascot {

// Needs a Qt application object. Every window it opens is parentless and application-modal
// (a message box over a running dialog belongs to that dialog), and none of them is what ends
// the program when it closes, whatever the application's quit-on-last-window setting.
class QtUi final : public Ui {
public:
    // Where the program's dialogs belong: a point on the screen of the mascot (its window's
    // centre, where it was last while it is hidden), or nothing; the dialogs then open on the
    // screen under the mouse.
    using Anchor = std::function<std::optional<QPoint>()>;
    explicit QtUi(Anchor anchor = {}) : m_anchor(std::move(anchor)) {}

    MessageBoxResult MessageBox(const std::string& text, const std::string& caption,
                                MessageBoxButtons buttons, MessageBoxIcon icon) override;
    int RunDialog(DialogModel& model) override;
    std::optional<std::string> ChooseOpenFile(const OpenFileRequest& request) override;

    // The filter of an open-file request ("description|pattern;pattern|...", Shift-JIS) as Qt's
    // name filters ("description (pattern pattern)"). "*.*" matches every file, as it does on the
    // platform the filters were written for.
    static QStringList NameFilters(const std::string& filter);

private:
    Anchor m_anchor;
};

}  // namespace mascot
