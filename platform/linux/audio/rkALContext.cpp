#include "platform/linux/audio/rkALContext.h"

#include "utility/Log.h"

rkALContext::rkALContext()
{
    m_device = alcOpenDevice(nullptr);
    if (!m_device) {
        LogWarning("No sound device opens; the game runs muted");
        return;
    }
    m_context = alcCreateContext(m_device, nullptr);
    if (!m_context || !alcMakeContextCurrent(m_context)) {
        LogWarning("The sound device %s gives no context; the game runs muted",
                   alcGetString(m_device, ALC_DEVICE_SPECIFIER));
        if (m_context)
            alcDestroyContext(m_context);
        m_context = nullptr;
        alcCloseDevice(m_device);
        m_device = nullptr;
        return;
    }
    LogInfo("Sound device: %s", alcGetString(m_device, ALC_DEVICE_SPECIFIER));
}

rkALContext::~rkALContext()
{
    if (m_context) {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(m_context);
    }
    if (m_device)
        alcCloseDevice(m_device);
}
