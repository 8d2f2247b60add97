/*
 * Command-line entry point of the content builder. It checks the two folder arguments, runs
 * BuildContent and prints either the first error, or the warnings and a summary line with file
 * count, size and time. It exits with 2 for wrong usage, 1 for a build error and 0 on success.
 */
#include "tools/content/ContentBuilder.h"

#include <chrono>
#include <cstdio>

// contentbuilder CONTENT_DIR OUT_DIR: writes OUT_DIR/Media from the sources in CONTENT_DIR.
int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s CONTENT_DIR OUT_DIR   (writes OUT_DIR/Media)\n", argv[0]);
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    braxGame::ContentError error;
    braxGame::BuildSummary summary;
    if (!braxGame::BuildContent(argv[1], argv[2], error, summary)) {
        std::fprintf(stderr, "%s\n", error.Text().c_str());
        return 1;
    }
    // Warnings are printed only when the build succeeded. A failed build shows just the one error.
    for (const std::string& warning : summary.warnings)
        std::fprintf(stderr, "%s\n", warning.c_str());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("contentbuilder: %d files, %.1f MB in %s/Media (%.2f s)\n", summary.files, summary.bytes / 1048576.0,
                argv[2], seconds);
    return 0;
}
