/*
 * Plays a cutscene file page by page. Init sets the device, then _LoadCutscene reads every page,
 * wraps its text at 50 columns and reads any picture; pages are added only when the whole file
 * parsed. On pages with time 0, HandleInput turns the use action first into finishing the reveal
 * and then into an advance request. Update advances timed pages when their time is up, reveals
 * text with a click per new character, and after the last page asks the task manager for the next
 * task. Draw clears to black, centres the picture at an integer scale, and draws the revealed text
 * and a blinking icon.
 */
#include "game/states/CutSceneTask.h"
#include "engine/BinaryReader.h"
#include "engine/ContentFile.h"
#include "engine/GameContext.h"
#include "engine/Helpers.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/TaskManager.h"
#include "engine/Window.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/TextureFile.h"
#include "game/states/CutsceneFormat.h"
#include "sound/Sound.h"
#include "sound/SoundPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

using namespace braxGame;

namespace {

Sound* MakeSound(SoundPlayer* player, const std::string& file)
{
    // A null player gives a null sound; callers check for null before playing.
    return player ? player->GetSound(player->CreateSound(file, false)) : nullptr;
}

// How many of a text's length characters show after clock seconds of a reveal over duration: all
// once the clock has reached the duration, and all for a duration of no time (or not a number),
// whose quotient would be infinite or not a number.
size_t Revealed(float clock, float duration, size_t length)
{
    // The negated comparisons also catch a clock or duration that is not a number. Example: length
    // 40, duration 1, clock 0.5 shows 20 characters.
    if (!(clock < duration) || !(duration > 0))
        return length;
    return std::min(length, static_cast<size_t>(static_cast<float>(length) * (clock / duration)));
}

} // namespace

std::string FormatCutsceneText(std::string text, int width)
{
    // Both orders of the CR/LF pair become one LF before columns are counted.
    ReplaceAll(text, "\n\r", "\n");
    ReplaceAll(text, "\r\n", "\n");
    int column = 0;
    long lastBlank = -1;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            column = 0;
            lastBlank = -1;
            continue;
        }
        ++column;
        if (text[i] == ' ')
            lastBlank = static_cast<long>(i);
        // A line breaks only at its last blank, so a word longer than width with no blank before
        // it stays on an overlong line. Example with width 5 on "abc defg": at 'e' the column is
        // 6, the blank at 3 becomes '\n', and the column restarts at 5 - 3 = 2.
        if (column > width && lastBlank >= 0) {
            text[lastBlank] = '\n';
            column = static_cast<int>(i - lastBlank);
            lastBlank = -1;
        }
    }
    return text;
}

Task* CutSceneTask::Create()
{
    return new CutSceneTask();
}

CutSceneTask::~CutSceneTask()
{
    for (CutscenePage& page : pages)
        delete page.picture;
    // Shutdown nulls the page pictures, so deleting them again here after Shutdown does nothing.
    delete gamepadIcon;
    delete keyboardIcon;
    delete blackTexture;
}

void CutSceneTask::Init(GameContext* context_)
{
    context = context_;
    graphics = context->graphics;
    window = context->window;
    clickSound = MakeSound(context->soundPlayer, "Media\\Sounds\\click.ogg");
    pageClock = 0.0f;
    pageIndex = 0;
    // graphics must be set first: page pictures are made through it, and with no device
    // ReadPaletteTexture still reads past each picture but returns null.
    _LoadCutscene(context->nextCutscene);

    if (graphics) {
        blackTexture = graphics->CreateTexture(TEXTURE_2D, 32, 32, nullptr, false);
        if (blackTexture) {
            if (uint32_t* texels = static_cast<uint32_t*>(blackTexture->Lock())) {
                // Opaque black in AARRGGBB.
                std::fill(texels, texels + 32 * 32, 0xFF000000u);
                blackTexture->Unlock(true);
            }
        }
        keyboardIcon = LoadTexture("Media\\ekey_next.braxTexture", graphics, false);
        gamepadIcon = LoadTexture("Media\\xkey_next.braxTexture", graphics, false);
    }
    // The keyboard icon is shown until HandleInput sees a gamepad.
    currentIcon = keyboardIcon;
    advanceRequested = false;
    textComplete = false;
    // Only the first page's sound plays here; Update plays each later page's sound when it
    // advances.
    if (!pages.empty())
        _PlayPageSound(pages[0]);
}

void CutSceneTask::Shutdown()
{
    for (CutscenePage& page : pages) {
        // Nulling lets the destructor delete them again without effect.
        delete page.picture;
        page.picture = nullptr;
    }
}

bool CutSceneTask::_LoadCutscene(const std::string& fileName)
{
    const std::string path = FixPath(fileName);
    std::vector<uint8_t> bytes;
    if (!LoadContentFile(path, CUTSCENE_FILE_MAGIC, "CutScene", bytes))
        return false;
    BinaryReader in(bytes);
    in.Skip(CONTENT_HEADER_BYTES);
    const int32_t count = in.I32();
    // Each page needs at least 16 bytes, so a count promising more pages than the bytes left is
    // refused before any page is read. A count of zero or less reads no pages and still succeeds.
    if (count > 0 && !in.Fits(static_cast<uint64_t>(count), CUTSCENE_PAGE_BYTES_AT_LEAST)) {
        Log("Invalid CutScene file: \"" + path + "\"");
        return false;
    }
    std::vector<CutscenePage> loaded;
    for (int32_t i = 0; i < count; ++i) {
        CutscenePage page;
        page.time = in.F32();
        page.text = FormatCutsceneText(ReadString32(in), 50);
        page.soundName = FormatCutsceneText(ReadString32(in), 50);
        // Timed pages reveal over their own time; waiting pages reveal at revealSpeed seconds per
        // character, so 40 characters at 0.025 take 1 second.
        page.revealDuration = page.time != 0.0f ? page.time : page.text.size() * revealSpeed;
        // A positive picture flag is followed by a string that is read and dropped, then a picture
        // body.
        if (in.I32() > 0) {
            ReadString8(in);
            page.picture = ReadPaletteTexture(graphics, in, false);
        }
        // Any failed read, including a refused picture, frees the pictures of every page read so
        // far and leaves pages as it was.
        if (!in.Ok()) {
            delete page.picture;
            for (CutscenePage& kept : loaded)
                delete kept.picture;
            Log("Invalid CutScene file: \"" + path + "\"");
            return false;
        }
        loaded.push_back(page);
    }
    // Sounds are made once the whole file was read, so a bad file leaves no stray sounds.
    for (CutscenePage& page : loaded)
        if (!page.soundName.empty())
            page.sound = MakeSound(context ? context->soundPlayer : nullptr, "Media\\Sounds\\" + page.soundName);
    // Appends, so loading a second file adds its pages after any existing ones.
    pages.insert(pages.end(), loaded.begin(), loaded.end());
    return true;
}

void CutSceneTask::_PlayPageSound(const CutscenePage& page)
{
    if (page.sound)
        page.sound->Play2D(false, false);
}

void CutSceneTask::_RequestNextTask()
{
    TaskManager* tasks = TaskManager::Get();
    tasks->requestedId = context->afterCutsceneTask;
    tasks->pending = 1;
}

bool CutSceneTask::HandleInput(float, Input* input)
{
    const bool onPage = pageIndex >= 0 && pageIndex < static_cast<int>(pages.size());
    // Only waiting pages react to the use action: the first press completes the reveal, the second
    // sets the request that Update acts on.
    if (onPage && input->actionPressed[ACTION_USE] && pages[pageIndex].time == 0.0f) {
        if (textComplete)
            advanceRequested = true;
        else
            textComplete = true;
    }
    currentIcon = input->gamepadConnected ? gamepadIcon : keyboardIcon;
    return true;
}

void CutSceneTask::Update(float dt)
{
    // A cutscene without pages (missing or bad file) goes straight on: a missing splash must not
    // leave the game on a black screen.
    if (pages.empty()) {
        // Moving pageIndex to 1 makes the request happen once, not every frame.
        if (pageIndex == 0) {
            pageIndex = 1;
            _RequestNextTask();
        }
        return;
    }
    if (pageIndex < 0 || pageIndex >= static_cast<int>(pages.size()))
        return;
    const CutscenePage& page = pages[pageIndex];
    // advanceRequested is only set on waiting pages, so timed pages advance only by their clock.
    if ((page.time > 0 && pageClock > page.time) || advanceRequested) {
        pageClock = 0.0f;
        ++pageIndex;
        advanceRequested = false;
        textComplete = false;
        // After the last page pageIndex equals the page count, so later Update calls return early
        // and Draw only clears the screen.
        if (pageIndex >= static_cast<int>(pages.size()))
            _RequestNextTask();
        else
            _PlayPageSound(pages[pageIndex]);
        return;
    }
    // An empty waiting page has nothing to reveal: it is complete at once.
    if (page.revealDuration <= 0.0f) {
        pageClock += dt;
        if (page.time >= 0.0f)
            textComplete = true;
        return;
    }
    const size_t before = Revealed(pageClock, page.revealDuration, page.text.size());
    pageClock += dt;
    const size_t after = Revealed(pageClock, page.revealDuration, page.text.size());
    // Compares the clock after this frame's step, so the text completes in the frame that passes
    // the duration.
    if (pageClock > page.revealDuration)
        textComplete = true;
    // Clicks play only on frames that reveal a new character, and stop once the text is complete,
    // including when the use action completes it early.
    if (before != after && !textComplete && clickSound)
        clickSound->Play2D(false, true);
}

void CutSceneTask::Draw()
{
    if (!graphics)
        return;
    // Keeps the divisor at least 1 for a window of zero height.
    const int height = std::max(1, window->GetHeight());
    // Width in a space 480 units tall: a 1920 × 1080 window gives W = 853.
    const int W = window->GetWidth() * 480 / height;
    graphics->Set2D(static_cast<float>(W - 1), 479.0f);
    graphics->DrawRect(blackTexture, 0, 0, static_cast<float>(W - 1), 479.0f, 0.0f, 1.0f, 0.0f, 1.0f);
    if (pageIndex < 0 || pageIndex >= static_cast<int>(pages.size()))
        return;
    const int c = W / 2;
    const CutscenePage& page = pages[pageIndex];

    if (page.picture) {
        const int pw = page.picture->GetWidth(), ph = page.picture->GetHeight();
        // Pictures of no size or larger than the screen still draw at scale 1.
        const int s = (pw > 0 && ph > 0) ? std::max(1, std::min(640 / pw, 480 / ph)) : 1;
        const int w = pw * s - 1, h = ph * s - 1;
        graphics->DrawRect(page.picture, static_cast<float>(c - w / 2), static_cast<float>(240 - h / 2),
                           static_cast<float>(w - 1), static_cast<float>(h - 1), 0.0f, 1.0f, 0.0f, 1.0f);
    }
    if (!page.text.empty()) {
        // A press of the use action can complete the text before the reveal ends; the full text
        // then shows.
        const size_t shown = textComplete ? page.text.size() : Revealed(pageClock, page.revealDuration, page.text.size());
        graphics->DrawText(page.text.substr(0, shown), static_cast<float>(c - 300), 65.0f, braxVector(1, 1, 1, 1), 0);
    }
    if (page.time == 0.0f && textComplete) {
        // frame alternates each half second, switching between the top and bottom halves of the
        // icon texture.
        const int frame = static_cast<int>(pageClock * 2) % 2;
        graphics->DrawRect(currentIcon, static_cast<float>(c + 258), 20.0f, 32.0f, 16.0f, 0.0f, 0.95f, 0.5f * frame,
                           0.5f * frame + 0.5f);
    }
}
