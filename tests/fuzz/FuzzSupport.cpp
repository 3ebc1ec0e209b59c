// SPDX-License-Identifier: MIT
#include "FuzzSupport.h"
#include "CatalogueSchema.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace Qt::StringLiterals;

namespace fuzz {

// Creates a QCoreApplication only if none exists yet. The statics keep argc and argv alive for as
// long as the application object that refers to them. The static initializer runs once per
// process, so later calls create nothing more, and the object stays until the process ends.
void ensureApplication()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication *app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    (void)app;
}

QDir scratchFolder()
{
    // The static QTemporaryDir is removed when the process exits. The mkpath result is computed
    // once and reused, so if the folder could not be made, every call stops the run.
    static QTemporaryDir folder;
    static const bool made = folder.isValid() && QDir(folder.path()).mkpath(u"images"_s);
    require(made, "cannot make the scratch folder");
    return QDir(folder.path());
}

QByteArray tinyBitmap()
{
    // A 2 x 2 RGB32 image filled with one colour and saved as BMP into memory through a QBuffer,
    // so no file is involved.
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // Truncate makes a shorter write replace a longer earlier file completely, which matters when
    // the same path is rewritten for each fuzz input.
    require(f.open(QIODevice::WriteOnly | QIODevice::Truncate), "cannot write a scratch file");
    require(f.write(bytes) == bytes.size(), "cannot write a scratch file");
}

void writeStandardPictures(const QDir &dir)
{
    const QByteArray picture = tinyBitmap();
    writeFile(dir.filePath(u"images/NONE.bmp"_s), picture);
    // The doll pictures are named kukla1.bmp through kukla7.bmp.
    for (int i = 1; i <= 7; ++i)
        writeFile(dir.filePath(u"images/kukla%1.bmp"_s.arg(i)), picture);
}

namespace {

// Five items, including the NONE row, and three sets. The two rings share set number 1, the sword
// has 0 and the helmet has 2. TABLE2 rows name their pieces by item name, with '0' in the other
// piece columns.
const char *kSmallCatalogueRows = R"(
INSERT INTO TABLE1 VALUES ('NONE', 'Пусто', 0,0,0,0,0,0,0, 0,0,0,0,0,0,0, 0, 0, '', 1, 40, 0);
INSERT INTO TABLE1 VALUES ('Кольцо огня', 'Кольцо', 350,0,5,0,0,0,0, 2,0,0,0,0,0,0, 1, 40, 'Огонь +5%', 50, 1, 5);
INSERT INTO TABLE1 VALUES ('Кольцо льда', 'Кольцо', 200,0,0,0,0,0,0, 0,0,1,0,0,0,0, 1, 20, 'Холод', 20, 1, 3);
INSERT INTO TABLE1 VALUES ('Меч', 'Оружие', 20,0,0,0,0,0,0, 3,0,0,0,-5,0,0, 2, 5, '', 1, 0, 2);
INSERT INTO TABLE1 VALUES ('Шлем', 'Головной убор', 80,1,0,0,0,0,2, 0,3,0,0,0,1,1, 3, 7, 'Защита от стрел', 2, 2, 4);
INSERT INTO TABLE2 VALUES ('Стихии', 1, 2, 0,0,2,0,0,0,0, 'Стихии: +2', 'Кольцо огня', 'Кольцо льда', '0','0','0','0','0','0','0');
INSERT INTO TABLE2 VALUES ('Стихии полные', 1, 3, 0,0,4,0,0,0,1, '', 'Кольцо огня', 'Кольцо льда', 'Меч','0','0','0','0','0','0');
INSERT INTO TABLE2 VALUES ('Страж', 2, 1, 0,1,0,0,0,0,0, '', '0', '0', '0','Шлем','0','0','0','0','0');
)";

} // namespace

void writeSmallCatalogue(const QDir &dir)
{
    // sqlite3_open takes a UTF-8 file name. The old file is removed first because CREATE TABLE
    // fails if the tables already exist.
    const QByteArray file = dir.filePath(u"BASE.dat"_s).toUtf8();
    QFile::remove(QString::fromUtf8(file));
    sqlite3 *db = nullptr;
    require(sqlite3_open(file.constData(), &db) == SQLITE_OK, "cannot make the small catalogue");
    require(sqlite3_exec(db, kCatalogueSchema, nullptr, nullptr, nullptr) == SQLITE_OK
                && sqlite3_exec(db, kSmallCatalogueRows, nullptr, nullptr, nullptr) == SQLITE_OK,
            "cannot fill the small catalogue");
    sqlite3_close(db);
    // writeStandardPictures covers NONE.bmp, and the loop then adds a picture for each other item
    // in TABLE1.
    writeStandardPictures(dir);
    for (const QString &name : {u"Кольцо огня"_s, u"Кольцо льда"_s, u"Меч"_s, u"Шлем"_s})
        writeFile(dir.filePath(u"images/"_s + name + u".bmp"_s), tinyBitmap());
}

// Accepts a non-empty name under 100 characters with no slash, backslash or NUL that is not "." or
// "..". For example, "a/b" and ".." are rejected, while "Меч" is accepted.
bool plainFileStem(const QString &name)
{
    return !name.isEmpty() && name.size() < 100 && !name.contains(u'/') && !name.contains(u'\\')
        && !name.contains(QChar(0)) && name != u"."_s && name != u".."_s;
}

void require(bool condition, const char *what)
{
    if (condition)
        return;
    // The message goes to stderr and abort() follows, so the fuzzer records the input as a crash.
    std::fprintf(stderr, "property violated: %s\n", what);
    std::abort();
}

std::uint8_t Input::byte()
{
    // Once the input is used up, each read gives 0 rather than failing.
    if (m_size == 0)
        return 0;
    --m_size;
    return *m_data++;
}

std::uint32_t Input::u32()
{
    std::uint32_t v = 0;
    // Bytes are taken most significant first, so 01 02 03 04 gives 0x01020304. If only 01 02 are
    // left, the missing low bytes are zero, giving 0x01020000.
    for (int i = 0; i < 4; ++i)
        v = (v << 8) | byte();
    return v;
}

std::uint64_t Input::u64()
{
    return (std::uint64_t(u32()) << 32) | u32();
}

QByteArray Input::rest()
{
    // Copies whatever is left and empties the input, so later reads give zeros.
    QByteArray bytes(reinterpret_cast<const char *>(m_data), qsizetype(m_size));
    m_data += m_size;
    m_size = 0;
    return bytes;
}

} // namespace fuzz
