/*
 * Builds an extended dialog template in memory from a DialogTemplate and runs it modally,
 * forwarding the dialog's messages to a DialogModel. RunModelDialog passes a DialogRun on its own
 * stack as the init parameter. DialogProc stores it in DWLP_USER on WM_INITDIALOG and creates the
 * controls wrapper there, then hands command and scroll messages to the model through that
 * wrapper. The run outlives the modal loop, so the stored pointer stays valid for every message.
 * All texts cross as Shift-JIS bytes.
 */
#include "backends/win32/Win32Dialog.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "backends/win32/WideText.h"
#include "backends/win32/Win32Api.h"

namespace mascot::win32 {
namespace {

// Appends to a template in 16-bit words; items start on 32-bit boundaries.
class TemplateWriter {
public:
    void Word(uint16_t w) { m_words.push_back(w); }
    // The low word goes first, matching the little-endian layout the template expects.
    void Dword(uint32_t d) {
        Word(static_cast<uint16_t>(d & 0xFFFF));
        Word(static_cast<uint16_t>(d >> 16));
    }
    // Coordinates are clamped to the signed 16-bit range, so 40000 becomes 32767 instead of
    // wrapping.
    void Short(int32_t v) { Word(static_cast<uint16_t>(static_cast<int16_t>(std::clamp(v, -32768, 32767)))); }
    void Text(const std::wstring& text) {
        for (wchar_t c : text)
            Word(static_cast<uint16_t>(c));
        Word(0);
    }
    // Pads with one zero word when the count is odd, so the next item starts on a 32-bit boundary.
    void AlignDword() {
        if (m_words.size() % 2 != 0)
            Word(0);
    }
    // Packs word pairs low word first; a vector of 32-bit elements also keeps the buffer's start
    // on a 32-bit boundary.
    std::vector<uint32_t> Finish() {
        AlignDword();
        std::vector<uint32_t> out(m_words.size() / 2);
        for (size_t i = 0; i < out.size(); ++i)
            out[i] =
                static_cast<uint32_t>(m_words[2 * i]) | (static_cast<uint32_t>(m_words[2 * i + 1]) << 16);
        return out;
    }

private:
    std::vector<uint16_t> m_words;
};

struct ControlClass {
    const wchar_t* name;
    DWORD style;
};

// Static is the fall-through case: Center and Right pick their styles, and every other alignment
// is left.
ControlClass ClassOf(const ControlTemplate& c) {
    switch (c.kind) {
        case ControlKind::DefPushButton:
            return {L"BUTTON", BS_DEFPUSHBUTTON};
        case ControlKind::PushButton:
            return {L"BUTTON", BS_PUSHBUTTON};
        case ControlKind::GroupBox:
            return {L"BUTTON", BS_GROUPBOX};
        case ControlKind::AutoCheckBox:
            return {L"BUTTON", BS_AUTOCHECKBOX};
        case ControlKind::AutoRadioButton:
            return {L"BUTTON", BS_AUTORADIOBUTTON};
        case ControlKind::Trackbar:
            return {TRACKBAR_CLASSW, c.autoTicks ? DWORD{TBS_AUTOTICKS} : 0};
        case ControlKind::Edit:
            return {L"EDIT", DWORD{ES_LEFT} | (c.border ? DWORD{WS_BORDER} : 0) |
                                 (c.autoHScroll ? DWORD{ES_AUTOHSCROLL} : 0)};
        case ControlKind::Icon:
            return {L"STATIC", SS_ICON};
        case ControlKind::Static:
            break;
    }
    DWORD align = c.align == TextAlign::Center ? SS_CENTER : c.align == TextAlign::Right ? SS_RIGHT : SS_LEFT;
    return {L"STATIC", align | (c.noPrefix ? SS_NOPREFIX : 0)};
}

// The fields follow the extended item layout: help id, extended style, style, x, y, width and
// height, a 32-bit id, class, text, and the creation-data size.
void WriteControl(TemplateWriter& out, const ControlTemplate& c) {
    const ControlClass cls = ClassOf(c);
    DWORD style = WS_CHILD | cls.style;
    style |= c.visible ? WS_VISIBLE : 0;
    style |= c.disabled ? WS_DISABLED : 0;
    style |= c.tabStop ? WS_TABSTOP : 0;
    style |= c.group ? WS_GROUP : 0;
    out.AlignDword();
    out.Dword(0);                                    // help id
    out.Dword(c.staticEdge ? WS_EX_STATICEDGE : 0);  // extended style
    out.Dword(style);
    out.Short(c.rect.left);
    out.Short(c.rect.top);
    out.Short(c.rect.Width());
    out.Short(c.rect.Height());
    out.Dword(static_cast<uint32_t>(c.id));
    out.Text(cls.name);
    // An icon's text is the number of its resource, which the template gives as an ordinal.
    if (c.kind == ControlKind::Icon) {
        out.Word(0xFFFF);
        // strtoul gives 0 for text without digits; "101" becomes ordinal 101, and values above
        // 65535 are cut to 16 bits.
        out.Word(static_cast<uint16_t>(std::strtoul(c.text.c_str(), nullptr, 10)));
    } else {
        out.Text(SjisToWide(c.text));
    }
    out.Word(0);  // no creation data
}

}  // namespace

// DS_SETFONT is always set, because the font fields written after the title are only read when
// that style is present.
std::vector<uint32_t> BuildDialogTemplate(const DialogTemplate& dialog) {
    TemplateWriter out;
    DWORD style = WS_POPUP | WS_CAPTION | DS_SETFONT | DS_3DLOOK;
    style |= dialog.modalFrame ? DS_MODALFRAME : 0;
    style |= dialog.sysMenu ? WS_SYSMENU : 0;
    out.Word(1);       // version of the extended template
    out.Word(0xFFFF);  // its signature
    out.Dword(0);      // help id
    out.Dword(0);      // extended style
    out.Dword(style);
    // The count is capped at 65535, and the loop below writes no more items than that, so the
    // header always matches the items.
    out.Word(static_cast<uint16_t>(std::min<size_t>(dialog.controls.size(), 0xFFFF)));
    // The position is left at 0,0 because the dialog is centred on the work area when it
    // initialises.
    out.Short(0);
    out.Short(0);
    out.Short(dialog.width);
    out.Short(dialog.height);
    out.Word(0);  // no menu
    out.Word(0);  // the standard dialog class
    out.Text(SjisToWide(dialog.title));
    out.Word(static_cast<uint16_t>(dialog.fontPoints));
    out.Word(FW_NORMAL);
    // The low byte is the italic flag (0) and the high byte is the character set.
    out.Word(static_cast<uint16_t>(SHIFTJIS_CHARSET << 8));  // not italic (low byte), character set
    out.Text(SjisToWide(dialog.fontFace));
    size_t count = 0;
    for (const ControlTemplate& c : dialog.controls) {
        if (++count > 0xFFFF)
            break;
        WriteControl(out, c);
    }
    return out.Finish();
}

namespace {

// The open dialog's controls, as the model sees them.
class Win32DialogControls final : public DialogControls {
public:
    // Only valid while the dialog exists; DialogProc drops it on WM_DESTROY.
    explicit Win32DialogControls(HWND dialog) : m_dialog(dialog) {}

    std::string GetText(int id) override {
        HWND item = ::GetDlgItem(m_dialog, id);
        const int length = item ? ::GetWindowTextLengthW(item) : 0;
        if (length <= 0)
            return {};
        std::wstring text(static_cast<size_t>(length) + 1, L'\0');
        // The stored text is cut to the count actually copied, which can be shorter than the
        // measured length; a negative count becomes 0.
        text.resize(static_cast<size_t>(std::max(0, ::GetWindowTextW(item, text.data(), length + 1))));
        return WideToSjis(text);
    }
    // The change notice our own write causes is not the user's: it does not reach the model.
    void SetText(int id, const std::string& text) override {
        // SetDlgItemTextW sends EN_CHANGE before it returns, so DialogProc sees the flag set while
        // that notice is handled.
        m_settingText = true;
        ::SetDlgItemTextW(m_dialog, id, SjisToWide(text).c_str());
        m_settingText = false;
    }
    int GetCheck(int id) override { return ::IsDlgButtonChecked(m_dialog, id) == BST_CHECKED ? 1 : 0; }
    void SetCheck(int id, int state) override {
        ::CheckDlgButton(m_dialog, id, state ? BST_CHECKED : BST_UNCHECKED);
    }
    void SelectText(int id) override {
        HWND item = ::GetDlgItem(m_dialog, id);
        ::SendMessageW(item, EM_SETSEL, 0, -1);
        ::SetFocus(item);
    }
    void TrackbarSetRange(int id, int min, int max, bool redraw) override {
        // Only the second message uses the caller's redraw flag, so the control redraws at most
        // once.
        Send(id, TBM_SETRANGEMIN, FALSE, min);
        Send(id, TBM_SETRANGEMAX, redraw, max);
    }
    void TrackbarSetTicFreq(int id, int frequency) override { Send(id, TBM_SETTICFREQ, frequency, 0); }
    void TrackbarSetPageSize(int id, int size) override { Send(id, TBM_SETPAGESIZE, 0, size); }
    void TrackbarSetLineSize(int id, int size) override { Send(id, TBM_SETLINESIZE, 0, size); }
    void TrackbarSetPos(int id, int pos, bool redraw) override { Send(id, TBM_SETPOS, redraw, pos); }
    int TrackbarGetPos(int id) override { return static_cast<int>(Send(id, TBM_GETPOS, 0, 0)); }
    WindowId DialogWindow() override { return WindowId(reinterpret_cast<uintptr_t>(m_dialog)); }
    void EndDialog(int result) override { ::EndDialog(m_dialog, result); }

    bool SettingText() const { return m_settingText; }

private:
    LRESULT Send(int id, UINT message, WPARAM wParam, LPARAM lParam) {
        return ::SendDlgItemMessageW(m_dialog, id, message, wParam, lParam);
    }

    HWND m_dialog;
    bool m_settingText = false;
};

struct DialogRun {
    DialogModel& model;
    std::unique_ptr<Win32DialogControls> controls;
};

// Uses the monitor holding the dialog, or the primary one; for a work area from 0 to 1920 and a
// dialog 400 wide, x is 760. If the monitor cannot be read, the dialog stays where it is.
void CentreOnWorkArea(HWND dialog) {
    RECT r{};
    ::GetWindowRect(dialog, &r);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (!::GetMonitorInfoW(::MonitorFromWindow(dialog, MONITOR_DEFAULTTOPRIMARY), &info))
        return;
    const RECT& work = info.rcWork;
    const int x = work.left + ((work.right - work.left) - (r.right - r.left)) / 2;
    const int y = work.top + ((work.bottom - work.top) - (r.bottom - r.top)) / 2;
    ::SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        // lParam is the value given to DialogBoxIndirectParamW, that is, the address of
        // RunModelDialog's DialogRun.
        auto* run = reinterpret_cast<DialogRun*>(lParam);
        ::SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        run->controls = std::make_unique<Win32DialogControls>(dialog);
        CentreOnWorkArea(dialog);
        // The model's answer is returned as is, which tells the system whether to give the default
        // control the focus.
        return run->model.OnInitDialog(*run->controls) ? TRUE : FALSE;
    }
    auto* run = reinterpret_cast<DialogRun*>(::GetWindowLongPtrW(dialog, DWLP_USER));
    // Messages that arrive before WM_INITDIALOG, or after WM_DESTROY has dropped the controls, get
    // default handling.
    if (!run || !run->controls)
        return FALSE;
    switch (message) {
        case WM_COMMAND:
            // Only change notices raised by SetText are swallowed here; the user's own edits still
            // reach the model.
            if (HIWORD(wParam) == EN_CHANGE && run->controls->SettingText())
                return TRUE;
            run->model.OnCommand(*run->controls, LOWORD(wParam), HIWORD(wParam));
            return TRUE;
        case WM_HSCROLL:
            // The high word is read as a signed position; lParam is the trackbar's handle, and its
            // control id tells the model which trackbar moved.
            run->model.OnHScroll(*run->controls, LOWORD(wParam), static_cast<int16_t>(HIWORD(wParam)),
                                 ::GetDlgCtrlID(reinterpret_cast<HWND>(lParam)));
            return TRUE;
        // Gone without the model's word (its owner was destroyed): nothing more reaches it.
        case WM_DESTROY:
            run->controls.reset();
            return FALSE;
        default:
            return FALSE;
    }
}

}  // namespace

int RunModelDialog(HINSTANCE instance, HWND owner, DialogModel& model) {
    // The template buffer lives until the modal call returns, as long as the system reads it.
    const std::vector<uint32_t> bytes = BuildDialogTemplate(model.Template());
    DialogRun run{model, nullptr};
    const INT_PTR result =
        ::DialogBoxIndirectParamW(instance, reinterpret_cast<LPCDLGTEMPLATEW>(bytes.data()), owner,
                                  &DialogProc, reinterpret_cast<LPARAM>(&run));
    // A dialog destroyed with its owner ends with 0 or -1, which no model passes.
    if (result <= 0 || (owner && !::IsWindow(owner)))
        return kIdCancel;
    // Any other result is the value the model passed to EndDialog.
    return static_cast<int>(result);
}

}  // namespace mascot::win32
