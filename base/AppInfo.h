#pragma once

/** The editor's name, as its window title and the settings show it, and its version. The build
    reads the version from here as well (CMakeLists.txt). */
namespace AppInfo
{
constexpr const char* name = "Zelko Instrument Editor 1.0.6";
constexpr const char* version = "1.0.0";
} // namespace AppInfo
