#pragma once

#include <string>
#include <vector>

// What one step of a tutorial script does; the script names it in the step's "name".
enum class TutorialCommand {
    WaitTouch,
    WaitUi,
    WaitEnterScene,
    WaitReturnScene,
    WaitCloseScene,
    WaitTime,
    RandSeed,
    NewTask,
    AddGeneral,
    AddPrincess,
    EnterScene,
    CloseScene,
    ShowText,
    HideText,
    DisableScroll,
    ScrollToEndH,
    ScrollToEndV,
    DisableUi,
    EnableUi,
    DrawUiRect,
    DrawRect,
    ClearRect,
    MoveToArea,
    WaitArea,
    SelArea,
    UnselArea,
    WaitAction,
    Finish,
    Exit,
};

// One step of a tutorial script, with the defaults of its missing attributes.
struct TutorialStep {
    TutorialCommand command = TutorialCommand::NewTask;
    std::string name;
    // The control or screen the step works on.
    std::string string;
    // The control under which to look, and the repeater whose item holds the control.
    std::string parent;
    std::string repeater;
    // A control whose showing ends a "wait ui" step.
    std::string waitVisible;
    int id = -1;
    int gx = -1;
    int gy = -1;
    int commander = 0;
    std::vector<int> textIds;
    float time = 0;
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    // The item of the repeater; below 0 the control is not looked up in a repeater.
    int index = -1;
    int handY = 0;
};

// The command of a step name; false for a name that is no command.
[[nodiscard]] bool FindTutorialCommand(const std::string& name, TutorialCommand& command);
// Whether the step's string names a screen (the scene commands and "exit").
bool NamesScene(TutorialCommand command);

// Reads the script file: root "script", one step per child element in document order. A file that
// cannot be read, is not well-formed, has another root, an unknown command or attribute or a value
// that is not a number where one belongs is refused, logged with the file's name, and leaves no
// steps.
[[nodiscard]] bool LoadTutorialScript(const std::string& path, std::vector<TutorialStep>& steps);
// The same from a text; the name stands for the file in the messages.
[[nodiscard]] bool ParseTutorialScript(const std::string& name, const std::string& text,
                                       std::vector<TutorialStep>& steps);
