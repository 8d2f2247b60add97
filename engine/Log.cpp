#include "engine/Log.h"

#include <cstdio>
#include <mutex>

namespace braxGame {

namespace {
std::mutex logMutex;
bool firstCall = true;
}

void Log(const std::string& message)
{
    // Workers log too (explosion sounds from the scene pool): one writer at a time.
    std::lock_guard<std::mutex> lock(logMutex);
    // Binary mode with an explicit CR LF gives the same file on every platform.
    FILE* file = std::fopen("Log.txt", firstCall ? "wb" : "ab");
    firstCall = false;
    if (!file)
        return;
    const std::string line = GetTimeString() + " " + message + "\r\n";
    std::fwrite(line.data(), 1, line.size(), file);
    std::fclose(file);
}

void LogSilent(const std::string&) {}

std::string GetTimeString()
{
    return "Windows Time!";
}

} // namespace braxGame
