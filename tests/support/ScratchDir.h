#pragma once
#include <string>

// Makes a fresh directory and works inside it for the test's lifetime, so tests that write
// Log.txt, config.ini or save files never see each other's files, even when run in parallel.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    const std::string& Path() const { return path; }
    // Writes a file inside the directory (binary, exactly these bytes).
    void Write(const std::string& name, const std::string& bytes) const;
    std::string Read(const std::string& name) const;

private:
    std::string path;
    std::string previous;
};
