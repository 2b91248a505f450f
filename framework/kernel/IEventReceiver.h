#pragma once

struct CGuiEvent;

// Receives every GUI notification that bubbled up to the GUI root.
class IEventReceiver {
public:
    virtual ~IEventReceiver() = default;
    // The result is not read.
    virtual int OnEvent(const CGuiEvent& event) = 0;
};
