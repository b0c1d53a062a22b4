// The mascot window's commands: the choice of pattern, the settings and About dialogs, and
// close-all, by which one mascot closes every running mascot. Both dialogs hide the mascot and
// pause tracking while they run; the timers go on inside them.
#pragma once

#include <cstdint>
#include <string>

namespace mascot {

class AppSettings;
class CSoundPlayer;
class Desktop;
class MascotData;
class MascotTracker;
class ScriptEffects;
class Ui;
class Window;
struct ScriptState;

class MascotCommands {
public:
    // A pattern is selected on `script` with `host`; `caption` is the caption of the settings
    // dialog's message boxes.
    MascotCommands(Window& window, Desktop& desktop, Ui& ui, MascotTracker& tracker, AppSettings& settings,
                   CSoundPlayer& sound, ScriptState& script, ScriptEffects& host, const MascotData& data,
                   std::string caption);

    // Carries out command `id`; false for a command that is not the window's (the exit command,
    // or an id nothing answers to), which travels on to the application.
    bool OnCommand(uint32_t id);

private:
    // Makes pattern id - ID_PATTERN_FIRST + 1 current, or a random one for ID_PATTERN_RANDOM.
    void SelectPattern(uint32_t id);
    // Confirming the dialog changes the settings and restarts the current pattern selection;
    // either way a tracking pass follows.
    void OnSettings();
    // Draws the mascot at the factor the settings ask for now, when that is another one: the
    // window takes the new size where it is, and the picture and the shape follow.
    void ApplyScale();
    void OnAppAbout();
    // Closes every mascot of every character build, each through its own close handling, and
    // this one last.
    void OnCloseAll();

    Window& m_window;
    Desktop& m_desktop;
    Ui& m_ui;
    MascotTracker& m_tracker;
    AppSettings& m_settings;
    CSoundPlayer& m_sound;
    ScriptState& m_script;
    ScriptEffects& m_host;
    const MascotData& m_data;
    std::string m_caption;
};

}  // namespace mascot
