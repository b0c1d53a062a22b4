// The messages other processes send to a mascot window, and how each platform carries them.
// Mascots of different builds, and the tools that talk to running mascots, agree only through
// these names and values, so they never change. A backend turns each into its handler call:
// re-track into WindowHandler::OnMascotTrack, a command into OnCommand(id), close into OnClose.
// Anything else that arrives the same way is dropped.
#pragma once

#include <cstdint>

namespace mascot {

// X11: client messages of format 32 sent to the mascot's window.
// Re-track: one tracking pass now; no data.
inline constexpr char kMascotTrackAtom[] = "_ZUPO_MASCOT_TRACK";
// A command: data.l[0] is the command id (the close-all command, say).
inline constexpr char kMascotCommandAtom[] = "_ZUPO_MASCOT_COMMAND";
// Close: the standard request, type WM_PROTOCOLS with data.l[0] = the WM_DELETE_WINDOW atom,
// exactly what a window manager sends when the user closes a window.
inline constexpr char kWmProtocolsAtom[] = "WM_PROTOCOLS";
inline constexpr char kWmDeleteWindowAtom[] = "WM_DELETE_WINDOW";

// Win32: window messages.
// Re-track: WM_USER + 32, both parameters 0, result 0.
inline constexpr uint32_t kWin32MascotTrack = 0x0400 + 32;
// A command: WM_COMMAND with the command id in the low word of wParam, lParam 0.
inline constexpr uint32_t kWin32Command = 0x0111;
// Close: WM_CLOSE.
inline constexpr uint32_t kWin32Close = 0x0010;

}  // namespace mascot
