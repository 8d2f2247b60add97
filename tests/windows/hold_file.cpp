// Holds a file open the way another program can: for reading, sharing nothing, so that every other
// open of it fails (as when a backup tool or a virus scanner has it) until this program ends.
//
//   hold_file.exe PATH
//
// Prints "held" once it holds the file and then waits until it is killed; the handle closes with
// the process. Exit code 1, and the Windows error on stderr, when PATH cannot be opened; 2 on
// wrong use.
#include <windows.h>

#include <cstdio>

int wmain(int argc, wchar_t** argv)
{
    if (argc != 2) {
        std::fputs("usage: hold_file PATH\n", stderr);
        return 2;
    }
    HANDLE file = CreateFileW(argv[1], GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "cannot open %ls: error %lu\n", argv[1], GetLastError());
        return 1;
    }
    std::fputs("held\n", stdout);
    std::fflush(stdout);
    Sleep(INFINITE);
    return 0;
}
