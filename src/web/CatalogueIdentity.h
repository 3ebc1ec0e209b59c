// SPDX-License-Identifier: MIT
#pragma once

#include <QDir>
#include <QString>

// Which catalogue the server shows: a hash of BASE.dat and of the pictures
// beside it, read once at start, and the file's date. Every answer's ETag is
// made from it and the program's version, so that a changed catalogue or
// program changes every ETag.
struct CatalogueIdentity {
    QString hash; // hexadecimal SHA-256
    QString date; // of BASE.dat, YYYY-MM-DD in UTC

    QString shortHash() const { return hash.left(12); }
    // The quoted ETag value of every answer built from this catalogue.
    QByteArray entityTag(const QString &version) const;

    static CatalogueIdentity read(const QDir &directory);
};
