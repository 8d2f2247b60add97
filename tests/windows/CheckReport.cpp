/*
 * Report prints and flushes one PASS or FAIL line for whatever reads standard output; ReadLog
 * returns Log.txt from the working directory, or nothing.
 */
#include "tests/windows/CheckReport.h"

#include <cstdio>
#include <fstream>
#include <sstream>

int Report(const std::string& name, const std::string& failure)
{
    if (failure.empty())
        std::printf("PASS %s\n", name.c_str());
    else
        std::printf("FAIL %s: %s\n", name.c_str(), failure.c_str());
    std::fflush(stdout);
    return failure.empty() ? 0 : 1;
}

std::string ReadLog()
{
    std::ifstream in("Log.txt", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
