#pragma once

#include <cstdint>

class CElement;

// An event of the GUI: a touch handed to the element tree, or a notification that bubbled up to
// the GUI root.
struct CGuiEvent {
    enum Type : int32_t { Notify = 0, Touch = 1 };
    // Notification codes that the screens' dispatch treats specially.
    enum Code : int32_t {
        FormOpened = 5,
        AnimationEnded = 6,
        FadeInEnded = 7,
        FadeOutEnded = 8,
        CodeWithoutSender = 9,
    };

    int32_t type = Notify;
    // Touch: 0 began, 1 moved, 2 ended; design points; the touch's id.
    int32_t phase = 0;
    float x = 0.0f;
    float y = 0.0f;
    int32_t touchId = 0;
    // Notify.
    int32_t code = 0;
    CElement* sender = nullptr;
    int32_t value = 0;
};
