#include "platform/linux/audio/rkALContext.h"

#include "utility/Log.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <future>
#include <string>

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

// The device and its context, or nulls. Logged by the thread that takes it, as the log is the main
// thread's.
struct OpenedDevice {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    // The device that opened but gave no context.
    std::string refusingDevice;
};

OpenedDevice OpenDevice()
{
    OpenedDevice opened;
    opened.device = alcOpenDevice(nullptr);
    if (!opened.device)
        return opened;
    opened.context = alcCreateContext(opened.device, nullptr);
    if (!opened.context || !alcMakeContextCurrent(opened.context)) {
        OpenedDevice refused;
        refused.refusingDevice = alcGetString(opened.device, ALC_DEVICE_SPECIFIER);
        if (opened.context)
            alcDestroyContext(opened.context);
        alcCloseDevice(opened.device);
        return refused;
    }
    return opened;
}

// Set between StartOpening and the next context made.
std::future<OpenedDevice> g_opening;

} // namespace

void rkALContext::StartOpening()
{
    if (g_opening.valid())
        return;
    // Environment and library set-up stay on this thread: the environment is not thread-safe.
    QuietSoundLibraries();
    g_opening = std::async(std::launch::async, OpenDevice);
}

rkALContext::rkALContext()
{
    OpenedDevice opened;
    if (g_opening.valid()) {
        opened = g_opening.get();
    } else {
        QuietSoundLibraries();
        opened = OpenDevice();
    }
    m_device = opened.device;
    m_context = opened.context;
    if (m_context)
        LogInfo("Sound device: %s", alcGetString(m_device, ALC_DEVICE_SPECIFIER));
    else if (!opened.refusingDevice.empty())
        LogWarning("The sound device %s gives no context; the game runs muted", opened.refusingDevice.c_str());
    else
        // Ordinary on a machine without sound, such as the headless runs.
        LogInfo("No sound device opens; the game runs muted");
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
