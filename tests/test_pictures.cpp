// SPDX-License-Identifier: MIT
#include "catalogue/AppError.h"
#include "CatalogueFixture.h"
#include "catalogue/PictureStore.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QThread>
#include <QtEndian>

using namespace Qt::StringLiterals;

namespace {

QString loadOutcome(const PictureStore &store, const QString &name)
{
    try {
        const QImage image = store.load(name);
        return u"%1x%2"_s.arg(image.width()).arg(image.height());
    } catch (const AppError &e) {
        return e.message();
    }
}

const QStringList kSuiteFolders = {u"g"_s, u"q"_s, u"b"_s};

QString bmpSuite()
{
    return qEnvironmentVariable("FITTING_SOURCE_DIR") + u"/tests/data/bmpsuite"_s;
}

} // namespace

class TestPictures : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void load_data();
    void load();
    void namesNeverLeaveTheFolder_data();
    void namesNeverLeaveTheFolder();
    void linkOutOfTheFolderIsRefused();
    void keptWhileTheFileIsUnchanged();
    void fixedFolderIsReadOnce();
    void bitmapSuiteIsComplete();
    void bitmapSuite_data();
    void bitmapSuite();
};

void TestPictures::load_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    const QString invalid = u"Bitmap image is not valid"_s;
    QTest::addRow("present") << u"Кольцо"_s << u"50x50"_s;
    QTest::addRow("larger picture keeps its size") << u"big"_s << u"60x60"_s;
    QTest::addRow("other letter case on disk") << u"кольцо"_s << u"50x50"_s;
    QTest::addRow("missing") << u"Щит"_s << u"Cannot open file images/Щит.bmp"_s;
    QTest::addRow("zero bytes") << u"empty"_s << invalid;
    QTest::addRow("truncated header") << u"short"_s << invalid;
    QTest::addRow("PNG behind .bmp") << u"png"_s << invalid;
    QTest::addRow("absurd claimed size") << u"huge"_s << invalid;
    QTest::addRow("negative claimed size") << u"negative"_s << invalid;
}

void TestPictures::load()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    CatalogueFixture fx;
    fx.writePicture(u"Кольцо"_s);
    fx.writePicture(u"big"_s, QSize(60, 60));
    writeFile(fx.path(u"images/empty.bmp"_s), {});
    writeFile(fx.path(u"images/short.bmp"_s), (claimedBitmap(50, 50) + QByteArray(4, '\0')).left(20));
    QImage png(8, 8, QImage::Format_RGB32);
    png.fill(Qt::red);
    QVERIFY(png.save(fx.path(u"images/png.bmp"_s), "PNG"));
    writeFile(fx.path(u"images/huge.bmp"_s), claimedBitmap(100000, 100000) + QByteArray(4, '\0'));
    writeFile(fx.path(u"images/negative.bmp"_s), claimedBitmap(-5, 7) + QByteArray(4, '\0'));
    QCOMPARE(loadOutcome(PictureStore(fx.dir()), name), expected);
    // A store of a fixed folder gives the same the first time and from what it remembered.
    const PictureStore fixed(fx.dir(), PictureStore::Folder::Fixed);
    QCOMPARE(loadOutcome(fixed, name), expected);
    QCOMPARE(loadOutcome(fixed, name), expected);
}

void TestPictures::namesNeverLeaveTheFolder_data()
{
    QTest::addColumn<QString>("name");
    QTest::addRow("parent folder") << u"../secret"_s;
    QTest::addRow("absolute path") << u"/tmp/secret"_s;
    QTest::addRow("subfolder") << u"sub/secret"_s;
    QTest::addRow("backslash") << u"..\\secret"_s;
    QTest::addRow("NUL byte") << u"secret"_s + QChar(0) + u"x"_s;
}

void TestPictures::namesNeverLeaveTheFolder()
{
    QFETCH(QString, name);
    CatalogueFixture fx;
    fx.writePicture(u"secret"_s); // images/secret.bmp
    QImage outside(50, 50, QImage::Format_RGB32);
    outside.fill(Qt::black);
    QVERIFY(outside.save(fx.path(u"secret.bmp"_s), "BMP"));
    QVERIFY(fx.dir().mkpath(u"images/sub"_s));
    QVERIFY(outside.save(fx.path(u"images/sub/secret.bmp"_s), "BMP"));
    const PictureStore store(fx.dir());
    QVERIFY(!store.loadIfPresent(name));
    QCOMPARE(loadOutcome(store, name), u"Cannot open file "_s + PictureStore::relativePath(name));
}

void TestPictures::linkOutOfTheFolderIsRefused()
{
    CatalogueFixture fx;
    QImage outside(50, 50, QImage::Format_RGB32);
    outside.fill(Qt::black);
    QVERIFY(outside.save(fx.path(u"outside.bmp"_s), "BMP"));
    QVERIFY(QFile::link(fx.path(u"outside.bmp"_s), fx.path(u"images/link.bmp"_s)));
    QCOMPARE(loadOutcome(PictureStore(fx.dir()), u"link"_s), u"Cannot open file images/link.bmp"_s);
}

// A picture shown again is the one decoded before while its file is the
// same; a file changed or gone is read again, with its errors.
void TestPictures::keptWhileTheFileIsUnchanged()
{
    CatalogueFixture fx;
    const QString path = fx.path(u"images/кольцо.bmp"_s);
    QImage red(8, 8, QImage::Format_RGB32);
    red.fill(Qt::red);
    QVERIFY(red.save(path, "BMP"));
    const PictureStore store(fx.dir());
    const QImage first = store.load(u"кольцо"_s);
    const QImage again = PictureStore(store).load(u"кольцо"_s);
    QCOMPARE(again.constBits(), first.constBits()); // not decoded twice

    QThread::msleep(50); // file times move on in steps of a few milliseconds
    QImage blue(8, 8, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    QVERIFY(blue.save(path, "BMP")); // the same size, written over it in place
    QCOMPARE(store.load(u"кольцо"_s).pixelColor(0, 0), QColor(Qt::blue));
    QVERIFY(QFile::remove(path));
    QCOMPARE(loadOutcome(store, u"кольцо"_s), u"Cannot open file images/кольцо.bmp"_s);
    writeFile(path, "BM not a picture");
    QCOMPARE(loadOutcome(store, u"кольцо"_s), u"Bitmap image is not valid"_s);
}

// A server's store finds each name once: what the folder held then is what it
// shows until it is started again, as the catalogue itself is read once.
void TestPictures::fixedFolderIsReadOnce()
{
    CatalogueFixture fx;
    fx.writePicture(u"Кольцо"_s);
    const PictureStore fixed(fx.dir(), PictureStore::Folder::Fixed);
    QCOMPARE(loadOutcome(fixed, u"Кольцо"_s), u"50x50"_s);
    QCOMPARE(fixed.loadIfPresent(u"Щит"_s), std::nullopt);
    QVERIFY(QFile::remove(fx.path(u"images/Кольцо.bmp"_s)));
    fx.writePicture(u"Щит"_s);
    QCOMPARE(loadOutcome(fixed, u"Кольцо"_s), u"50x50"_s);
    QCOMPARE(fixed.loadIfPresent(u"Щит"_s), std::nullopt);
    QCOMPARE(loadOutcome(PictureStore(fx.dir()), u"Кольцо"_s), u"Cannot open file images/Кольцо.bmp"_s);
}

// The committed suite is all there: a missing file fails, it is never skipped.
void TestPictures::bitmapSuiteIsComplete()
{
    QList<qsizetype> counts;
    for (const QString &folder : kSuiteFolders)
        counts << QDir(bmpSuite() + u'/' + folder).entryList({u"*.bmp"_s}, QDir::Files).size();
    QCOMPARE(counts, (QList<qsizetype>{27, 41, 20}));
}

void TestPictures::bitmapSuite_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("folder");
    for (const QString &folder : kSuiteFolders) {
        const QStringList files = QDir(bmpSuite() + u'/' + folder).entryList({u"*.bmp"_s}, QDir::Files);
        for (const QString &file : files)
            QTest::addRow("%s/%s", qPrintable(folder), qPrintable(file))
                << bmpSuite() + u'/' + folder + u'/' + file << folder;
    }
}

// Good files load; questionable ones may load or be refused; bad ones are
// refused or recovered; none may crash, hang or read out of bounds.
void TestPictures::bitmapSuite()
{
    QFETCH(QString, file);
    QFETCH(QString, folder);
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QImage image = PictureStore::decodeBitmap(f.readAll());
    if (folder == u"g"_s)
        QVERIFY2(!image.isNull(), "a good bitmap must load");
    if (!image.isNull())
        QVERIFY(image.width() > 0 && image.height() > 0 && image.width() <= 16384);
}

QTEST_GUILESS_MAIN(TestPictures)
#include "test_pictures.moc"
