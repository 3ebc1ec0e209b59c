// SPDX-License-Identifier: MIT
#include "FittingApplication.h"

int main(int argc, char *argv[])
{
    return runFittingRoom(argc, argv);
}
