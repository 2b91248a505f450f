#pragma once

#include "gui/elements/Element.h"

#include <memory>
#include <string>
#include <vector>

class rkElement;
class rkElementRes;

// Plays one animation of an element resource, chosen by index from a list of names: mirrored,
// rotated and scaled about its centre, looping or played once, hidden at its end on request. Each
// cycle's end raises GUI_NOTIFY_ANIMATION_END. A resource that is missing is logged and shows
// nothing.
class CAnimation : public CElement {
public:
    static constexpr int kMaxNames = 32;

    CAnimation();
    ~CAnimation() override;

    void Init(const CXmlNode& node) override;
    void SetAlpha(float alpha) override;
    // As given, mirror signs included.
    void SetScale(float x, float y) override;
    void Draw() override;
    void OnUpdate(float dt) override;

    // False when the resource cannot be had.
    [[nodiscard]] bool SetAnimation(const std::string& resource, const char* names, int index,
                                    const GuiThickness& margin);
    // Comma-separated names; empty pieces are skipped and at most kMaxNames kept. Null keeps the list.
    void SetAnimList(const char* names);
    void SetAnimIndex(int index);
    // Both components become the scale, keeping their mirror signs.
    void SetAnimScale(float scale);
    void Play();
    void Stop();
    void Reset();

    const std::vector<std::string>& GetNames() const { return m_names; }
    int GetAnimIndex() const { return m_index; }
    rkElement* GetInstance() const { return m_instance.get(); }
    float GetRotation() const { return m_rotation; }
    void SetLoop(bool loop) { m_loop = loop; }
    void SetHideAtEnd(bool hide) { m_hideAtEnd = hide; }

private:
    void ReleaseResource();
    int LoopMode() const;

    std::unique_ptr<rkElement> m_instance;
    rkElementRes* m_resource = nullptr;
    std::vector<std::string> m_names;
    int m_index = 0;
    float m_rotation = 0;
    bool m_loop = false;
    bool m_play = false;
    bool m_hideAtEnd = false;
};
