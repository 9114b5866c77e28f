#pragma once

#include <fstream>
#include <string>

namespace benchsupport
{
/** This process's resident memory (VmRSS) in kilobytes; -1 when it cannot be read. */
inline long residentKilobytes()
{
    std::ifstream status ("/proc/self/status");
    std::string line;
    while (std::getline (status, line))
        if (line.rfind ("VmRSS:", 0) == 0)
            return std::stol (line.substr (6));
    return -1;
}
} // namespace benchsupport
