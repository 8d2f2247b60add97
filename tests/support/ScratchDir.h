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
    // Makes name a link to a device that takes no bytes, as a full disk (/dev/full): the C
    // runtime's buffered writes to it fail at the flush. False where no such link can be made.
    bool LinkToFullDevice(const std::string& name) const;
    // Whether name is there at all, as a file or as a link.
    bool Holds(const std::string& name) const;

private:
    std::string path;
    std::string previous;
};
