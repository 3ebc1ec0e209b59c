// SPDX-License-Identifier: MIT
#include "app/CommandLine.h"
#include "ui/FittingApplication.h"

#include <cstdio>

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
    if (const auto answered = answerHelpOrVersion(argc, argv, {"fitting-room", kUsage, kHelp}))
        return *answered;
    std::fputs(kUsage, stderr);
    return 2;
}
