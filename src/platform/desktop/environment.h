// The desktop's environment variables as the window reads them.
#pragma once
#include <cstdlib>
#include <string>

// The variable's value; empty when it is not set.
inline std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}
