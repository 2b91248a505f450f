#pragma once

#include "framework/scenes/base/SceneFormBase.h"

class CVar;

// The base of the pop-ups that slide in over another screen. Their forms share a convention: a
// title part "tmp_title" and a body part "tmp_body" as direct children of the form, an optional
// blurred backdrop "blur_main" and an optional purchase bar "gb_purchase" with the gold and medal
// counters "lbl_gold_num" and "lbl_medal_num". The base gives them the back and purchase buttons,
// the live counters, and the animated open of another pop-up.
class CSceneTmpForm : public CSceneFormBase {
public:
    // The seconds a counter takes from the number it shows to the new one.
    static constexpr float kCountSeconds = 0.4f;

    // Registers the back and purchase buttons and the counters; subclasses call it first.
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel*) override { return true; }
    // Closes the pop-up and slides the screen below back in.
    bool OnBack(CKernel* kernel) override;

    // Opens the named screen over the current one: the current body fades out and its title moves
    // up, the new title and body slide in, its backdrop fades in, and "sfx_pop.wav" plays. Returns
    // the new screen (null when it did not open).
    static CSceneBase* OpenSceneAnimated(CKernel* kernel, const char* name, CSceneBase* current,
                                         const CVarSet& args);
    // The callback of "Gold" and "Medal": the counter counts to the property's current value.
    static void OnAssetChanged(CKernel* kernel, const char* name, const CVar& oldValue, const CVar& newValue,
                               void* userData);

    // The counters start at the corps' gold and medals: the properties' callbacks only follow
    // changes, and the first one came before the form.
    void OnFormLoaded() override;

    // The form's direct children "tmp_title" and "tmp_body"; null when absent.
    CElement* GetTitlePart() const;
    CElement* GetBodyPart() const;

protected:
    explicit CSceneTmpForm(std::string name) : CSceneFormBase(std::move(name)) {}

private:
    static void GuiEvent_OnBtnBack(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnPurchase(CKernel* kernel, CElement* sender, CSceneBase* scene);
};

// The value a counter shows at progress t (0 to 1) of its count from one number to another.
int CountedValue(int from, int to, float t);
// The number a counter's text begins with; 0 when it does not begin with a digit.
int LeadingNumber(const std::string& text);
