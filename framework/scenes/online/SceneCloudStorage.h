#pragma once

#include "framework/scenes/base/SceneFormBase.h"

#include <cstdint>
#include <string>

class CButton;
class CImage;
class CLabel;

// The cloud save ("SceneCloudStorage"), from the main menu: one copy of the headquarters kept on
// the game server. It shows what the copy holds (when it was made, the stage reached, money and
// medals) or that there is none, uploads the current corps and progress, and downloads the copy
// in place of the local state, after which the game starts again from the logo screen. A download
// may be refused for a while after the last one; the screen counts that time down. Without a bound
// account it only asks the player to sign in. A failed upload or download is told to the player;
// a server that cannot be reached closes the screen with a notice.
class CSceneCloudStorage : public CSceneFormBase {
public:
    // Message box ids; the answers come back as code 9.
    static constexpr int kUploadBox = 1;
    static constexpr int kDownloadBox = 2;
    static constexpr int kNewerCopyBox = 3;
    // Copies of this summary version or later were made by a newer game and are not downloaded.
    static constexpr int kFirstUnreadableVersion = 3;

    CSceneCloudStorage() : CSceneFormBase("SceneCloudStorage") {}

    bool Init(CKernel* kernel) override;
    bool Exit(CKernel*) override { return true; }
    bool OnEntry(const CVarSet& args) override;
    // The download's count-down, against the server's time.
    void Update(CKernel* kernel, float dt) override;

    int64_t GetLoadAllowedAt() const { return m_loadAllowedAt; }
    int GetRecordVersion() const { return m_recordVersion; }

private:
    static void GuiEvent_OnBtnSave(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnLoad(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnConfirmed(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void OnRecordInfoReply(CKernel* kernel, int commandId, const uint8_t* body, int length, CSceneBase* scene);
    static void OnSaveRecordReply(CKernel* kernel, int commandId, const uint8_t* body, int length, CSceneBase* scene);
    static void OnLoadRecordReply(CKernel* kernel, int commandId, const uint8_t* body, int length, CSceneBase* scene);
    static void Event_OnBoundAccount(CKernel* kernel, const char* name, intptr_t argument, void* scene);

    void AskRecordInfo();
    void ShowRecordInfo(const uint8_t* body, int length);
    void ShowSummary(const std::string& summaryText, int64_t cooldown);
    void Upload();
    void Download();
    void ApplyDownload(const uint8_t* body, int length);
    // Closes the screen and tells the player the server could not be reached.
    void CloseUnreachable();
    void ShowCountdown(int64_t seconds);

    CElement* m_signInBox = nullptr;
    CElement* m_mainBox = nullptr;
    CElement* m_waitBox = nullptr;
    CElement* m_infoBox = nullptr;
    CElement* m_noRecordBox = nullptr;
    CButton* m_loadButton = nullptr;
    CButton* m_saveButton = nullptr;
    CLabel* m_dateLabel = nullptr;
    CLabel* m_timeLabel = nullptr;
    CImage* m_campaignIcon = nullptr;
    CLabel* m_campaignLabel = nullptr;
    CLabel* m_stageLabel = nullptr;
    CLabel* m_medalLabel = nullptr;
    CLabel* m_moneyLabel = nullptr;
    CLabel* m_cooldownLabel = nullptr;
    int64_t m_shownSeconds = 0;
    // Server time (seconds since 1970) from which a download is allowed; 0 without a count-down.
    int64_t m_loadAllowedAt = 0;
    int m_recordVersion = 0;
};

// The account bound to the loaded headquarters: the user system's when the kernel has one, else
// the account the headquarters save carries. Empty when none is.
std::string BoundAccountId(CKernel& kernel);
