// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QDir>
#include <QSize>
#include <QString>
#include <QTemporaryDir>

#include <array>
#include <functional>

// A small catalogue written into a temporary folder: "BASE.dat" with both
// tables (empty at first) and an "images/" folder beside it.
class CatalogueFixture {
public:
    CatalogueFixture();

    QDir dir() const { return QDir(m_dir.path()); }
    QString path(const QString &relative) const { return dir().filePath(relative); }

    // Runs SQL on "BASE.dat" (fails the test on error).
    void exec(const QString &sql);

    struct Item {
        QString name;
        QString kind = QStringLiteral("Кольцо");
        std::array<qint64, 7> price{}; // gold, wood, ore, mercury, sulfur, crystals, gems
        std::array<qint64, 7> params{}; // attack, defence, spell power, knowledge, initiative, morale, luck
        qint64 ammo = 0;
        qint64 repair = 0;
        QString extra;
        qint64 durability = 1;
        qint64 set = 0;
        qint64 level = 1;
        bool picture = true; // also write images/<name>.bmp
    };
    void addItem(const Item &item);
    // The row that empty slots look up: kind no slot lists, set 40, level 0; and NONE.bmp.
    void addNoneRow();

    struct Set {
        QString name;
        qint64 number = 1;
        qint64 count = 1;
        std::array<qint64, 7> bonus{};
        QString extra;
        std::array<QString, 9> pieces{QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                                      QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                                      QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")};
    };
    void addSet(const Set &set);

    // Writes images/<stem>.bmp, a plain picture of that size and colour.
    void writePicture(const QString &stem, QSize size = QSize(50, 50), QColor colour = Qt::darkCyan);
    // kukla1.bmp to kukla7.bmp, 176 x 205.
    void writeDolls();

    // The usual start: the NONE row and the seven dolls.
    void addBasics();

private:
    QTemporaryDir m_dir;
};

// The basics and two rings, "Кольцо огня" and "Кольцо льда", that make the
// set "Стихии": the catalogue of the tests that drive the line protocol.
void addElementRings(CatalogueFixture &fx);

// Sets the locale that texts read as numbers follow, for one test.
void pinLocale(const char *name);

// The message of the AppError the call raises, or an empty text.
QString errorOf(const std::function<void()> &call);

// Runs the call while files of this process and its children grow no larger
// than `bytes`, as on a full disk.
void withFileSizeLimit(unsigned long bytes, const std::function<void()> &call);

class OutfitSession;
// The result labels that differ from the designed "0" and "0%", as
// "Label=value" words, for compact comparisons.
QString shownResults(const OutfitSession &session);
// The text of one result label, by its control name.
QString shownResult(const OutfitSession &session, const QString &control);
// What a chooser lists when it opens, for checks of a complete list.
QStringList itemEntries(OutfitSession &session, int slot);
QStringList setNames(OutfitSession &session);
// Puts the items into the first slots (an empty text empties a slot) with one
// recalculation; the other slots, the faction and the spinners stay.
void wearItems(OutfitSession &session, const QStringList &items);

void writeFile(const QString &path, const QByteArray &bytes);
QByteArray readFile(const QString &path);
// A BMP header claiming a 24-bit picture of the given size, with no pixels behind it.
QByteArray claimedBitmap(qint32 width, qint32 height);
