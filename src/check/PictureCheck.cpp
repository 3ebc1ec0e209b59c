// SPDX-License-Identifier: MIT
#include "check/Checker.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QHash>
#include <QSet>

using namespace Qt::StringLiterals;
using namespace vocab;

namespace cataloguecheck {

namespace {

bool isFileName(const QString &stem)
{
    return !stem.contains(u'/') && !stem.contains(u'\\') && !stem.contains(QChar(0));
}

} // namespace

void Checker::checkPictures()
{
    const QString folder = m_dir.filePath(kImages);
    if (!QFileInfo(folder).isDir()) {
        add(Severity::Error, kImages, 0, kImages,
            u"the folder images/ is missing: every picture the program shows fails to open"_s);
        return;
    }
    // The folder listed once, by picture name; the program finds a file whatever its letter case.
    QSet<QString> stems; // of the files named <stem>.bmp
    QHash<QString, QString> byFolded; // case-folded stem -> the file's stem
    for (QDirIterator it(folder, QDir::Files | QDir::Hidden); it.hasNext();) {
        it.next();
        const QString file = it.fileName();
        if (file.endsWith(u".bmp"_s))
            stems.insert(file.chopped(4));
        // The first file in the folder's order, as the program takes it.
        if (const QString folded = file.toCaseFolded();
            folded.endsWith(u".bmp"_s) && !byFolded.contains(folded.chopped(4)))
            byFolded.insert(folded.chopped(4), file.chopped(4));
    }
    QSet<QString> checked; // the pictures of the program's own names and of set pieces
    const auto picture = [&](const QString &stem, QStringView folded, const QString &table, int row,
                             const QString &name, const QString &use) {
        QString present;
        if (isFileName(stem)) {
            if (stems.contains(stem))
                present = stem;
            else if (const auto it = byFolded.constFind(QString::fromRawData(folded.data(), folded.size()));
                     it != byFolded.cend())
                present = *it;
        }
        if (present.isNull()) {
            // An item's picture carries the item's name; its finding is worded when written.
            if (table == kItemTable)
                add(Severity::Error, table, row, name, Wording::NoItemPicture, {});
            else
                add(Severity::Error, table, row, name,
                    joined({u"no picture ", PictureStore::relativePath(stem), u": the program cannot open it ", use}));
            return;
        }
        try {
            (void)m_pictures.load(present);
        } catch (const AppError &e) {
            add(Severity::Error, table, row, name,
                u"the picture %1 cannot be shown (\"%2\") %3"_s.arg(PictureStore::relativePath(stem), e.message(),
                                                                    use));
        }
    };
    const auto ownPicture = [&](const QString &stem, const QString &use) {
        if (checked.contains(stem))
            return;
        checked.insert(stem);
        picture(stem, stem.toCaseFolded(), kImages, 0, stem + u".bmp"_s, use);
    };
    ownPicture(kEmptySlot, u"for any empty slot"_s);
    for (int n = 1; n <= int(kFactions.size()); ++n) {
        const QString doll = u"kukla%1"_s.arg(n);
        ownPicture(doll, u"as the doll of the faction \"%1\""_s.arg(kFactions[size_t(n - 1)]));
    }
    // Each item name once, at its first row; the rows taken in stored order,
    // as their names lie in memory. A repeated name stands in the index among
    // its equals ignoring case, right after the group's first row.
    std::vector<bool> repeated(m_items.size(), false);
    int group = -1;
    QSet<QString> inGroup; // the names of the group seen so far
    m_itemIndex.forEachRepeat([&](int row, int first) {
        if (first != group) {
            group = first;
            inGroup = {itemName(first)};
        }
        const QString &name = itemName(row);
        repeated[size_t(row)] = inGroup.contains(name);
        inGroup.insert(name);
    });
    for (size_t r = 0; r < m_items.size(); ++r) {
        const std::optional<QString> &name = m_items[r].name;
        if (name && !repeated[r] && !checked.contains(*name))
            picture(*name, m_itemIndex.foldedName(int(r)), kItemTable, int(r) + 1, *name, kWhenWorn);
    }
    for (const QString &piece : std::as_const(m_piecePictures))
        ownPicture(piece, u"when the set that names it is put on"_s);
}

} // namespace cataloguecheck
