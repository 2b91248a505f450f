/*
 * Plays groups of element animations one after another: Load turns names into definitions,
 * PlayGroup starts the entries of one group, and Update moves on once nothing in it is left
 * playing. Each playing entry holds its element library from PlayGroup until Release gives it
 * back. Load sets x and y to zero, so SetPosition has to follow it before Draw.
 */
#include "framework/mapview/figures/EffectSequence.h"

#include "element/rkElement.h"
#include "element/rkElementRes.h"
#include "element/rkElementResManager.h"
#include "element/rkLibrary.h"
#include "framework/data/AnimationDefRecords.h"
#include "framework/data/AnimationDefs.h"
#include "framework/mapview/LibraryName.h"
#include "utility/Utility.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

namespace {

constexpr int kMaxGroups = 32;

} // namespace

CEffectSequence::CEffectSequence(const CAnimationDefs& definitions, SoundCue sound)
    : m_definitions(definitions), m_sound(std::move(sound))
{
}

CEffectSequence::~CEffectSequence()
{
    Stop();
}

void CEffectSequence::Release(Playing& playing)
{
    // The element goes before its library, because it was initialised from that library's data.
    playing.element.reset();
    if (playing.library)
        rkElementResManager::GetInstance().ReleaseElementRes(playing.library);
    playing.library = nullptr;
}

void CEffectSequence::Stop()
{
    for (Playing& playing : m_playing)
        Release(playing);
    m_playing.clear();
}

void CEffectSequence::Load(const char* names)
{
    if (!names)
        return;
    Stop();
    std::array<std::string, kMaxGroups> parts;
    const int count = SplitString(names, ",", parts.data(), kMaxGroups);
    m_groups.clear();
    for (int index = 0; index < count; ++index) {
        if (const ElementAnimDef* group = m_definitions.GetElementAnimDef(parts[static_cast<size_t>(index)]))
            m_groups.push_back(group);
    }
    m_current = -1;
    m_x = m_y = 0;
    // If no name had a definition, index 0 is already past the end and the sequence stays at -1.
    PlayGroup(0);
}

bool CEffectSequence::PlayGroup(int index)
{
    Stop();
    if (index < 0 || index >= GetGroupCount()) {
        m_current = -1;
        return false;
    }
    rkElementResManager& libraries = rkElementResManager::GetInstance();
    for (const ElementAnimEntry& entry : m_groups[static_cast<size_t>(index)]->entries) {
        rkElementRes* library = libraries.GetElementRes(LibraryName(entry.res));
        if (!library)
            continue;
        // No Playing record will hold this library when the item is missing, so it is given back
        // here.
        if (!library->GetLibrary() || !library->GetLibrary()->FindItem(entry.name)) {
            libraries.ReleaseElementRes(library);
            continue;
        }
        if (m_sound && !entry.sound.empty())
            m_sound(entry.sound.c_str());
        auto element = std::make_unique<rkElement>();
        element->Init(entry.name, library->GetLibrary());
        element->SetLoopMode(entry.loop ? kLoopRepeat : kLoopOnce);
        element->Play();
        m_playing.push_back({&entry, std::move(element), library});
    }
    // The group becomes current even if none of its entries could start; the next Update then
    // finds nothing playing and moves on.
    m_current = index;
    return true;
}

void CEffectSequence::Update(float dt)
{
    if (m_current < 0)
        return;
    for (Playing& playing : m_playing) {
        // A looping entry stays whatever its element reports, which keeps its group from ending.
        if (playing.element->Update(dt) && !playing.entry->loop)
            Release(playing);
    }
    // Release left these without an element; they are erased after the loop because erasing inside
    // it would invalidate the iteration.
    std::erase_if(m_playing, [](const Playing& playing) { return !playing.element; });
    if (m_playing.empty())
        PlayGroup(m_current + 1);
}

void CEffectSequence::Draw(int layer) const
{
    if (m_current < 0)
        return;
    for (const Playing& playing : m_playing) {
        const ElementAnimEntry& entry = *playing.entry;
        // An entry scale of 1 becomes a factor of 0.5, while the entry's own offset is added
        // unhalved.
        if (entry.layer == layer)
            playing.element->Draw({entry.hscale * 0.5f, 0, 0, entry.vscale * 0.5f, m_x + entry.x, m_y + entry.y},
                                  m_depth);
    }
}

void CEffectSequence::SetPosition(float x, float y, float depth)
{
    m_x = x;
    m_y = y;
    m_depth = depth;
}
