// SPDX-License-Identifier: MIT
#pragma once

#include <cstdio>
#include <optional>
#include <string_view>

// The three command-line programs answer --help and --version alike: on
// standard output, with status 0, before anything else starts (no display,
// no catalogue). Anything else is the program's own to read.
struct ProgramText {
    const char *name; // as in "fitting-eval 1.2.0"
    const char *usage; // "usage: …" lines, each ending in a newline
    const char *help; // what follows the usage in --help
};

inline std::optional<int> answerHelpOrVersion(int argc, char *argv[], const ProgramText &text)
{
    if (argc != 2)
        return std::nullopt;
    const std::string_view argument = argv[1];
    if (argument == "--version") {
        std::printf("%s %s\n", text.name, FITTING_VERSION);
        return 0;
    }
    if (argument == "--help") {
        std::fputs(text.usage, stdout);
        std::fputs(text.help, stdout);
        return 0;
    }
    return std::nullopt;
}
