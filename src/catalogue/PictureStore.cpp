// SPDX-License-Identifier: MIT
#include "PictureStore.h"

#include "AppError.h"

#include <QBuffer>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace {

constexpr qint64 kMaxFileBytes = 64 * 1024 * 1024;
constexpr int kMaxSide = 16384;
constexpr qint64 kMaxPixels = 4096LL * 4096LL;

bool isPlainFileName(const QString &name)
{
    return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

} // namespace

QString PictureStore::relativePath(const QString &name)
{
    return QStringLiteral("images/") + name + QStringLiteral(".bmp");
}

QString PictureStore::resolve(const QString &name) const
{
    if (!isPlainFileName(name))
        return {};
    const QString folder = m_base.absoluteFilePath(QStringLiteral("images"));
    const QString fileName = name + QStringLiteral(".bmp");
    QString path = folder + QLatin1Char('/') + fileName;
    if (!QFileInfo(path).isFile()) {
        // Picture sets are made on a file system that ignores letter case.
        path.clear();
        const QString wanted = fileName.toCaseFolded();
        QDirIterator it(folder, QDir::Files | QDir::Hidden);
        while (it.hasNext()) {
            it.next();
            if (it.fileName().toCaseFolded() == wanted) {
                path = it.filePath();
                break;
            }
        }
        if (path.isEmpty())
            return {};
    }
    // A link inside "images/" must not lead out of it.
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    const QString canonicalFile = QFileInfo(path).canonicalFilePath();
    if (canonicalFolder.isEmpty() || !canonicalFile.startsWith(canonicalFolder + QLatin1Char('/')))
        return {};
    return path;
}

bool PictureStore::exists(const QString &name) const
{
    return !resolve(name).isEmpty();
}

QImage PictureStore::decodeBitmap(const QByteArray &bytes)
{
    if (!bytes.startsWith("BM"))
        return {};
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "bmp");
    // A top-down bitmap reports a negative height.
    const QSize claimed = reader.size();
    const qint64 width = qAbs(qint64(claimed.width()));
    const qint64 height = qAbs(qint64(claimed.height()));
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide || width * height > kMaxPixels)
        return {};
    QImage image;
    if (!reader.read(&image))
        return {};
    return image;
}

QImage PictureStore::load(const QString &name) const
{
    const QString path = resolve(name);
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Cannot open file %1").arg(relativePath(name)));
    const QImage image = file.size() <= kMaxFileBytes ? decodeBitmap(file.readAll()) : QImage();
    if (image.isNull())
        throw AppError(QStringLiteral("Bitmap image is not valid"));
    return image;
}
