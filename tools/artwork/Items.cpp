// SPDX-License-Identifier: MIT
#include "Items.h"

#include "Encoding.h"
#include "ItemKinds.h"
#include "Painting.h"
#include "Report.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRadialGradient>
#include <QSet>
#include <QStringList>

#include <cstdio>
#include <vector>

#include <sqlite3.h>

namespace {

// One row of the catalogue: the item's name and kind, as the database gives them.
struct CatalogueItem {
    QString name;
    QString kind;
};

// If the file is missing, cannot be opened or cannot be queried, fail is called and an empty list
// comes back. Otherwise the rows come back in rowid order.
std::vector<CatalogueItem> readCatalogue(const QString &path)
{
    std::vector<CatalogueItem> items;
    if (!QFileInfo::exists(path)) {
        fail(QStringLiteral("%1 does not exist; run tools/make-catalogue.sh first").arg(path));
        return items;
    }
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        fail(QStringLiteral("cannot open %1: %2").arg(path, QString::fromUtf8(sqlite3_errmsg(db))));
        // SQLite can hand back a handle even when opening fails, so the handle is closed here as
        // well.
        sqlite3_close(db);
        return items;
    }
    sqlite3_stmt *query = nullptr;
    const char *sql = "SELECT \"Название\", \"Тип\" FROM \"TABLE1\" ORDER BY rowid";
    if (sqlite3_prepare_v2(db, sql, -1, &query, nullptr) != SQLITE_OK) {
        fail(QStringLiteral("cannot read items from %1: %2").arg(path, QString::fromUtf8(sqlite3_errmsg(db))));
        sqlite3_close(db);
        return items;
    }
    int status;
    // If a step fails, the loop stops and the rows read so far are kept. The failure is reported
    // after the loop.
    while ((status = sqlite3_step(query)) == SQLITE_ROW) {
        auto text = [query](int column) {
            // Passing the byte count lets the conversion use the column's stated length and not
            // stop at the first zero byte.
            return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(query, column)),
                                     sqlite3_column_bytes(query, column));
        };
        items.push_back({text(0), text(1)});
    }
    if (status != SQLITE_DONE)
        fail(QStringLiteral("reading %1 stopped: %2").arg(path, QString::fromUtf8(sqlite3_errmsg(db))));
    // The statement is finalised before the database is closed, because open statements keep the
    // close from completing.
    sqlite3_finalize(query);
    sqlite3_close(db);
    return items;
}

QImage paintItem(const QString &name, const QString &kind)
{
    // The look depends only on the name, while the kind picks the drawer below.
    const ItemLook look = lookFor(name);
    QImage image(50, 50, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The light centre sits up and to the left at (22, 20). The far corner (50, 50) is about 41
    // away, past the radius of 34, so it takes the full dark colour.
    QRadialGradient back(QPointF(22, 20), 34);
    back.setColorAt(0.0, look.backLight);
    back.setColorAt(1.0, look.backDark);
    p.fillRect(image.rect(), back);

    if (kind == QStringLiteral("Кольцо"))
        drawRing(p, name, look);
    else if (kind == QStringLiteral("Оружие"))
        drawWeapon(p, name, look);
    else if (kind == QStringLiteral("Головной убор"))
        drawHeadwear(p, name, look);
    else if (kind == QStringLiteral("Броня"))
        drawArmour(p, name, look);
    else if (kind == QStringLiteral("Обувь"))
        drawBoots(p, name, look);
    else if (kind == QStringLiteral("Предмет на шею"))
        drawNeckPiece(p, name, look);
    else if (kind == QStringLiteral("Плащ"))
        drawCloak(p, name, look);
    else if (kind == QStringLiteral("Щит"))
        drawShield(p, name, look);
    else
        fail(QStringLiteral("item \"%1\" has an unknown kind \"%2\"; drawing a blank").arg(name, kind));

    // Antialiasing is turned off so the one-pixel frames land on whole pixels. The dark frame
    // covers the outer pixel ring, from 0 to 49, and the light one sits just inside it.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setBrush(Qt::NoBrush);
    p.setPen(QColor(255, 255, 255, 110));
    p.drawRect(1, 1, 47, 47);
    p.setPen(QColor(64, 54, 44));
    p.drawRect(0, 0, 49, 49);
    // end() finishes painting and releases the image before it is returned.
    p.end();
    return image;
}

// An empty slot is a light frame on a quiet stone grey. The windows draw slot
// pictures opaque, so the fill is what the player sees over every doll; the
// web pages leave out the bottom-left colour, so there the doll shows through.
QImage paintEmptySlot()
{
    QImage image(50, 50, QImage::Format_RGB32);
    image.fill(QColor(196, 190, 178));
    QPainter p(&image);
    p.setPen(QColor(238, 230, 208));
    p.drawRect(2, 2, 45, 45);
    p.setPen(QColor(150, 138, 116));
    p.drawRect(3, 3, 43, 43);
    p.end();
    return image;
}

} // namespace

int writeItems(const QString &dir, const QString &database)
{
    // NONE.bmp is written first, whether or not the catalogue can be read.
    saveBmp24(paintEmptySlot(), QDir(dir).filePath(QStringLiteral("NONE.bmp")));

    // The expected set holds every picture this directory should have, NONE and the seven kukla
    // pictures among them, so that only stray files are noted below.
    QSet<QString> expected{QStringLiteral("NONE.bmp")};
    for (int i = 1; i <= 7; ++i)
        expected.insert(QStringLiteral("kukla%1.bmp").arg(i));

    int written = 0;
    for (const CatalogueItem &item : readCatalogue(database)) {
        // A catalogue row named NONE would overwrite the empty-slot picture, so it is passed over.
        if (item.name == QStringLiteral("NONE"))
            continue;
        // Empty names, names with either slash and names that start with a dot are rejected. This
        // keeps every file inside dir and stops it from becoming hidden.
        if (item.name.isEmpty() || item.name.contains(QLatin1Char('/')) || item.name.contains(QLatin1Char('\\'))
            || item.name.startsWith(QLatin1Char('.'))) {
            fail(QStringLiteral("item name \"%1\" cannot be a file name; skipped").arg(item.name));
            continue;
        }
        const QString file = item.name + QStringLiteral(".bmp");
        // The file name is marked as expected even when saving it fails. The count only goes up
        // when saveBmp24 reports success.
        expected.insert(file);
        if (saveBmp24(paintItem(item.name, item.kind), QDir(dir).filePath(file)))
            ++written;
    }

    // Strays are only noted on stderr, and fail is not called, so they do not change the exit
    // status.
    const QStringList present = QDir(dir).entryList({QStringLiteral("*.bmp")}, QDir::Files);
    for (const QString &file : present)
        if (!expected.contains(file))
            std::fprintf(stderr, "draw-artwork: note: %s is not an item of the catalogue\n",
                         qPrintable(QDir(dir).filePath(file)));
    return written;
}
