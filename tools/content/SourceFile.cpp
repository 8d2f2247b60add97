/*
 * Turns content source text into entries and gives typed access to their fields. ParseSource reads
 * the text line by line and splits each line into words with SplitWords. A line at the left margin
 * starts a new SourceEntry, and indented lines are added to the body of the latest entry.
 * ContentError keeps only the first problem, so later checks can keep calling Fail without hiding
 * the original cause. EntryFields maps each body line's first word to the line and reads numbers,
 * colours and text from it. The helpers for files, folders and number parsing support this.
 */
#include "tools/content/SourceFile.h"

#include "tools/media/MediaFiles.h"

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <sstream>

namespace braxGame {

// Only the first call records anything, and every call returns false. A chain of checks therefore
// reports the earliest problem, even if later ones also fail.
bool ContentError::Fail(const std::string& atFile, int atLine, const std::string& text)
{
    if (!Failed()) {
        file = atFile;
        line = atLine;
        message = text;
    }
    return false;
}

std::string SourcePlace(const std::string& file, int line, const std::string& text)
{
    // A line of 0 or less means the problem belongs to the whole file, for example when the file
    // cannot be read. Then the ":LINE" part is left out.
    return line > 0 ? file + ":" + std::to_string(line) + ": " + text : file + ": " + text;
}

std::string ContentError::Text() const
{
    return SourcePlace(file, line, message);
}

bool SplitWords(const std::string& line, std::vector<std::string>& words, std::string& problem)
{
    words.clear();
    size_t i = 0;
    // Blanks and tabs separate words and never become part of one, so runs of several blanks give
    // no empty words.
    while (i < line.size()) {
        const char c = line[i];
        if (c == ' ' || c == '\t') {
            ++i;
        } else if (c == '#' && (i + 1 >= line.size() || !std::isxdigit(static_cast<unsigned char>(line[i + 1])))) {
            break; // a comment; "#rrggbb" colours stay words
        } else if (c == '"') {
            const size_t end = line.find('"', i + 1);
            if (end == std::string::npos) {
                problem = "unterminated quoted text";
                return false;
            }
            // The quotes themselves are dropped, and "" gives an empty word. A quote inside an
            // unquoted word, as in a"b, is handled by the branch below and kept as a plain
            // character.
            words.push_back(line.substr(i + 1, end - i - 1));
            i = end + 1;
        } else {
            size_t end = i;
            while (end < line.size() && line[end] != ' ' && line[end] != '\t')
                ++end;
            words.push_back(line.substr(i, end - i));
            i = end;
        }
    }
    return true;
}

// Entries are appended to the given vector, so several files can be collected into one list. Line
// numbers count from 1 and include blank lines, so errors point at the line as the author sees it.
bool ParseSource(const std::string& file, const std::string& text, std::vector<SourceEntry>& entries,
                 ContentError& error)
{
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // The check runs after the trailing '\r' is removed, so files with Windows line endings
        // still pass.
        if (!IsAscii(line))
            return error.Fail(file, number, "only plain ASCII text is allowed");
        SourceLine parsed;
        parsed.number = number;
        std::string problem;
        if (!SplitWords(line, parsed.words, problem))
            return error.Fail(file, number, problem);
        const size_t start = line.find_first_not_of(" \t");
        parsed.raw = start == std::string::npos ? std::string() : line.substr(start);
        parsed.full = line;
        // A truly empty line counts as unindented and is skipped below. Only lines that start with
        // a blank or tab can join an entry's body.
        const bool indented = !line.empty() && (line[0] == ' ' || line[0] == '\t');
        if (!indented) {
            if (parsed.words.empty())
                continue;
            SourceEntry entry;
            entry.file = file;
            entry.head = parsed;
            entries.push_back(entry);
            continue;
        }
        // Indented blank or comment lines at the top of a file are ignored, but indented words
        // there have no entry to belong to.
        if (entries.empty()) {
            if (parsed.words.empty())
                continue;
            return error.Fail(file, number, "indented line before any entry");
        }
        // Blank and comment-only lines are kept only in raw blocks (maps, texts), where they matter.
        entries.back().body.push_back(parsed);
    }
    return true;
}

bool ReadTextFile(const std::string& path, std::string& text)
{
    // The file is read in binary mode, so '\r' characters reach ParseSource unchanged and are
    // removed there.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream data;
    data << in.rdbuf();
    text = data.str();
    return true;
}

bool ReadSourceFile(const std::string& path, std::vector<SourceEntry>& entries, ContentError& error)
{
    std::string text;
    if (!ReadTextFile(path, text))
        return error.Fail(path, 0, "cannot be read");
    return ParseSource(path, text, entries, error);
}

std::vector<std::string> ListFiles(const std::string& folder, const std::string& extension)
{
    std::vector<std::string> files;
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return files;
    while (dirent* item = readdir(dir)) {
        const std::string name = item->d_name;
        // The name must be longer than the extension, so a file named just ".txt" is skipped.
        // Sorting makes the build order the same on every system.
        if (name.size() > extension.size() && name.compare(name.size() - extension.size(), extension.size(), extension) == 0)
            files.push_back(folder + "/" + name);
    }
    closedir(dir);
    std::sort(files.begin(), files.end());
    return files;
}

bool ParseFloat(const std::string& text, float& value)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    value = std::strtof(text.c_str(), &end);
    // The whole text must be a number: "1.5" passes and "1.5x" fails. Leading blanks are accepted
    // by strtof.
    return end && *end == 0;
}

bool ParseInt(const std::string& text, int& value)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    const long parsed = std::strtol(text.c_str(), &end, 10);
    value = static_cast<int>(parsed);
    // The accepted range is -2147483647 to 2147483647. Values outside the range of long fail this
    // check too.
    return end && *end == 0 && parsed >= -2147483647L && parsed <= 2147483647L;
}

bool ParseColour(const std::string& text, uint32_t& colour)
{
    if (text.size() != 7 && text.size() != 9)
        return false;
    if (text[0] != '#')
        return false;
    for (size_t i = 1; i < text.size(); ++i)
        if (!std::isxdigit(static_cast<unsigned char>(text[i])))
            return false;
    // The length and hex checks above guarantee these conversions succeed. For example, "#ff8000"
    // gives 0xFFFF8000 and "#ff800080" gives 0x80FF8000.
    const uint32_t rgb = static_cast<uint32_t>(std::strtoul(text.substr(1, 6).c_str(), nullptr, 16));
    const uint32_t alpha = text.size() == 9 ? static_cast<uint32_t>(std::strtoul(text.substr(7, 2).c_str(), nullptr, 16)) : 255u;
    colour = alpha << 24 | rgb;
    return true;
}

EntryFields::EntryFields(const SourceEntry& entry, ContentError& error) : entry(entry), error(error)
{
    // If a key appears twice, the later line wins for lookups, but OnlyKeys still checks every
    // line. The map points into entry.body, so the entry must outlive this object and stay
    // unchanged.
    for (const auto& line : entry.body)
        if (!line.words.empty())
            lines[line.words[0]] = &line;
}

const SourceLine* EntryFields::Line(const std::string& key) const
{
    auto found = lines.find(key);
    return found == lines.end() ? nullptr : found->second;
}

bool EntryFields::Fail(const SourceLine& line, const std::string& message)
{
    return error.Fail(entry.file, line.number, message);
}

float EntryFields::Float(const std::string& key, float fallback, int word)
{
    const SourceLine* line = Line(key);
    if (!line)
        return fallback;
    float value = 0;
    // A key that is absent returns the fallback silently. A key that is present but malformed also
    // returns the fallback, after recording a failure, so callers must check error.Failed().
    if (static_cast<int>(line->words.size()) <= word || !ParseFloat(line->words[word], value)) {
        Fail(*line, key + " needs a number");
        return fallback;
    }
    return value;
}

int EntryFields::Int(const std::string& key, int fallback, int word)
{
    const SourceLine* line = Line(key);
    if (!line)
        return fallback;
    int value = 0;
    if (static_cast<int>(line->words.size()) <= word || !ParseInt(line->words[word], value)) {
        Fail(*line, key + " needs a whole number");
        return fallback;
    }
    return value;
}

std::string EntryFields::Text(const std::string& key, const std::string& fallback, int word)
{
    const SourceLine* line = Line(key);
    if (!line)
        return fallback;
    if (static_cast<int>(line->words.size()) <= word) {
        Fail(*line, key + " needs a value");
        return fallback;
    }
    return line->words[word];
}

bool EntryFields::OnlyKeys(const std::vector<std::string>& keys)
{
    for (const auto& line : entry.body)
        if (!line.words.empty() && std::find(keys.begin(), keys.end(), line.words[0]) == keys.end())
            return Fail(line, "unknown key \"" + line.words[0] + "\" in " + entry.Kind() + " " + entry.Name());
    return true;
}

} // namespace braxGame
