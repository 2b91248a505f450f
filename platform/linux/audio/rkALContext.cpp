#include "platform/linux/audio/rkALContext.h"

#include "utility/Log.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>

namespace {

void LogAlsaMessage(const char* file, int line, const char*, int, const char* format, ...)
{
    char message[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(message, sizeof(message), format, arguments);
    va_end(arguments);
    LogDebug("ALSA %s:%d: %s", file ? file : "?", line, message);
}

// The sound libraries write to standard error on their own, which on a machine without a sound
// card is a dozen lines of no interest. OpenAL is told to keep still (unless the user asked it to
// speak), and ALSA's messages go to the game's log at debug level: OpenAL loads ALSA at run time,
// so the handler is set on the library it will find loaded already.
void QuietSoundLibraries()
{
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY);
    if (!alsa)
        return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    if (auto setHandler = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler")))
        setHandler(LogAlsaMessage);
}

} // namespace

rkALContext::rkALContext()
{
    QuietSoundLibraries();
    m_device = alcOpenDevice(nullptr);
    if (!m_device) {
        // Ordinary on a machine without sound, such as the headless runs.
        LogInfo("No sound device opens; the game runs muted");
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
