#pragma once

class CElement;

enum GuiEventType : int {
    GUI_EVENT_NOTIFY = 0,
    GUI_EVENT_TOUCH = 1,
};

enum GuiTouchPhase : int {
    TOUCH_BEGAN = 0,
    TOUCH_MOVED = 1,
    TOUCH_ENDED = 2, // cancelled touches arrive as ended
};

enum GuiNotifyCode : int {
    GUI_NOTIFY_CLICK = 0,
    GUI_NOTIFY_VALUE_CHANGED = 3,
    GUI_NOTIFY_FORM_OPENED = 5,
    GUI_NOTIFY_ANIMATION_END = 6,
    GUI_NOTIFY_FADE_IN_END = 7,
    GUI_NOTIFY_FADE_OUT_END = 8,
    GUI_NOTIFY_CODE = 9,
};

// What DispatchEvent answers.
enum GuiEventResult : int {
    GUI_EVENT_NOT_TAKEN = 0,
    GUI_EVENT_TAKEN = 1,
    GUI_EVENT_STOPPED_BY_MODAL = 2,
};

// One event, built on the caller's stack. A notification carries its sender and a value; a touch
// carries its point in screen units and the touch id the platform gave it.
struct CGuiEvent {
    int type = GUI_EVENT_NOTIFY;
    int code = 0; // the notify code, or the touch phase
    CElement* sender = nullptr;
    int value = 0;
    float x = 0;
    float y = 0;
    int touchId = 0;

    static CGuiEvent Notify(CElement* sender, int code, int value)
    {
        CGuiEvent event;
        event.type = GUI_EVENT_NOTIFY;
        event.code = code;
        event.sender = sender;
        event.value = value;
        return event;
    }
    static CGuiEvent Touch(int phase, float x, float y, int touchId)
    {
        CGuiEvent event;
        event.type = GUI_EVENT_TOUCH;
        event.code = phase;
        event.x = x;
        event.y = y;
        event.touchId = touchId;
        return event;
    }
};

// Gets every event that reaches the root of the GUI.
class IEventReceiver {
public:
    virtual ~IEventReceiver() = default;
    virtual int OnEvent(const CGuiEvent& event) = 0;
};
