/*
 * Turns an empty documents folder into a returning player's by running the real kernel without a
 * window: file lookup first, then the kernel, the tutorial step and the save.
 */
#include "tests/platform/linux/ReturningPlayer.h"

#include "framework/game/GameProgress.h"
#include "framework/kernel/Kernel.h"
#include "framework/progress/EntityProgress.h"
#include "platform/linux/game/GameKernel.h"
#include "platform/linux/files/rkFileUtilsLinux.h"
#include "utility/rkFileUtils.h"

#include <filesystem>
#include <memory>

bool PrepareReturningPlayer(const std::string& bundle, const std::string& documents)
{
    rkFileUtils::SetInstance(std::make_unique<rkFileUtilsLinux>(GameFolders{bundle, documents}));
    bool finished = false;
    {
        // The inner scope destroys the kernel before the file lookup it was built over is cleared.
        CKernel kernel(GameKernelRegistration(""));
        kernel.Init(1280, 800, 0, 2, nullptr, 1.0f);
        if (auto* progress = dynamic_cast<CEntityProgress*>(kernel.GetEntity("Progress"))) {
            const int tutorial = progress->GetCurrentTutorialId();
            // Id 0 counts as nothing to finish, so AdvanceTutorial is not called for it.
            finished = tutorial != 0 && progress->AdvanceTutorial(tutorial);
        }
        if (finished)
            SaveAll(kernel);
    }
    rkFileUtils::SetInstance(nullptr);
    return finished && std::filesystem::is_regular_file(std::filesystem::path(documents) / "headquarter.sav");
}
