// The cutscene reader through the cutscene task, then a few frames of it playing.
#include "game/states/CutSceneTask.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/support/MenuFixture.h"

#include <filesystem>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = std::filesystem::absolute(WriteInput(data, size, "input.braxCutscene")).string();
    MenuFixture fixture;
    fixture.context.nextCutscene = path;
    fixture.context.afterCutsceneTask = TASK_MAINMENU;
    std::unique_ptr<Task> task(CutSceneTask::Create());
    task->Init(&fixture.context);
    for (int frame = 0; frame < 4; ++frame) {
        // The use key on every other frame turns the pages.
        if (frame % 2)
            fixture.Press(braxGame::KEY_E);
        else
            fixture.Release(braxGame::KEY_E);
        task->HandleInput(0.5f, fixture.Poll());
        task->Update(0.5f);
        task->Draw();
    }
    task->Shutdown();
    return 0;
}
