// Where the X11 desktop port learns about the other windows when the X server does not see them
// all. On a Wayland session served through XWayland only the compositor knows its native
// windows; a plug-in of ours inside it reports them (GnomeShellWindows.h), and the X11 window
// list keeps serving whenever no report is there.
#pragma once

namespace mascot {

class ReportedDesktop;

class WindowSource {
public:
    virtual ~WindowSource() = default;

    // The desktop as last reported, in the X screen's coordinates; null while there is no
    // usable report (the X11 window list serves then). Valid until the event loop next runs.
    virtual const ReportedDesktop* Current() = 0;
};

}  // namespace mascot
