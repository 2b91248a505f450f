/*
 * Holds one renderer pointer for the process, null until SetSysFontRenderer stores one.
 */
#include "core/text/SysFontText.h"

namespace {

rkSysFontRenderer g_renderer = nullptr;

} // namespace

void SetSysFontRenderer(rkSysFontRenderer renderer)
{
    g_renderer = renderer;
}

rkSysFontRenderer GetSysFontRenderer()
{
    return g_renderer;
}
