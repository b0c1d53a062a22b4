// The program's dialogs, built at run time from the layouts in res/ as in-memory extended dialog
// templates and run with DialogBoxIndirectParamW; the model does the data exchange.
#pragma once

#include <cstdint>
#include <vector>

#include "ports/Dialog.h"
#include "backends/win32/Win32Api.h"

namespace mascot::win32 {

// The bytes of an extended dialog template (DLGTEMPLATEEX and its items) for `dialog`: texts in
// UTF-16 from Shift-JIS, the font the template names, every control's class and styles. The
// vector's storage is 4-byte aligned, as the template must be.
std::vector<uint32_t> BuildDialogTemplate(const DialogTemplate& dialog);

// Runs the dialog modally, owned by `owner` (may be null), centred on the work area. Returns the
// model's result, or kIdCancel when the dialog was closed any other way (its owner destroyed).
int RunModelDialog(HINSTANCE instance, HWND owner, DialogModel& model);

}  // namespace mascot::win32
