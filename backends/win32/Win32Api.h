// The Windows API as this backend includes it, in the order the headers need (<windows.h>
// first). <windows.h> maps some names to their A or W functions with macros; three of them are
// also names of the ports' methods, which the macros would rename in every file that sees both.
// Calls here always name the W function itself.
#pragma once

// clang-format off
#include <windows.h>
#include <commctrl.h>
#include <commdlg.h>
#include <mmsystem.h>
#include <windowsx.h>
// clang-format on

#undef CreateFont
#undef DrawText
#undef MessageBox
