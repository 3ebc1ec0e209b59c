// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QDir>
#include <QImage>
#include <QString>

#include <memory>
#include <optional>

// The picture files of the catalogue: "images/" + name + ".bmp" beside it.
// A name that would leave "images/" never opens anything outside it.
// Decoded pictures are kept while their file stays the same (the same file,
// size and times), so that showing them again reads nothing; copies of a
// store share what it keeps.
class PictureStore {
public:
    // Whether the picture folder may change while the store is used (the
    // desktop program notices a picture replaced), or stays as it was when
    // the store first read a name: a server that reads its catalogue folder
    // once, and restarts to take in another, then finds each name's file
    // once instead of on every use.
    enum class Folder { MayChange, Fixed };

    explicit PictureStore(const QDir &base, Folder folder = Folder::MayChange);
    Folder folder() const { return m_folder; }

    // The relative file name as the program builds it.
    static QString relativePath(const QString &name);

    // Reads and decodes the picture of a name; raises AppError
    // ("Cannot open file images/X.bmp" or "Bitmap image is not valid").
    QImage load(const QString &name) const;
    // load() when there is a picture file, finding the file once; nullopt
    // when there is none. Raises as load() does.
    std::optional<QImage> loadIfPresent(const QString &name) const;

    // Decodes BMP bytes; a null image when they are no valid bitmap.
    static QImage decodeBitmap(const QByteArray &bytes);

private:
    // The file to open for a name, or an empty text when there is none.
    QString resolve(const QString &name) const;
    // The first file of the folder, in the folder's order, whose case-folded
    // name is `folded`; an empty text when there is none.
    QString fileOfFoldedName(const QString &folder, const QString &folded) const;
    // The usual case, decided with two file-status calls instead of resolving
    // every link on the path: the encoded path of images/<name>.bmp when
    // "images" is a folder (not a link) and the picture a regular file (not
    // a link) in it, so that it lies inside the folder; nullopt otherwise,
    // and then resolve() decides.
    std::optional<QByteArray> plainFile(const QString &name) const;

    // Opens and reads a file that plainFile() found, or takes its picture
    // from the cache; nullopt when it cannot be opened as a regular file
    // after all (the general path then gives the error).
    struct Remembered;
    std::optional<QImage> loadPlain(const QByteArray &path, Remembered *found = nullptr) const;
    // loadIfPresent() from the files, telling in `found` (when given) what
    // the name gave if it can be remembered.
    std::optional<QImage> readIfPresent(const QString &name, Remembered *found) const;
    // A picture file that resolve() found, read and decoded.
    QImage readResolved(const QString &name, const QString &path) const;

    QDir m_base;
    Folder m_folder;
    struct Cache;
    std::shared_ptr<Cache> m_cache;
};
