#pragma once
#include <string>
#include <utility>
#include <vector>

namespace braxGame {

// The config.ini store: key and value texts in file order; lookups use the first matching key.
class Config {
public:
    explicit Config(const std::string& fileName);

    void Load(const std::string& fileName);
    // An empty name saves to the name given at construction.
    void Save(const std::string& fileName);

    bool HasKey(const std::string& key) const;
    std::string GetString(const std::string& key) const; // "0" when absent
    float GetFloat(const std::string& key) const;
    int GetInt(const std::string& key) const;

    void SetString(const std::string& key, const std::string& value);
    void SetFloat(const std::string& key, float value);
    void SetInt(const std::string& key, int value);
    void SetDefaultString(const std::string& key, const std::string& value);
    void SetDefaultFloat(const std::string& key, float value);
    void SetDefaultInt(const std::string& key, int value);

    const std::vector<std::pair<std::string, std::string>>& Pairs() const { return pairs; }

private:
    std::vector<std::pair<std::string, std::string>> pairs;
    std::string fileName;
};

} // namespace braxGame
