/*
 * Prepares the environment that all the fuzz programs share and writes each input to disk.
 * LLVMFuzzerInitialize creates a static scratch directory that lasts the whole run, then links
 * Media to the media tree, using the environment variable when it is set and not empty and the
 * build-time default otherwise.
 */
#include "tests/fuzz/FuzzSupport.h"
#include "tests/support/ScratchDir.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

// libFuzzer calls this once before the first input.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static ScratchDir dir;
    const char* media = std::getenv("ZINDREL_FUZZ_MEDIA");
    const fs::path source = media && *media ? fs::path(media) : fs::path(ZINDREL_FUZZ_MEDIA_DIR);
    std::error_code ignored;
    // The error is ignored, so a link that already exists does not stop the run.
    fs::create_directory_symlink(fs::absolute(source), "Media", ignored);
    return 0;
}

std::string WriteInput(const uint8_t* data, size_t size, const std::string& name)
{
    std::remove("Log.txt");
    const fs::path path(name);
    if (path.has_parent_path())
        fs::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return name;
}
