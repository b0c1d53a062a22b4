// The mouse on the mascot. A left press arms a drag and, when the pattern has a click handler,
// points the script at it; the first move away from the press point drags the mascot along its
// target's top edge (the platform's move loop carries the window, the tracker decides where it
// lands); the right button opens the context menu. Tracking pauses while the drag or the menu
// runs.
#pragma once

#include <cstdint>

#include "app/MascotTrace.h"
#include "ports/Types.h"

namespace mascot {

class Desktop;
class MascotData;
class MascotTracker;
class Window;
struct ScriptState;

class MascotInput {
public:
    // `script` gives the click handler and the pattern choice the menu checks; a press sets its
    // program counter. `trace` is read at every press, so it may be set later.
    MascotInput(Window& window, Desktop& desktop, MascotTracker& tracker, ScriptState& script,
                const MascotData& data, const MascotObserver& trace);

    // Arms the drag at `point`. With a click handler set, the script continues there and true
    // comes back: the caller then runs the script at once, exactly as when the script timer
    // fires, which cancels the pending wait.
    bool OnLButtonDown(Point point);
    void OnLButtonUp(Point point);
    // Any difference from the press point starts the drag; there is no threshold.
    void OnMouseMove(Point point);
    void OnRButtonDown(Point point);

    // Whether the left button went down on the mascot and neither a release nor a drag followed.
    bool DragArmed() const { return m_bDragArmed; }

private:
    Window& m_window;
    Desktop& m_desktop;
    MascotTracker& m_tracker;
    ScriptState& m_script;
    const MascotData& m_data;
    const MascotObserver& m_trace;

    bool m_bDragArmed = false;
    Point m_ptPress;
};

}  // namespace mascot
