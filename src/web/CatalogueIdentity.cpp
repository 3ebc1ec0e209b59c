// SPDX-License-Identifier: MIT
#include "web/CatalogueIdentity.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QDateTime>
#include <QFileInfo>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Adds a file's name and content; a file that cannot be read adds its name only.
void addFile(QCryptographicHash &hash, const QString &name, const QString &path)
{
    // The name is hashed before the content and ended by a NUL byte, so a name and content split
    // differently (name "ab" with "c" against "a" with "bc") give different hashes.
    hash.addData(name.toUtf8());
    hash.addData(QByteArrayView("\0", 1));
    QFile file(path);
    // An unreadable or missing file still adds its name and separator, so its absence still
    // changes the hash.
    if (file.open(QIODevice::ReadOnly))
        hash.addData(&file);
}

} // namespace

QByteArray CatalogueIdentity::entityTag(const QString &version) const
{
    // Example: version "1.2" with a hash starting abcdef012345 gives the quoted bytes
    // "1.2-abcdef012345".
    return '"' + version.toUtf8() + '-' + shortHash().toUtf8() + '"';
}

CatalogueIdentity CatalogueIdentity::read(const QDir &directory)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const QString base = directory.filePath(u"BASE.dat"_s);
    addFile(hash, u"BASE.dat"_s, base);
    QStringList pictures;
    // Only plain files directly inside images are taken; subfolders are not entered, and a missing
    // folder adds no pictures.
    QDirIterator it(directory.filePath(u"images"_s), QDir::Files);
    while (it.hasNext())
        pictures << it.next();
    // Sorted so the hash does not depend on the order the directory lists its files.
    std::sort(pictures.begin(), pictures.end());
    for (const QString &path : pictures)
        addFile(hash, QFileInfo(path).fileName(), path);
    // If BASE.dat is missing, the time is invalid and formats as an empty date.
    const QDateTime modified = QFileInfo(base).lastModified().toUTC();
    return {QString::fromLatin1(hash.result().toHex()), modified.toString(u"yyyy-MM-dd"_s)};
}
