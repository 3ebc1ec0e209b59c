// SPDX-License-Identifier: MIT
// A catalogue far beyond any real one; slow, so it runs apart from the rest.
#include "CatalogueFixture.h"
#include "evaluation/OutfitSession.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestLargeCatalogue : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void millionItems();
};

// A million items: opening, one recalculation and one chooser list work.
void TestLargeCatalogue::millionItems()
{
    CatalogueFixture fx;
    fx.addBasics();
    // A recursive query numbers rows 1 to 999999, and these plus the TABLE1 contents of addBasics
    // make the million counted below. The kind follows i % 8, so i % 8 == 7 gives 'Щит'. That is i
    // = 7, 15, … 999999, which is 125000 rows. Price is i % 1000 and the durability column 1 + i %
    // 50, so the last row has 999 and 50.
    fx.exec(u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 999999) "
            u"INSERT INTO TABLE1 SELECT printf('Предмет %07d', i), "
            u"CASE i % 8 WHEN 0 THEN 'Кольцо' WHEN 1 THEN 'Оружие' WHEN 2 THEN 'Головной убор' WHEN 3 THEN 'Броня' "
            u"WHEN 4 THEN 'Обувь' WHEN 5 THEN 'Предмет на шею' WHEN 6 THEN 'Плащ' ELSE 'Щит' END, "
            u"i % 1000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, '', 1 + i % 50, i % 40, i % 30 FROM n"_s);
    // Only the last item gets a picture, because it is the one chosen below.
    fx.writePicture(u"Предмет 0999999"_s);
    OutfitSession s(fx.dir());
    QStringList errors;
    s.startUp([&](const QString &m) { errors << m; });
    QCOMPARE(errors, QStringList());
    QCOMPARE(s.catalogue().ADOTable1.RecordCount(), 1000000);

    // Slot 8 lists only the 125000 rows of its kind, from the first (i = 7) to the last (i =
    // 999999), in name order.
    const QStringList entries = itemEntries(s, 8);
    QCOMPARE(entries.size(), 125000);
    QCOMPARE(entries.first(), u"Предмет 0000007"_s);
    QCOMPARE(entries.last(), u"Предмет 0999999"_s);
    // Choosing with Ok puts the last item on and triggers the single recalculation checked next.
    s.closeItemChooser({ItemChoice::Ok, entries.last()});
    // Gold 999, durability 50: 999 x (1 - 0.65 / 50) / 50 = 19.7...
    QCOMPARE(shownResults(s), u"Label27=999 Label3=1 Label7=1 Label12=9 Label21=19"_s);
    // For i = 999999, i % 40 is 39 and i % 30 is 9.
    QCOMPARE(s.totals()[size_t(vocab::setCounter(39))], 1);
    QCOMPARE(s.totals()[size_t(vocab::setCounter(40))], 8);
}

QTEST_GUILESS_MAIN(TestLargeCatalogue)
#include "test_large_catalogue.moc"
