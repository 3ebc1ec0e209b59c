// SPDX-License-Identifier: MIT
#include "CatalogueFixture.h"
#include "CatalogueSchema.h"

#include "catalogue/AppError.h"
#include "evaluation/OutfitSession.h"

#include <QFile>
#include <QImage>
#include <QLocale>
#include <QTest>
#include <QtEndian>

#include <sqlite3.h>
#include <sys/resource.h>

#include <csignal>

using namespace Qt::StringLiterals;

namespace {

// Makes an SQL string literal by doubling single quotes: O'Neil becomes 'O''Neil'.
QString quoted(const QString &text)
{
    QString q = text;
    q.replace(u'\'', u"''"_s);
    return u'\'' + q + u'\'';
}

// Joins values with ", " so that an array fills several VALUES columns: a price of {350} gives
// "350, 0, 0, 0, 0, 0, 0".
QString numbers(const auto &values)
{
    QStringList parts;
    for (qint64 v : values)
        parts << QString::number(v);
    return parts.join(u", "_s);
}

} // namespace

CatalogueFixture::CatalogueFixture()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(dir().mkpath(u"images"_s));
    // Running the schema through exec is what creates BASE.dat, since sqlite3_open creates a
    // missing file.
    exec(QString::fromUtf8(kCatalogueSchema));
}

// Each call opens and closes its own connection, so every statement is written to the file before
// the code under test reads it.
void CatalogueFixture::exec(const QString &sql)
{
    sqlite3 *db = nullptr;
    const QByteArray file = path(u"BASE.dat"_s).toUtf8();
    QCOMPARE(sqlite3_open(file.constData(), &db), SQLITE_OK);
    char *error = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error);
    // The message is copied and the connection closed before QVERIFY2, because a failing check
    // returns from this function immediately.
    const QString message = error ? QString::fromUtf8(error) : QString();
    sqlite3_free(error);
    sqlite3_close(db);
    QVERIFY2(rc == SQLITE_OK, qPrintable(message));
}

void CatalogueFixture::addItem(const Item &item)
{
    // The four-argument arg fills %1 to %4, and each single arg after it fills the lowest
    // remaining marker, so the level finally lands in %10.
    exec(u"INSERT INTO TABLE1 VALUES (%1, %2, %3, %4, %5, %6, %7, %8, %9, %10)"_s
             .arg(quoted(item.name), quoted(item.kind), numbers(item.price), numbers(item.params))
             .arg(item.ammo)
             .arg(item.repair)
             .arg(quoted(item.extra))
             .arg(item.durability)
             .arg(item.set)
             .arg(item.level));
    if (item.picture)
        writePicture(item.name);
}

void CatalogueFixture::addNoneRow()
{
    Item none;
    none.name = u"NONE"_s;
    none.kind = u"Пусто"_s;
    none.set = 40;
    none.level = 0;
    addItem(none);
}

void CatalogueFixture::addSet(const Set &set)
{
    QStringList pieces;
    for (const QString &p : set.pieces)
        pieces << quoted(p);
    exec(u"INSERT INTO TABLE2 VALUES (%1, %2, %3, %4, %5, %6)"_s.arg(quoted(set.name))
             .arg(set.number)
             .arg(set.count)
             .arg(numbers(set.bonus), quoted(set.extra), pieces.join(u", "_s)));
}

void CatalogueFixture::writePicture(const QString &stem, QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QVERIFY(image.save(path(u"images/"_s + stem + u".bmp"_s), "BMP"));
}

void CatalogueFixture::writeDolls()
{
    // Hues 40, 80 and so on up to 280 give each of the seven dolls its own colour.
    for (int i = 1; i <= 7; ++i)
        writePicture(u"kukla%1"_s.arg(i), QSize(176, 205), QColor::fromHsv(i * 40, 80, 200));
}

void CatalogueFixture::addBasics()
{
    addNoneRow();
    writeDolls();
}

void addElementRings(CatalogueFixture &fx)
{
    fx.addBasics();
    fx.addItem({.name = u"Кольцо огня"_s, .price = {350}, .params = {1}, .durability = 50, .set = 1, .level = 5});
    fx.addItem({.name = u"Кольцо льда"_s, .price = {200}, .extra = u"Холод"_s, .durability = 20, .set = 1, .level = 3});
    // The set's number 1 matches the `set` field of both rings; the remaining seven piece names
    // keep their default "0".
    CatalogueFixture::Set set{.name = u"Стихии"_s, .number = 1, .count = 2, .bonus = {0, 0, 2}};
    set.pieces[0] = u"Кольцо огня"_s;
    set.pieces[1] = u"Кольцо льда"_s;
    fx.addSet(set);
}

void pinLocale(const char *name)
{
    QLocale::setDefault(QLocale(QString::fromLatin1(name)));
}

QString errorOf(const std::function<void()> &call)
{
    // Only AppError is caught, so other exceptions still propagate. A call that does not throw and
    // one whose AppError has an empty message both return the empty text.
    try {
        call();
    } catch (const AppError &e) {
        return e.message();
    }
    return {};
}

void withFileSizeLimit(unsigned long bytes, const std::function<void()> &call)
{
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    // Only the soft limit is lowered; the hard limit is kept, so the saved limit can be restored
    // afterwards.
    const rlimit small{bytes, saved.rlim_max};
    setrlimit(RLIMIT_FSIZE, &small);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN); // a write past it fails instead
    call();
    // Teardown runs in the reverse order of setup.
    std::signal(SIGXFSZ, oldHandler);
    setrlimit(RLIMIT_FSIZE, &saved);
}

QString shownResults(const OutfitSession &session)
{
    QStringList words;
    for (const Caption &c : session.resultCaptions())
        if (c.text != u"0"_s && c.text != u"0%"_s)
            words << c.control + u'=' + c.text;
    return words.join(u' ');
}

QString shownResult(const OutfitSession &session, const QString &control)
{
    const ResultCaptions captions = session.resultCaptions();
    return captionOf(captions, control);
}

QStringList itemEntries(OutfitSession &session, int slot)
{
    QStringList entries;
    session.openItemChooser(slot, entries);
    return entries;
}

QStringList setNames(OutfitSession &session)
{
    QStringList names;
    session.openSetChooser(names);
    return names;
}

void wearItems(OutfitSession &session, const QStringList &items)
{
    Outfit outfit = session.outfit();
    // Slots past the end of the list, or past kSlotCount, keep their item; all changes go in
    // through a single applyOutfit.
    for (int slot = 0; slot < items.size() && slot < vocab::kSlotCount; ++slot)
        outfit.slots[size_t(slot)] = items[slot].isEmpty() ? vocab::kEmptySlot : items[slot];
    session.applyOutfit(outfit);
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened reads as an empty array, just like an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray claimedBitmap(qint32 width, qint32 height)
{
    // 54 bytes make up the 14-byte file header plus the 40-byte info header. The file size and the
    // pixel-data offset both say 54, so no pixel data follows, while width and height claim a full
    // picture of 1 plane at 24 bits.
    QByteArray b(54, '\0');
    b[0] = 'B';
    b[1] = 'M';
    qToLittleEndian<quint32>(54, b.data() + 2);
    qToLittleEndian<quint32>(54, b.data() + 10);
    qToLittleEndian<quint32>(40, b.data() + 14);
    qToLittleEndian<qint32>(width, b.data() + 18);
    qToLittleEndian<qint32>(height, b.data() + 22);
    qToLittleEndian<quint16>(1, b.data() + 26);
    qToLittleEndian<quint16>(24, b.data() + 28);
    return b;
}
