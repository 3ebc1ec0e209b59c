// SPDX-License-Identifier: MIT
#include "catalogue/PictureStore.h"

#include "catalogue/AppError.h"

#include <QBuffer>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QtEndian>

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <utility>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

constexpr qint64 kMaxFileBytes = 64LL * 1024 * 1024;
constexpr int kMaxSide = 16384;
constexpr qint64 kMaxPixels = 4096LL * 4096LL;

bool isPlainFileName(const QString &name)
{
    return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

// The picture in the bytes of a file, or the error of a file that is none.
QImage decodedOrError(const QByteArray &bytes)
{
    QImage image = PictureStore::decodeBitmap(bytes);
    if (image.isNull())
        throw AppError(QStringLiteral("Bitmap image is not valid"));
    return image;
}

#ifdef Q_OS_UNIX
// Reads the rest of an open file of the size it has now: an empty array when
// it is too large to be a picture; should it shrink meanwhile, what is there.
QByteArray readOpenFile(int fd, qint64 size)
{
    if (size > kMaxFileBytes)
        return {};
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    qsizetype filled = 0;
    while (filled < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + filled, size_t(bytes.size() - filled));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        filled += n;
    }
    bytes.truncate(filled);
    return bytes;
}

// What tells that a file is unchanged.
struct FileIdentity {
    dev_t device;
    ino_t inode;
    off_t size;
    std::int64_t modified; // nanoseconds
    std::int64_t changed;
    bool operator==(const FileIdentity &) const = default;
};

FileIdentity identityOf(const struct stat &status)
{
    const auto nanoseconds = [](const timespec &t) { return std::int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec; };
    return {status.st_dev, status.st_ino, status.st_size, nanoseconds(status.st_mtim), nanoseconds(status.st_ctim)};
}
#endif

} // namespace

// What a name gave when it was read from a folder that stays as it was.
struct PictureStore::Remembered {
    enum class Kind { Unknown, Picture, NoFile, Failed } kind = Kind::Unknown;
#ifdef Q_OS_UNIX
    FileIdentity file{}; // a Picture's file: its picture is taken from the cache while kept there
#endif
    QString error; // a Failed name's error
};

#ifdef Q_OS_UNIX
struct PictureStore::Cache {
    // Room for the ten pictures on show at their largest, and some more.
    static constexpr qint64 kMaxBytes = 768LL * 1024 * 1024;
    struct Entry {
        FileIdentity identity;
        QImage image;
        std::uint64_t lastUse;
    };
    std::mutex mutex;
    // By the file itself, so that names linked to one file share its picture.
    QHash<std::pair<dev_t, ino_t>, Entry> entries;
    qint64 bytes = 0;
    std::uint64_t uses = 0;
    // The picture folder's files by case-folded name, for the names no file
    // is called exactly: kept while the folder's own entry is unchanged
    // (adding, removing or renaming a file changes it).
    struct Listing {
        FileIdentity folder;
        QHash<QString, QString> fileByFolded;
    };
    std::optional<Listing> listing;
    // What each name gave, for a store whose folder stays as it was; forgotten
    // all at once past a bound on their texts, since names come from addresses too.
    static constexpr qint64 kMaxNameBytes = 64LL * 1024 * 1024;
    QHash<QString, Remembered> names;
    qint64 nameBytes = 0;

    std::optional<Remembered> remembered(const QString &name)
    {
        const std::lock_guard lock(mutex);
        const auto it = names.constFind(name);
        return it == names.cend() ? std::nullopt : std::optional(*it);
    }

    void remember(const QString &name, const Remembered &what)
    {
        if (what.kind == Remembered::Kind::Unknown)
            return;
        const std::lock_guard lock(mutex);
        nameBytes += (name.size() + what.error.size()) * qint64(sizeof(QChar));
        if (nameBytes > kMaxNameBytes) {
            names.clear();
            nameBytes = 0;
        }
        names.insert(name, what);
    }

    std::optional<QImage> find(const FileIdentity &identity)
    {
        const std::lock_guard lock(mutex);
        const auto it = entries.find({identity.device, identity.inode});
        if (it == entries.end() || !(it->identity == identity))
            return std::nullopt;
        it->lastUse = ++uses;
        return it->image;
    }

    void keep(const FileIdentity &identity, const QImage &image)
    {
        const std::lock_guard lock(mutex);
        const std::pair key{identity.device, identity.inode};
        if (const auto old = entries.constFind(key); old != entries.cend())
            bytes -= old->image.sizeInBytes();
        entries.insert(key, {identity, image, ++uses});
        bytes += image.sizeInBytes();
        while (bytes > kMaxBytes && entries.size() > 1) {
            const auto oldest = std::min_element(entries.begin(), entries.end(),
                                                 [](const Entry &a, const Entry &b) { return a.lastUse < b.lastUse; });
            bytes -= oldest->image.sizeInBytes();
            entries.erase(oldest);
        }
    }
};

std::optional<QImage> PictureStore::loadPlain(const QByteArray &path, Remembered *found) const
{
    // O_NONBLOCK: should the file have become a pipe meanwhile, opening must not wait.
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    const FileIdentity identity = identityOf(status);
    if (found)
        found->file = identity;
    if (std::optional<QImage> kept = m_cache->find(identity)) {
        ::close(fd);
        if (found)
            found->kind = Remembered::Kind::Picture;
        return kept;
    }
    const QByteArray bytes = readOpenFile(fd, status.st_size);
    ::close(fd);
    QImage image = decodedOrError(bytes);
    m_cache->keep(identity, image);
    if (found)
        found->kind = Remembered::Kind::Picture;
    return image;
}
#else
struct PictureStore::Cache {};
#endif

PictureStore::PictureStore(const QDir &base, Folder folder)
    : m_base(base)
    , m_folder(folder)
    , m_cache(std::make_shared<Cache>())
{}

namespace {

// Whether an uncompressed bitmap holds every row its header promises: Qt's
// reader fills missing rows with black instead of refusing the file.
bool holdsAllRows(const QByteArray &bytes, qint64 width, qint64 height)
{
    if (bytes.size() < 32)
        return false;
    const auto *b = reinterpret_cast<const uchar *>(bytes.constData());
    const quint32 pixelOffset = qFromLittleEndian<quint32>(b + 10);
    const quint32 headerSize = qFromLittleEndian<quint32>(b + 14);
    const bool os2 = headerSize == 12; // 16-bit fields, never compressed
    const quint16 bitsPerPixel = qFromLittleEndian<quint16>(b + (os2 ? 24 : 28));
    const quint32 compression = os2 || headerSize < 20 || bytes.size() < 34 ? 0 : qFromLittleEndian<quint32>(b + 30);
    constexpr quint32 kRgb = 0, kBitFields = 3, kAlphaBitFields = 6;
    if (compression != kRgb && compression != kBitFields && compression != kAlphaBitFields)
        return true; // run-length and embedded formats: the reader checks those itself
    const qint64 rowBytes = (width * bitsPerPixel + 31) / 32 * 4;
    return qint64(pixelOffset) + rowBytes * height <= bytes.size();
}

} // namespace

QString PictureStore::relativePath(const QString &name)
{
    return QStringLiteral("images/") + name + QStringLiteral(".bmp");
}

namespace {

// A folder's files by case-folded name, the first in the folder's order.
QHash<QString, QString> filesByFoldedName(const QString &folder)
{
    QHash<QString, QString> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden);
    while (it.hasNext()) {
        it.next();
        const QString folded = it.fileName().toCaseFolded();
        if (!files.contains(folded))
            files.insert(folded, it.fileName());
    }
    return files;
}

#ifdef Q_OS_UNIX
// Whether a folder's change time lies far enough back that a change made
// now would move it: the clock behind it moves in steps of milliseconds.
bool settled(const struct stat &folder)
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return now.tv_sec - folder.st_ctim.tv_sec > 2;
}
#endif

} // namespace

QString PictureStore::fileOfFoldedName(const QString &folder, const QString &folded) const
{
#ifdef Q_OS_UNIX
    struct stat status {};
    if (::stat(QFile::encodeName(folder).constData(), &status) == 0 && S_ISDIR(status.st_mode)) {
        const FileIdentity identity = identityOf(status);
        {
            const std::lock_guard lock(m_cache->mutex);
            if (m_cache->listing && m_cache->listing->folder == identity)
                return m_cache->listing->fileByFolded.value(folded);
        }
        QHash<QString, QString> files = filesByFoldedName(folder);
        QString file = files.value(folded);
        if (settled(status)) {
            const std::lock_guard lock(m_cache->mutex);
            m_cache->listing = Cache::Listing{identity, std::move(files)};
        }
        return file;
    }
#endif
    return filesByFoldedName(folder).value(folded);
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
        const QString file = fileOfFoldedName(folder, fileName.toCaseFolded());
        if (file.isEmpty())
            return {};
        path = folder + QLatin1Char('/') + file;
    }
    // A link inside "images/" must not lead out of it.
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    const QString canonicalFile = QFileInfo(path).canonicalFilePath();
    if (canonicalFolder.isEmpty() || !canonicalFile.startsWith(canonicalFolder + QLatin1Char('/')))
        return {};
    return path;
}

std::optional<QByteArray> PictureStore::plainFile(const QString &name) const
{
#ifdef Q_OS_UNIX
    if (!isPlainFileName(name))
        return std::nullopt;
    const QString folder = m_base.absoluteFilePath(QStringLiteral("images"));
    struct stat status;
    if (::lstat(QFile::encodeName(folder).constData(), &status) != 0 || !S_ISDIR(status.st_mode))
        return std::nullopt;
    QByteArray path = QFile::encodeName(folder + QLatin1Char('/') + name + QStringLiteral(".bmp"));
    if (::lstat(path.constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return path;
#else
    Q_UNUSED(name);
    return std::nullopt;
#endif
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
    if (!holdsAllRows(bytes, width, height))
        return {};
    QImage image;
    if (!reader.read(&image))
        return {};
    return image;
}

std::optional<QImage> PictureStore::loadIfPresent(const QString &name) const
{
#ifdef Q_OS_UNIX
    if (m_folder == Folder::Fixed) {
        if (const std::optional<Remembered> known = m_cache->remembered(name)) {
            switch (known->kind) {
            case Remembered::Kind::NoFile:
                return std::nullopt;
            case Remembered::Kind::Failed:
                throw AppError(known->error);
            case Remembered::Kind::Picture:
                if (std::optional<QImage> kept = m_cache->find(known->file))
                    return kept;
                break; // left the cache for others: read again
            case Remembered::Kind::Unknown:
                break;
            }
        }
        Remembered found;
        try {
            std::optional<QImage> image = readIfPresent(name, &found);
            m_cache->remember(name, found);
            return image;
        } catch (const AppError &e) {
            m_cache->remember(name, {Remembered::Kind::Failed, {}, e.message()});
            throw;
        }
    }
#endif
    return readIfPresent(name, nullptr);
}

std::optional<QImage> PictureStore::readIfPresent(const QString &name, Remembered *found) const
{
#ifdef Q_OS_UNIX
    if (const std::optional<QByteArray> plain = plainFile(name)) {
        if (std::optional<QImage> image = loadPlain(*plain, found))
            return image;
    }
#endif
    const QString path = resolve(name);
    if (path.isEmpty()) {
        if (found)
            found->kind = Remembered::Kind::NoFile;
        return std::nullopt;
    }
    return readResolved(name, path);
}

QImage PictureStore::readResolved(const QString &name, const QString &path) const
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Cannot open file %1").arg(relativePath(name)));
    return decodedOrError(file.size() <= kMaxFileBytes ? file.readAll() : QByteArray());
}

QImage PictureStore::load(const QString &name) const
{
    if (std::optional<QImage> image = loadIfPresent(name))
        return *image;
    throw AppError(QStringLiteral("Cannot open file %1").arg(relativePath(name)));
}
