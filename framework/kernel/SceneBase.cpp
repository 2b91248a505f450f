/*
 * Ties what a screen hands to other objects to its own lifetime: RegisterEvent records each event
 * name, and the destructor uses that record and the kernel pointer to withdraw the screen's
 * listeners and timers.
 */
#include "framework/kernel/SceneBase.h"

#include "framework/kernel/Kernel.h"
#include "framework/kernel/TimerSystem.h"

#include <algorithm>

CSceneBase::~CSceneBase()
{
    if (CKernel* kernel = GetKernel()) {
        if (CTimerSystem* timers = kernel->GetTimerSystem())
            timers->RemoveTimersOf(this);
    }
    for (const std::string& eventName : m_eventNames)
        CSceneEventRegistry::Instance().Unregister(eventName.c_str(), this);
}

uint64_t CSceneBase::NextSerial()
{
    // Screens are made on the main thread only.
    static uint64_t serial = 0;
    return ++serial;
}

bool CSceneBase::OnBack(CKernel* kernel)
{
    kernel->CloseSceneInstance(this);
    return true;
}

void CSceneBase::RegisterEvent(const char* eventName, SceneEventCallback callback)
{
    CSceneEventRegistry::Instance().Register(eventName, callback, this);
    // One entry per name is enough, since Unregister drops every callback this screen has under
    // it.
    if (std::find(m_eventNames.begin(), m_eventNames.end(), eventName) == m_eventNames.end())
        m_eventNames.emplace_back(eventName);
}
