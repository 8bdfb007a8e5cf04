// Where the app keeps the user's data unless told otherwise.
#pragma once
#include <cstdlib>
#include <string>

// $XDG_DATA_HOME/luminabel, else ~/.local/share/luminabel, else ./luminabel-data.
inline std::string DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/luminabel";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/luminabel";
    return "luminabel-data";
}
