// The Windows API as this backend includes it. <windows.h> maps some names to their A or W
// functions with macros; three of them are also names of the ports' methods, which the macros
// would rename in every file that sees both. Calls here always name the W function itself.
#pragma once

#include <windows.h>

#undef CreateFont
#undef DrawText
#undef MessageBox
