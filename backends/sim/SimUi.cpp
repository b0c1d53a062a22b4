/*
 * Answers message boxes, dialogs and open-file requests from queues of scripted answers, each
 * taking the front entry, and records every outcome in SimUi's lists and the desktop log.
 * RunDialog builds a SimDialog that keeps control state in a SimDialogState, calls the model's
 * OnInitDialog, then passes each scripted action through Act. Act changes the control and sends
 * the model the notice a real control would. Waits run the desktop's nested loop, so timers fire
 * while a box or dialog is open.
 */
#include "backends/sim/SimUi.h"

#include <algorithm>

#include "backends/sim/SimDesktop.h"

namespace mascot {
namespace {


// The controls of one running dialog, kept as a real dialog keeps them.
class SimDialog final : public DialogControls {
public:
    SimDialog(const DialogTemplate& dialog, WindowId window, SimDialogState& state)
        : m_template(dialog), m_window(window), m_state(state) {
        for (const ControlTemplate& control : dialog.controls) {
            if (control.id == kIdStatic)
                continue;
            m_state.texts[control.id] = control.kind == ControlKind::Trackbar ? std::string() : control.text;
            if (control.kind == ControlKind::AutoCheckBox || control.kind == ControlKind::AutoRadioButton)
                m_state.checks[control.id] = 0;
            if (control.kind == ControlKind::Trackbar) {
                m_state.trackbarPos[control.id] = 0;
                m_state.trackbarRange[control.id] = {0, 100};
                m_state.trackbarPageSize[control.id] = 20;
                m_state.trackbarLineSize[control.id] = 1;
            }
        }
    }

    std::string GetText(int id) override { return m_state.texts[id]; }
    void SetText(int id, const std::string& text) override { m_state.texts[id] = text; }
    int GetCheck(int id) override { return m_state.checks[id]; }
    void SetCheck(int id, int state) override { m_state.checks[id] = state; }
    void SelectText(int id) override { m_state.selections.push_back(id); }
    // Setting a range re-clamps the thumb: position 50 with a new range of 0 to 10 becomes 10.
    void TrackbarSetRange(int id, int min, int max, bool) override {
        m_state.trackbarRange[id] = {min, max};
        ClampThumb(id);
    }
    void TrackbarSetTicFreq(int id, int frequency) override { m_state.trackbarTicFreq[id] = frequency; }
    void TrackbarSetPageSize(int id, int size) override { m_state.trackbarPageSize[id] = size; }
    void TrackbarSetLineSize(int id, int size) override { m_state.trackbarLineSize[id] = size; }
    void TrackbarSetPos(int id, int pos, bool) override {
        m_state.trackbarPos[id] = pos;
        ClampThumb(id);
    }
    int TrackbarGetPos(int id) override { return m_state.trackbarPos[id]; }
    WindowId DialogWindow() override { return m_window; }
    void EndDialog(int result) override {
        m_ended = true;
        m_state.result = result;
    }

    bool Ended() const { return m_ended; }
    // Linear search of the template; null when no control has the id, which makes Act treat the
    // action as on an unusable control.
    const ControlTemplate* Control(int id) const {
        for (const ControlTemplate& control : m_template.controls)
            if (control.id == id)
                return &control;
        return nullptr;
    }
    // The radio buttons of the group that holds `id`: from the group's first control up to the
    // next control that starts a group.
    std::vector<int> RadioGroup(int id) const {
        // With R1 (group start), R2, C3 (group start), looking up R2 clears at R1, collects R1 and
        // R2, then stops at C3. An id never found yields the last group's radio buttons.
        std::vector<int> group;
        bool found = false;
        for (const ControlTemplate& control : m_template.controls) {
            if (control.group) {
                if (found)
                    break;
                group.clear();
            }
            if (control.kind == ControlKind::AutoRadioButton)
                group.push_back(control.id);
            found = found || control.id == id;
        }
        return group;
    }
    // A trackbar moved by a key, as the control computes it.
    int KeyedThumb(int id, int code) {
        // Returns the unclamped target; TrackbarSetPos clamps it afterward. Unknown codes leave
        // the thumb where it is.
        const auto [min, max] = m_state.trackbarRange[id];
        const int pos = m_state.trackbarPos[id];
        switch (code) {
            case kTbLineUp: return pos - m_state.trackbarLineSize[id];
            case kTbLineDown: return pos + m_state.trackbarLineSize[id];
            case kTbPageUp: return pos - m_state.trackbarPageSize[id];
            case kTbPageDown: return pos + m_state.trackbarPageSize[id];
            case kTbTop: return min;
            case kTbBottom: return max;
            default: return pos;
        }
    }

private:
    void ClampThumb(int id) {
        const auto [min, max] = m_state.trackbarRange[id];
        // std::max keeps the upper bound from falling below min, as std::clamp needs lo not above
        // hi; a range of 10 to 5 pins the thumb at 10.
        m_state.trackbarPos[id] = std::clamp(m_state.trackbarPos[id], min, std::max(min, max));
    }

    const DialogTemplate& m_template;
    WindowId m_window;
    SimDialogState& m_state;
    bool m_ended = false;
};

// The position a scroll notice carries: a trackbar reports its thumb only with the two thumb
// codes and 0 with every other, so a model must not take a key's notice for a position.
int ScrollThumbPos(SimDialog& dialog, int id, int code) {
    return code == kTbThumbPosition || code == kTbThumbTrack ? dialog.TrackbarGetPos(id) : 0;
}

// Carries out one scripted user action on the running dialog.
void Act(SimDialog& dialog, DialogModel& model, const DialogAction& action, SimDesktop& desktop) {
    // An id missing from the template makes usable false, so Type, Click and trackbar actions on
    // it do nothing.
    const ControlTemplate* control = dialog.Control(action.id);
    const bool usable = control && control->visible && !control->disabled;
    switch (action.kind) {
        case DialogAction::Kind::Wait:
            desktop.RunNested(static_cast<uint64_t>(std::max(0, action.value)));
            return;
        case DialogAction::Kind::Escape:
            // Escape only tells the model Cancel was clicked; the dialog ends only if the model
            // calls EndDialog.
            model.OnCommand(dialog, kIdCancel, kBnClicked);
            return;
        case DialogAction::Kind::Type:
            if (usable) {
                // Type replaces the whole text, then sends the change notice as an edit would.
                dialog.SetText(action.id, action.text);
                model.OnCommand(dialog, action.id, kEnChange);
            }
            return;
        case DialogAction::Kind::Click:
            if (!usable)
                return;  // a hidden or disabled control cannot be clicked
            if (control->kind == ControlKind::AutoCheckBox)
                dialog.SetCheck(action.id, dialog.GetCheck(action.id) ? 0 : 1);
            if (control->kind == ControlKind::AutoRadioButton)
                for (int member : dialog.RadioGroup(action.id))
                    dialog.SetCheck(member, member == action.id ? 1 : 0);
            model.OnCommand(dialog, action.id, kBnClicked);
            return;
        case DialogAction::Kind::TrackbarKey: {
            if (!usable)
                return;
            const int pos = dialog.KeyedThumb(action.id, action.value);
            // The model reads a clamped position; the notice carries 0 unless the code is a thumb
            // code, and end-of-track follows unless the model ended the dialog.
            dialog.TrackbarSetPos(action.id, pos, true);
            model.OnHScroll(dialog, action.value, ScrollThumbPos(dialog, action.id, action.value), action.id);
            if (!dialog.Ended())
                model.OnHScroll(dialog, kTbEndTrack, 0, action.id);
            return;
        }
        case DialogAction::Kind::TrackbarDrag:
            if (!usable)
                return;
            dialog.TrackbarSetPos(action.id, action.value, true);
            // Thumb-track, thumb-position and end-track go out in that order, stopping once the
            // model ends the dialog; the first two carry the current thumb position, the last 0.
            for (int code : {kTbThumbTrack, kTbThumbPosition, kTbEndTrack})
                if (!dialog.Ended())
                    model.OnHScroll(dialog, code, ScrollThumbPos(dialog, action.id, code), action.id);
            return;
    }
}

}  // namespace

MessageBoxResult SimUi::MessageBox(const std::string& text, const std::string& caption, MessageBoxButtons buttons,
                                   MessageBoxIcon icon) {
    // Without a queued answer, Yes/No boxes answer Yes and all others Ok, at once.
    BoxAnswer scripted{buttons == MessageBoxButtons::YesNo ? MessageBoxResult::Yes : MessageBoxResult::Ok, 0};
    if (!m_boxAnswers.empty()) {
        scripted = m_boxAnswers.front();
        m_boxAnswers.pop_front();
    }
    // The box is open while the user thinks: timers and other processes' messages go on. One
    // answered at once lets nothing through, so a run without such answers goes as it always has.
    if (scripted.afterMs > 0)
        m_desktop.RunNested(scripted.afterMs);
    // Cancel replaces the scripted answer when the main window is gone by the time the box would
    // close.
    const MessageBoxResult answer =
        m_desktop.MainWindowDestroyed() ? MessageBoxResult::Cancel : scripted.answer;
    m_boxes.push_back(SimMessageBox{text, caption, buttons, icon, answer});
    m_desktop.Log().Add(
        {m_desktop.Now(), SimEvent::Kind::MessageBox, WindowId(), static_cast<int64_t>(answer), 0, text});
    return answer;
}

int SimUi::RunDialog(DialogModel& model) {
    const DialogTemplate& dialogTemplate = model.Template();
    // An unscripted dialog gets no actions and goes straight to the closing steps.
    std::vector<DialogAction> script;
    if (!m_dialogScripts.empty()) {
        script = std::move(m_dialogScripts.front());
        m_dialogScripts.pop_front();
    }
    SimDialogState state;
    state.templateId = dialogTemplate.id;
    state.result = kIdCancel;
    const WindowId window = m_desktop.OpenDialogWindow(dialogTemplate.title);
    SimDialog dialog(dialogTemplate, window, state);
    // The model runs after SimDialog seeded its defaults, so the model's SetText and SetCheck
    // calls take effect over them.
    model.OnInitDialog(dialog);
    for (const DialogAction& action : script) {
        // Actions after the model ends the dialog or after the main window is destroyed are
        // dropped.
        if (dialog.Ended() || m_desktop.MainWindowDestroyed())
            break;
        Act(dialog, model, action, m_desktop);
    }
    // The program closing ends the dialog without a word to the model.
    if (!dialog.Ended() && !m_desktop.MainWindowDestroyed())
        model.OnCommand(dialog, kIdCancel, kBnClicked);
    // Makes the recorded result kIdCancel whenever the model did not end the dialog itself, the
    // destroyed-window case included.
    if (!dialog.Ended())
        dialog.EndDialog(kIdCancel);  // the close box always closes a dialog
    m_desktop.CloseDialogWindow(window);
    m_desktop.Log().Add({m_desktop.Now(), SimEvent::Kind::Dialog, WindowId(), dialogTemplate.id, state.result, {}});
    m_dialogs.push_back(state);
    return state.result;
}

std::optional<std::string> SimUi::ChooseOpenFile(const OpenFileRequest& request) {
    m_fileRequests.push_back(request);
    std::optional<std::string> answer;
    // An empty queue and a queued nullopt both mean cancel; the log records 1 and the path only
    // when one was chosen.
    if (!m_fileAnswers.empty()) {
        answer = std::move(m_fileAnswers.front());
        m_fileAnswers.pop_front();
    }
    m_desktop.Log().Add(
        {m_desktop.Now(), SimEvent::Kind::OpenFile, WindowId(), answer ? 1 : 0, 0, answer.value_or(std::string())});
    return answer;
}

}  // namespace mascot
