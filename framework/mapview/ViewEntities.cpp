/*
 * Looks the kernel's entities up by name and casts them to their view classes; a missing or
 * differently typed entity gives null.
 */
#include "framework/mapview/ViewEntities.h"

#include "framework/kernel/Kernel.h"
#include "framework/mapview/CommonRes.h"
#include "framework/mapview/EntityCamera.h"

CEntityCamera* FindCamera(const CKernel& kernel)
{
    return dynamic_cast<CEntityCamera*>(kernel.GetEntity("Camera"));
}

CCommonRes* FindCommonRes(const CKernel& kernel)
{
    return dynamic_cast<CCommonRes*>(kernel.GetEntity("Resource"));
}
