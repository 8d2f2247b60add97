#pragma once
#include <map>
#include <string>
#include <vector>

// The readable sources of the game's content: text files of entries. An entry starts with a line
// at the left margin ("actor soldier") and owns the indented lines below it ("  health 40").
// Words are separated by blanks; "double quotes" keep blanks inside one word; # starts a comment.
namespace braxGame {

// The first problem found in the sources, with the file and line it comes from.
struct ContentError {
    std::string file;
    int line = 0;
    std::string message;

    bool Failed() const { return !message.empty(); }
    // Records the problem unless one was recorded already; always false, for `return Fail(...)`.
    bool Fail(const std::string& atFile, int atLine, const std::string& text);
    std::string Text() const;
};

// "FILE:LINE: text", or "FILE: text" without a line: how problems and warnings name their place.
std::string SourcePlace(const std::string& file, int line, const std::string& text);

struct SourceLine {
    int number = 0;
    std::vector<std::string> words;
    std::string raw;  // the line as written, without its indentation and line end
    std::string full; // the line as written, indentation included
};

struct SourceEntry {
    std::string file;
    SourceLine head;
    std::vector<SourceLine> body;

    const std::string& Kind() const { return head.words[0]; }
    std::string Name() const { return head.words.size() > 1 ? head.words[1] : std::string(); }
};

bool SplitWords(const std::string& line, std::vector<std::string>& words, std::string& problem);
bool ParseSource(const std::string& file, const std::string& text, std::vector<SourceEntry>& entries,
                 ContentError& error);
bool ReadSourceFile(const std::string& path, std::vector<SourceEntry>& entries, ContentError& error);
bool ReadTextFile(const std::string& path, std::string& text);
// Files of a folder with the given extension, sorted by name (none when the folder is missing).
std::vector<std::string> ListFiles(const std::string& folder, const std::string& extension);

// Typed access to the "key value..." lines of an entry; the first problem (unknown key, missing
// or malformed value) lands in the error with the line it was found on.
class EntryFields {
public:
    EntryFields(const SourceEntry& entry, ContentError& error);

    bool Has(const std::string& key) const { return lines.count(key) != 0; }
    const SourceLine* Line(const std::string& key) const;
    float Float(const std::string& key, float fallback, int word = 1);
    int Int(const std::string& key, int fallback, int word = 1);
    bool Flag(const std::string& key) { return Has(key) ? Int(key, 1) != 0 : false; }
    std::string Text(const std::string& key, const std::string& fallback = std::string(), int word = 1);
    // Fails on lines whose key is not in the list.
    bool OnlyKeys(const std::vector<std::string>& keys);
    bool Fail(const SourceLine& line, const std::string& message);
    bool Fail(const std::string& message) { return Fail(entry.head, message); }
    const SourceEntry& Entry() const { return entry; }

private:
    const SourceEntry& entry;
    ContentError& error;
    std::map<std::string, const SourceLine*> lines;
};

bool ParseFloat(const std::string& text, float& value);
bool ParseInt(const std::string& text, int& value);
// #rrggbb (opaque) or #rrggbbaa into 0xAARRGGBB.
bool ParseColour(const std::string& text, uint32_t& colour);

} // namespace braxGame
