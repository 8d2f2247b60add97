#include "engine/Config.h"
#include "engine/BinaryWriter.h"
#include "engine/Helpers.h"
#include "engine/Log.h"

#include <cctype>
#include <cstdio>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace braxGame {

namespace {

bool IsToken(const std::string& text)
{
    if (text.empty())
        return false;
    for (unsigned char c : text)
        if (std::isspace(c))
            return false;
    return true;
}

// A Windows editor's "UTF-8" puts a byte-order mark before the first key; it is no part of it.
void SkipByteOrderMark(FILE* file)
{
    static const unsigned char mark[] = {0xEF, 0xBB, 0xBF};
    unsigned char start[sizeof(mark)];
    const size_t got = std::fread(start, 1, sizeof(start), file);
    if (got != sizeof(mark) || std::memcmp(start, mark, sizeof(mark)) != 0)
        std::rewind(file);
}

} // namespace

Config::Config(const std::string& name) : fileName(name)
{
    Load(name);
}

void Config::Load(const std::string& name)
{
    fileName = name;
    FILE* file = std::fopen(NativePath(name).c_str(), "rb");
    if (!file) {
        Log("Unable to open file: \"" + name + "\"");
        return;
    }
    SkipByteOrderMark(file);
    std::vector<std::string> tokens;
    std::string token;
    int c;
    while ((c = std::fgetc(file)) != EOF) {
        if (std::isspace(c)) {
            if (!token.empty())
                tokens.push_back(token);
            token.clear();
        } else {
            token.push_back(static_cast<char>(c));
        }
    }
    if (!token.empty())
        tokens.push_back(token);
    std::fclose(file);

    for (size_t i = 0; i < tokens.size(); i += 2)
        pairs.emplace_back(tokens[i], i + 1 < tokens.size() ? tokens[i + 1] : std::string());
}

void Config::Save(const std::string& name)
{
    const std::string path = name.empty() ? fileName : name;
    // Tokens are whitespace-separated, so a pair whose value is not one token would shift every
    // later pair. Such pairs are held back; one key without a value can still stand last, where it
    // reads back as it was.
    std::string text;
    const std::pair<std::string, std::string>* loneKey = nullptr;
    for (const auto& pair : pairs) {
        if (IsToken(pair.first) && IsToken(pair.second))
            text += pair.first + " " + pair.second + "\r\n";
        else if (IsToken(pair.first) && pair.second.empty() && !loneKey)
            loneKey = &pair;
        else
            Log("Config::Save() :  Warning, setting not written: \"" + pair.first + "\"");
    }
    if (loneKey)
        text += loneKey->first + " \r\n";
    // Written beside and then moved over the old file: a failed write keeps the old settings.
    if (!WriteFileAtomic(path, text.data(), text.size()))
        Log("Unable to open file: \"" + path + "\"");
}

bool Config::HasKey(const std::string& key) const
{
    for (const auto& pair : pairs)
        if (pair.first == key)
            return true;
    return false;
}

std::string Config::GetString(const std::string& key) const
{
    for (const auto& pair : pairs)
        if (pair.first == key)
            return pair.second;
    return "0";
}

float Config::GetFloat(const std::string& key) const
{
    return static_cast<float>(std::atof(GetString(key).c_str()));
}

int Config::GetInt(const std::string& key) const
{
    // The leading number as atoi reads it, but held to the int range instead of wrapping.
    const long long value = std::strtoll(GetString(key).c_str(), nullptr, 10);
    return static_cast<int>(value < INT_MIN ? INT_MIN : value > INT_MAX ? INT_MAX : value);
}

void Config::SetString(const std::string& key, const std::string& value)
{
    for (auto& pair : pairs)
        if (pair.first == key) {
            pair.second = value;
            return;
        }
    pairs.emplace_back(key, value);
}

void Config::SetFloat(const std::string& key, float value)
{
    SetString(key, FloatToString(value));
}

void Config::SetInt(const std::string& key, int value)
{
    SetString(key, IntToString(value));
}

void Config::SetDefaultString(const std::string& key, const std::string& value)
{
    if (!HasKey(key))
        SetString(key, value);
}

void Config::SetDefaultFloat(const std::string& key, float value)
{
    SetDefaultString(key, FloatToString(value));
}

void Config::SetDefaultInt(const std::string& key, int value)
{
    SetDefaultString(key, IntToString(value));
}

} // namespace braxGame
