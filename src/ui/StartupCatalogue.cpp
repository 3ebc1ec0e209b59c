// SPDX-License-Identifier: MIT
#include "ui/StartupCatalogue.h"

#include "ui/ErrorBox.h"
#include "ui/FittingSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace startup {

namespace {

// A folder counts as holding a catalogue only when BASE.dat sits directly in it as a regular file,
// so a missing folder or a directory called BASE.dat gives false.
bool holdsCatalogue(const QString &folder)
{
    return QFileInfo(QDir(folder).filePath(u"BASE.dat"_s)).isFile();
}

bool sameFolder(const QString &a, const QString &b)
{
    // Canonical paths resolve symbolic links and "." or ".." parts, so two spellings of one
    // existing folder compare equal.
    return QFileInfo(a).canonicalFilePath() == QFileInfo(b).canonicalFilePath();
}

} // namespace

CatalogueChoice chooseCatalogue(const QString &rememberedFolder, const QString &workingDirectory,
                                const QString &installedSample)
{
    QString folder = workingDirectory;
    // A remembered folder wins whenever it is still a directory, even without a BASE.dat in it. An
    // empty one falls through to the catalogue checks.
    if (!rememberedFolder.isEmpty() && QFileInfo(rememberedFolder).isDir())
        folder = rememberedFolder;
    else if (!holdsCatalogue(workingDirectory) && holdsCatalogue(installedSample))
        folder = installedSample;

    // Example: nothing remembered, the working directory lacks BASE.dat and the sample has it. The
    // folder becomes the sample, so the title gets the sample's name appended after a dash.
    if (sameFolder(folder, workingDirectory))
        return {workingDirectory, errorbox::kApplicationTitle};
    const QString name = sameFolder(folder, installedSample)
        ? QCoreApplication::translate("StartupCatalogue", "образец каталога")
        : QDir::toNativeSeparators(folder);
    return {folder, errorbox::kApplicationTitle + u" — "_s + name};
}

QString installedSampleFolder(const QString &executableFolder)
{
    return QDir::cleanPath(executableFolder + u'/' + QStringLiteral(FITTING_SAMPLE_FROM_BINDIR));
}

QString rememberedFolder()
{
    return fittingSettings().value(settingskey::kCatalogueFolder).toString();
}

} // namespace startup
