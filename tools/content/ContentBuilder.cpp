/*
 * Turns the text sources of a content folder into the game's binary Media files. BuildContent
 * makes a Builder whose Run calls one stage after another: the font and pictures, then sounds and
 * music, then weapon, prop and actor definitions, then levels and cutscenes, then the script name
 * checks, and last the picture export and the Ogg encoding. Each stage fills Builder's shared sets
 * and the outputs list that later stages read. The first failing stage returns false with its
 * message in ContentError. Files are written only once every stage and the required-file check
 * have passed.
 */
#include "tools/content/ContentBuilder.h"

#include "tools/content/Definitions.h"
#include "tools/content/FontRaster.h"
#include "tools/content/LevelBuilder.h"
#include "tools/content/OggEncoder.h"
#include "tools/content/Painter.h"
#include "tools/content/Synth.h"
#include "game/states/CutSceneTask.h"

#include <atomic>
#include <cstdio>
#include <regex>
#include <set>
#include <sys/stat.h>
#include <thread>

namespace braxGame {

const std::vector<std::string>& RequiredMediaFiles()
{
    // Built once, on first call, by the immediately invoked lambda, and then shared by every
    // caller.
    static const std::vector<std::string> files = [] {
        std::vector<std::string> names = {
            "font.braxTexture", "loading.braxTexture", "menu_background.braxTexture", "gui_cursor.braxTexture",
            "gui_button.braxTexture", "gui_checkbox.braxTexture", "gui_slider.braxTexture",
            "gui_controls_keyboard.braxTexture", "gui_controls_controller.braxTexture", "hud.braxTexture",
            "crosshair.braxTexture", "dialogBackground.braxTexture", "ekey_next.braxTexture", "xkey_next.braxTexture",
            "ekey_dialog.braxTexture", "xkey_dialog.braxTexture", "sky.braxTexture", "sky_top.braxTexture",
            "shell_casing1.braxTexture", "shell_casing2.braxTexture", "shell_casing_part1.braxTexture",
            "shell_casing_part2.braxTexture", "gib_generic_1.braxTexture", "gib_generic_2.braxTexture",
            "gib_mech_1.braxTexture", "gib_mech_2.braxTexture", "default_bullet_hit.braxTexture",
            "splash.braxCutscene", "zindrel_0.braxCutscene", "zindrel_0.braxScene", "Vantor.braxProps",
            "Vantor.braxNPCs", "Vantor.braxWeapons", "Sounds/click.ogg", "Sounds/weapon_pickup.ogg",
            "Sounds/health_pickup.ogg", "Sounds/pain1.ogg", "Sounds/pain2.ogg", "Sounds/pain3.ogg", "Music/title.ogg"};
        // Adds the numbered music the game opens. For example, i = 1 gives "Music/track01.ogg" and
        // i = 27 gives "Music/track27.ogg".
        for (int i = 1; i <= 27; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "Music/track%02d.ogg", i);
            names.push_back(name);
        }
        return names;
    }();
    return files;
}

namespace {

// One finished file waiting to be written; Run writes them in the order they were added.
struct OutputFile {
    std::string path; // relative to Media/
    std::vector<uint8_t> bytes;
};

// Music jobs keep only a style until _EncodeAudio synthesises their samples there, so the slow
// work runs on the worker threads.
struct AudioJob {
    std::string path;
    bool isMusic = false;
    std::vector<float> samples; // sound effects: made while reading, so mistakes stop the build early
    MusicStyle style;
};

class Builder {
public:
    // font is declared before pictures, so it is constructed first and is ready when pictures
    // receives it.
    Builder(const std::string& contentDir, ContentError& error)
        : dir(contentDir), error(error), pictures(font)
    {
    }

    bool Run(const std::string& outDir, BuildSummary& summary);

private:
    // Warnings never stop the build; Run hands them to the caller through BuildSummary::warnings.
    void _Warn(const std::string& file, int line, const std::string& text)
    {
        warnings.push_back(SourcePlace(file, line, text));
    }
    bool _ReadAll(const std::string& name, std::vector<SourceEntry>& entries)
    {
        return ReadSourceFile(dir + "/" + name, entries, error);
    }
    bool _Pictures();
    bool _ExportPictures();
    bool _Audio();
    bool _Definitions();
    bool _Levels();
    bool _Cutscenes();
    bool _CheckScripts();
    bool _EncodeAudio();
    void _Add(const std::string& path, const BinaryWriter& writer) { outputs.push_back({path, writer.Data()}); }

    std::string dir;
    ContentError& error;
    FontRaster font;
    PictureLibrary pictures;
    std::set<std::string> sounds;
    std::vector<AudioJob> audio;
    Definitions definitions;
    std::set<std::string> levels, cutscenes, music;
    std::vector<std::pair<std::string, SceneFile>> scenes;
    std::vector<OutputFile> outputs;
    std::vector<std::string> warnings;
};

bool Builder::_Pictures()
{
    // The atlas comes from a fixed system font at size 14, so a missing font package fails the
    // whole build here.
    std::string problem;
    if (!font.Load("/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf", 14, problem))
        return error.Fail("DejaVuSansMono-Bold.ttf", 0, problem + " (install fonts-dejavu-core)");
    BinaryWriter atlas;
    WriteTextureFile(atlas, font.Atlas());
    _Add("font.braxTexture", atlas);
    // Every entry in every .txt under pictures/ must be a picture, and an empty folder is an
    // error.
    const auto files = ListFiles(dir + "/pictures", ".txt");
    if (files.empty())
        return error.Fail(dir + "/pictures", 0, "no picture sources");
    for (const auto& file : files) {
        std::vector<SourceEntry> entries;
        if (!ReadSourceFile(file, entries, error))
            return false;
        for (const auto& entry : entries) {
            if (entry.Kind() != "picture")
                return error.Fail(file, entry.head.number, "expected picture NAME WIDTH HEIGHT");
            if (!pictures.Add(entry, error))
                return false;
        }
    }
    return true;
}

bool Builder::_ExportPictures()
{
    // Runs late in Run, after levels and cutscenes, so each export waits until the cheaper checks
    // have passed.
    for (const auto& name : pictures.Exports()) {
        Picture picture;
        if (!pictures.Get(name, picture, error))
            return false;
        BinaryWriter out;
        WriteTextureFile(out, picture);
        _Add(name + ".braxTexture", out);
    }
    return true;
}

bool Builder::_Audio()
{
    std::vector<SourceEntry> soundEntries;
    if (!_ReadAll("sounds.txt", soundEntries))
        return false;
    for (const auto& entry : soundEntries) {
        const int at = entry.head.number;
        if (entry.Kind() == "sound") {
            // Two words means the kind plus a single name. The sounds set both rejects a repeated
            // name and lets later stages check the sound names they use.
            if (entry.head.words.size() != 2 || !sounds.insert(entry.Name()).second)
                return error.Fail(entry.file, at, "write: sound NAME (each name once)");
            AudioJob job;
            job.path = "Sounds/" + entry.Name() + ".ogg";
            if (!SynthesiseSound(entry, job.samples, error))
                return false;
            audio.push_back(job);
        } else if (entry.Kind() == "music") {
            AudioJob job;
            // Names are unique across music entries and generated tracks alike, because both
            // insert into the same music set.
            if (entry.head.words.size() != 2 || !music.insert(entry.Name()).second)
                return error.Fail(entry.file, at, "write: music NAME (each name once)");
            if (!ReadMusicStyle(entry, job.style, error))
                return false;
            job.isMusic = true;
            job.path = "Music/" + entry.Name() + ".ogg";
            audio.push_back(job);
        } else if (entry.Kind() == "tracks") {
            int first = 0, last = 0;
            // Keeping LAST at 99 or below keeps the %02d suffix to two digits.
            if (entry.head.words.size() != 4 || !ParseInt(entry.head.words[2], first) || !ParseInt(entry.head.words[3], last) ||
                first < 0 || last < first || last > 99)
                return error.Fail(entry.file, at, "write: tracks PREFIX FIRST LAST");
            MusicStyle base;
            if (!ReadMusicStyle(entry, base, error))
                return false;
            for (int i = first; i <= last; ++i) {
                // Each track its own seed, key and pace around the given style.
                AudioJob job;
                job.isMusic = true;
                job.style = base;
                // Worked example: i = 1 gives a root offset of 5 % 12 - 5 = 0 and a tempo offset
                // of (7 % 5) * 6 - 12 = 0, so the base pitch and pace stay, with minor set. i = 3
                // gives a root of -2, a tempo of -6 and major. Root offsets fall in -5..+6 and
                // tempo offsets are one of -12, -6, 0, 6, 12.
                job.style.seed = base.seed + i;
                job.style.root = base.root + (i * 5) % 12 - 5;
                job.style.tempo = base.tempo + static_cast<float>((i * 7) % 5) * 6 - 12;
                job.style.minor = (i % 3) != 0;
                char name[64];
                std::snprintf(name, sizeof name, "%s%02d", entry.head.words[1].c_str(), i);
                if (!music.insert(name).second)
                    return error.Fail(entry.file, at, std::string("music ") + name + " is defined twice");
                job.path = std::string("Music/") + name + ".ogg";
                audio.push_back(job);
            }
        } else {
            return error.Fail(entry.file, at, "expected sound, music or tracks");
        }
    }
    return true;
}

bool Builder::_Definitions()
{
    std::vector<SourceEntry> weapons, props, actors;
    // Must run after _Pictures and _Audio, because weapons and actors are checked against the
    // picture library and the sounds set.
    if (!_ReadAll("weapons.txt", weapons) || !ReadWeaponDefinitions(weapons, pictures, sounds, definitions, error))
        return false;
    if (!_ReadAll("props.txt", props) || !ReadPropDefinitions(props, pictures, definitions, error))
        return false;
    if (!_ReadAll("actors.txt", actors) || !ReadActorDefinitions(actors, pictures, sounds, definitions, error))
        return false;
    BinaryWriter w, p, a;
    WriteWeapons(w, definitions.weapons);
    WriteProps(p, definitions.props);
    WriteNpcs(a, definitions.actors);
    _Add("Vantor.braxWeapons", w);
    _Add("Vantor.braxProps", p);
    _Add("Vantor.braxNPCs", a);
    return true;
}

bool Builder::_Levels()
{
    // Levels are read after the definitions, which BuildLevel checks them against. Each scene is
    // also kept in scenes for _CheckScripts.
    for (const auto& file : ListFiles(dir + "/levels", ".level")) {
        const size_t slash = file.rfind('/');
        // Strips the folder and the 6 characters of ".level": "content/levels/zindrel_0.level"
        // gives "zindrel_0". If there is no slash, npos + 1 wraps to 0 and the whole name is kept.
        const std::string name = file.substr(slash + 1, file.size() - slash - 1 - 6);
        SceneFile scene;
        if (!BuildLevel(file, pictures, definitions, scene, error, warnings))
            return false;
        levels.insert(name);
        BinaryWriter out;
        WriteScene(out, scene);
        _Add(name + ".braxScene", out);
        scenes.emplace_back(file, std::move(scene));
    }
    return true;
}

// The width the cutscene player wraps its text at.
constexpr int CUTSCENE_TEXT_WIDTH = 50;

bool Builder::_Cutscenes()
{
    for (const auto& file : ListFiles(dir + "/cutscenes", ".txt")) {
        const size_t slash = file.rfind('/');
        // The same trimming as for levels, but for the 4 characters of ".txt".
        const std::string name = file.substr(slash + 1, file.size() - slash - 1 - 4);
        std::vector<SourceEntry> entries;
        if (!ReadSourceFile(file, entries, error))
            return false;
        std::vector<CutscenePageRecord> pages;
        for (const auto& entry : entries) {
            EntryFields f(entry, error);
            if (entry.Kind() != "page")
                return f.Fail("expected page");
            if (!f.OnlyKeys({"time", "picture", "sound", "text"}))
                return false;
            CutscenePageRecord page;
            page.time = f.Float("time", 0.0f);
            // Text lines are joined with newlines in the order they appear. A line that
            // FormatCutsceneText would change at width 50 only raises a warning.
            for (const auto& line : entry.body) {
                if (line.words.empty() || line.words[0] != "text")
                    continue;
                const std::string text = line.words.size() > 1 ? line.words[1] : std::string();
                if (FormatCutsceneText(text, CUTSCENE_TEXT_WIDTH) != text)
                    _Warn(file, line.number, "warning: this line of " + std::to_string(text.size()) +
                                                 " characters wraps: the cutscene breaks lines at " +
                                                 std::to_string(CUTSCENE_TEXT_WIDTH));
                page.text += (page.text.empty() ? "" : "\n") + text;
            }
            if (const SourceLine* line = f.Line("sound")) {
                // A sound must name an entry of sounds.txt. The page stores it with ".ogg" added.
                if (line->words.size() != 2 || !sounds.count(line->words[1]))
                    return f.Fail(*line, "no sound named \"" + (line->words.size() > 1 ? line->words[1] : "") + "\" in sounds.txt");
                page.sound = line->words[1] + ".ogg";
            }
            if (const SourceLine* line = f.Line("picture")) {
                page.hasPicture = true;
                page.pictureName = line->words.size() > 1 ? line->words[1] : std::string();
                if (!pictures.Get(page.pictureName, page.picture, error, file, line->number))
                    return false;
            }
            // Float returns a value, not a success flag, so a failure recorded into error by the
            // field reads is caught here before the page is kept.
            if (error.Failed())
                return false;
            if (page.time < 0)
                return f.Fail("time must be 0 (wait for the use key) or more");
            pages.push_back(page);
        }
        if (pages.empty())
            return error.Fail(file, 0, "a cutscene needs at least one page");
        cutscenes.insert(name);
        BinaryWriter out;
        WriteCutscene(out, pages);
        _Add(name + ".braxCutscene", out);
    }
    return true;
}

// The names scripts pass to the game must exist: levels, cutscenes and music files.
bool Builder::_CheckScripts()
{
    // Captures the function name and the first quoted argument, up to the next double quote.
    const std::regex call("(OpenLevel|Cutscene|SetMusic)\\s*\\(\\s*\"([^\"]*)\"");
    for (const auto& level : scenes)
        for (const auto& trigger : level.second.triggers) {
            for (std::sregex_iterator it(trigger.script.begin(), trigger.script.end(), call), end; it != end; ++it) {
                const std::string what = (*it)[1];
                std::string argument = (*it)[2];
                // Turns each escaped pair of backslashes into one, so a Lua "Media\\Music\\x.ogg"
                // becomes Media\Music\x.ogg before it is compared.
                for (size_t slash; (slash = argument.find("\\\\")) != std::string::npos;)
                    argument.erase(slash, 1); // Lua's "\\" is one backslash
                std::vector<std::string> parts;
                size_t start = 0;
                // Splits the argument at commas. For Cutscene, the second part is the level that
                // follows it.
                for (size_t comma; (comma = argument.find(',', start)) != std::string::npos; start = comma + 1)
                    parts.push_back(argument.substr(start, comma - start));
                parts.push_back(argument.substr(start));
                const std::string where = level.first + " (trigger " + trigger.name + ")";
                if (what == "SetMusic") {
                    const std::string prefix = "Media\\Music\\";
                    // Removes the prefix and the last 4 characters. For example,
                    // Media\Music\track03.ogg must leave track03 in the music set.
                    if (argument.compare(0, prefix.size(), prefix) != 0 || argument.size() < prefix.size() + 4 ||
                        !music.count(argument.substr(prefix.size(), argument.size() - prefix.size() - 4)))
                        return error.Fail(where, 0, "SetMusic names no music of sounds.txt: " + argument);
                    continue;
                }
                // A Cutscene call without a comma gives an empty level name, which then fails the
                // check below.
                const std::string levelName = what == "OpenLevel" ? parts[0] : parts.size() > 1 ? parts[1] : "";
                if (what == "Cutscene" && !cutscenes.count(parts[0]))
                    return error.Fail(where, 0, "Cutscene names no cutscene: " + parts[0]);
                // MainMenu is accepted without a level file.
                if (levelName != "MainMenu" && !levels.count(levelName))
                    return error.Fail(where, 0, what + " names no level: \"" + levelName + "\"");
            }
        }
    return true;
}

bool Builder::_EncodeAudio()
{
    std::vector<OutputFile> encoded(audio.size());
    std::vector<char> failed(audio.size(), 0);
    std::atomic<size_t> next{0};
    // Each worker takes the next free index from the atomic counter, so every job is done exactly
    // once. Each index writes only its own elements of encoded and failed, so no lock is needed.
    // failed is a vector<char> rather than vector<bool>, because the bits of a vector<bool> share
    // storage and writes from different threads to them would race.
    auto work = [&] {
        for (size_t i; (i = next++) < audio.size();) {
            AudioJob& job = audio[i];
            if (job.isMusic)
                job.samples = SynthesiseMusic(job.style);
            encoded[i].path = job.path;
            failed[i] = !EncodeOggVorbis(job.samples, synthRate, job.isMusic ? 0.0f : 0.3f, encoded[i].bytes);
        }
    };
    // hardware_concurrency may return 0, so the max keeps at least one worker; the min caps the
    // pool at four.
    const unsigned threads = std::max(1u, std::min(4u, std::thread::hardware_concurrency()));
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t)
        workers.emplace_back(work);
    for (auto& worker : workers)
        worker.join();
    // Results are appended in the order of sounds.txt after all workers have joined, so the output
    // order does not depend on thread timing. The first failed job in that order is the one
    // reported.
    for (size_t i = 0; i < audio.size(); ++i) {
        if (failed[i])
            return error.Fail(dir + "/sounds.txt", 0, "the Vorbis encoder refused " + audio[i].path);
        outputs.push_back(std::move(encoded[i]));
    }
    return true;
}

bool _MakeDirectory(const std::string& path)
{
    struct stat info;
    // Also succeeds when the folder already exists, so a rebuild into the same output folder
    // works.
    return mkdir(path.c_str(), 0755) == 0 || (stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode));
}

bool Builder::Run(const std::string& outDir, BuildSummary& summary)
{
    // Cheap checks first, so that a mistake is reported before the long work.
    if (!_Pictures() || !_Audio() || !_Definitions() || !_Levels() || !_Cutscenes() || !_CheckScripts() ||
        !_ExportPictures() || !_EncodeAudio())
        return false;
    std::set<std::string> written;
    for (const auto& output : outputs)
        written.insert(output.path);
    // Checked before any folder is created, so a missing required file leaves the output folder
    // untouched.
    for (const auto& required : RequiredMediaFiles())
        if (!written.count(required))
            return error.Fail(dir, 0, "the game needs Media/" + required + ", which no source makes");
    const std::string media = outDir + "/Media";
    if (!_MakeDirectory(outDir) || !_MakeDirectory(media) || !_MakeDirectory(media + "/Sounds") ||
        !_MakeDirectory(media + "/Music"))
        return error.Fail(media, 0, "cannot create the folder");
    for (const auto& output : outputs) {
        const std::string path = media + "/" + output.path;
        // Each file is counted in the summary only after it has been written.
        if (!WriteFileAtomic(path, output.bytes.data(), output.bytes.size()))
            return error.Fail(path, 0, "cannot be written");
        summary.files += 1;
        summary.bytes += output.bytes.size();
    }
    summary.warnings = warnings;
    return true;
}

} // namespace

bool BuildContent(const std::string& contentDir, const std::string& outDir, ContentError& error, BuildSummary& summary)
{
    // Resets the counts so that a reused summary starts from zero.
    summary = BuildSummary();
    Builder builder(contentDir, error);
    return builder.Run(outDir, summary);
}

} // namespace braxGame
