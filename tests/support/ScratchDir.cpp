/*
 * Gives each test its own empty temporary directory and makes it the working directory, so files
 * the code writes to relative paths such as Log.txt land there. The constructor retries until it
 * creates a new directory, then switches into it. The destructor switches back first and then
 * deletes the tree. Write and Read work on whole files under the path.
 */
#include "tests/support/ScratchDir.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

ScratchDir::ScratchDir()
{
    // The counter is shared by every ScratchDir in the process. Together with the object's address
    // and the clock, it keeps names from repeating between threads.
    static std::atomic<int> counter{0};
    previous = fs::current_path().string();
    // A directory that exists already (another test process's) is never shared: another name.
    fs::path dir;
    do {
        std::ostringstream name;
        name << "scratch_" << std::hex << reinterpret_cast<uintptr_t>(this) << "_" << counter++ << "_"
             << std::chrono::steady_clock::now().time_since_epoch().count();
        dir = fs::temp_directory_path() / name.str();
    } while (!fs::create_directory(dir));
    path = dir.string();
    fs::current_path(dir);
}

ScratchDir::~ScratchDir()
{
    std::error_code ignored;
    // Leaves the directory before removing it. The error_code overloads keep the destructor from
    // throwing.
    fs::current_path(previous, ignored);
    fs::remove_all(path, ignored);
}

void ScratchDir::Write(const std::string& name, const std::string& bytes) const
{
    // Opening the file truncates it, so the result holds exactly these bytes.
    std::ofstream file(fs::path(path) / name, std::ios::binary);
    file << bytes;
}

std::string ScratchDir::Read(const std::string& name) const
{
    std::ifstream file(fs::path(path) / name, std::ios::binary);
    std::stringstream text;
    // When the file is missing, nothing is extracted and the result is an empty string, which lets
    // tests compare Log.txt against "".
    text << file.rdbuf();
    return text.str();
}

bool ScratchDir::LinkToFullDevice(const std::string& name) const
{
    // Wine reports CreateSymbolicLinkW a success and makes nothing: the link itself is looked at.
    std::error_code error;
    const fs::path link = fs::path(path) / name;
    fs::create_symlink("/dev/full", link, error);
    // A failure from either call leaves error set, so the result is false.
    return !error && fs::is_symlink(fs::symlink_status(link, error));
}

bool ScratchDir::Holds(const std::string& name) const
{
    std::error_code error;
    // symlink_status does not follow the link, so a link counts as present even if its target is
    // missing.
    return fs::exists(fs::symlink_status(fs::path(path) / name, error));
}
