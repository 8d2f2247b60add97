#pragma once
// How the Windows check programs report: one "PASS name" or "FAIL name: why" line per check on
// standard output (the end-to-end tests read them), and the log the engine wrote in the working
// directory.
#include <string>

// Prints the check's line; 1 when it failed, 0 when it passed (failure empty).
int Report(const std::string& name, const std::string& failure);
// Log.txt as it is now, empty when there is none.
std::string ReadLog();
