// SPDX-License-Identifier: MIT
#include "ui/FittingApplication.h"

#include <cstdio>
#include <string_view>

namespace {

constexpr const char *kUsage = "usage: fitting-room [--help | --version]\n";

constexpr const char *kHelp = "\n"
                              "The fitting room for Varnhold: dress a hero and see what the outfit gives and costs.\n"
                              "\n"
                              "It opens the catalogue folder chosen last with \"Открыть папку каталога…\" while that\n"
                              "folder exists, else the working directory when it holds a BASE.dat, else the sample\n"
                              "catalogue installed with the program.\n"
                              "\n"
                              "  --help     show this text and exit\n"
                              "  --version  show the version and exit\n";

} // namespace

// Arguments are answered before the application starts, so that a packager's
// --version needs no display and a mistyped argument never opens a window.
int main(int argc, char *argv[])
{
    if (argc == 1)
        return runFittingRoom(argc, argv);
    const std::string_view argument = argv[1];
    if (argc == 2 && argument == "--version") {
        std::printf("fitting-room %s\n", FITTING_VERSION);
        return 0;
    }
    if (argc == 2 && argument == "--help") {
        std::fputs(kUsage, stdout);
        std::fputs(kHelp, stdout);
        return 0;
    }
    std::fputs(kUsage, stderr);
    return 2;
}
