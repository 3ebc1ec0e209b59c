// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// Which catalogue folder the fitting room opens when it starts, and how the
// main window's title names it.
namespace startup {

struct CatalogueChoice {
    QString folder;
    QString windowTitle;
};

// The folder the player chose last, while it still exists; else the working
// directory when it holds a BASE.dat; else the installed sample, when there
// is one; else the working directory (whose missing catalogue is then
// reported as usual). The title is the designed one for the working
// directory and names any other folder after it.
CatalogueChoice chooseCatalogue(const QString &rememberedFolder, const QString &workingDirectory,
                                const QString &installedSample);

// Where the sample catalogue is installed, found from the folder that holds
// the executable.
QString installedSampleFolder(const QString &executableFolder);

// The folder remembered from the player's last "Открыть папку каталога…".
QString rememberedFolder();

} // namespace startup
