#pragma once

#include <AL/alc.h>

#include <string>

// The sound device and its OpenAL context, current for the whole process while this lives. When no
// device opens (no sound card, no driver) it stays closed and the game runs muted.
class rkALContext {
public:
    rkALContext();
    ~rkALContext();
    rkALContext(const rkALContext&) = delete;
    rkALContext& operator=(const rkALContext&) = delete;

    bool IsOpen() const { return m_context != nullptr; }

    // Starts opening the device on a thread of its own: the sound server's handshake then runs
    // while the window and its drawing driver start, not before the first frame. The next context
    // made takes the device so opened.
    static void StartOpening();

private:
    ALCdevice* m_device = nullptr;
    ALCcontext* m_context = nullptr;
};
