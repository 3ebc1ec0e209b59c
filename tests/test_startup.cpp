// SPDX-License-Identifier: MIT
#include "CatalogueFixture.h"
#include "ui/ErrorBox.h"
#include "ui/StartupCatalogue.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
const QString kUsageLine = u"usage: fitting-room [--help | --version]\n"_s;
}

class TestStartup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void catalogueChoice_data();
    void catalogueChoice();
    void sampleBesideTheExecutable();
    void commandLine_data();
    void commandLine();
};

// Folders by role: "here" holds a catalogue, "empty" none, "sample" the
// installed sample, "chosen" a folder the player opened, "gone" nothing.
void TestStartup::catalogueChoice_data()
{
    QTest::addColumn<QString>("remembered");
    QTest::addColumn<QString>("working");
    QTest::addColumn<QString>("sample");
    QTest::addColumn<QString>("opened");
    QTest::addColumn<QString>("titleEnd"); // after the designed title

    QTest::addRow("started beside a catalogue") << ""
                                                << "here"
                                                << "sample"
                                                << "here"
                                                << "";
    QTest::addRow("chosen folder first") << "chosen"
                                         << "here"
                                         << "sample"
                                         << "chosen"
                                         << " — {chosen}";
    QTest::addRow("chosen folder removed since") << "gone"
                                                 << "here"
                                                 << "sample"
                                                 << "here"
                                                 << "";
    QTest::addRow("chosen folder is the working one") << "here"
                                                      << "here"
                                                      << "sample"
                                                      << "here"
                                                      << "";
    QTest::addRow("no catalogue here: the sample") << ""
                                                   << "empty"
                                                   << "sample"
                                                   << "sample"
                                                   << " — образец каталога";
    QTest::addRow("chosen folder removed, no catalogue here") << "gone"
                                                              << "empty"
                                                              << "sample"
                                                              << "sample"
                                                              << " — образец каталога";
    QTest::addRow("no catalogue and no sample") << ""
                                                << "empty"
                                                << "gone"
                                                << "empty"
                                                << "";
}

void TestStartup::catalogueChoice()
{
    QFETCH(QString, remembered);
    QFETCH(QString, working);
    QFETCH(QString, sample);
    QFETCH(QString, opened);
    QFETCH(QString, titleEnd);

    QTemporaryDir root;
    const QDir dir(root.path());
    for (const QString &name : {u"here"_s, u"empty"_s, u"sample"_s, u"chosen"_s})
        QVERIFY(dir.mkdir(name));
    writeFile(dir.filePath(u"here/BASE.dat"_s), "x");
    writeFile(dir.filePath(u"sample/BASE.dat"_s), "x");
    auto path = [&](const QString &role) { return role.isEmpty() ? QString() : dir.filePath(role); };

    const startup::CatalogueChoice choice = startup::chooseCatalogue(path(remembered), path(working), path(sample));
    QCOMPARE(choice.folder, path(opened));
    QCOMPARE(choice.windowTitle,
             errorbox::kApplicationTitle + QString(titleEnd).replace(u"{chosen}"_s, path(u"chosen"_s)));
}

void TestStartup::sampleBesideTheExecutable()
{
    QCOMPARE(startup::installedSampleFolder(u"/usr/bin"_s), u"/usr/share/fitting-room/sample"_s);
    QCOMPARE(startup::installedSampleFolder(u"/opt/fr/bin"_s), u"/opt/fr/share/fitting-room/sample"_s);
}

void TestStartup::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out"); // a pattern the whole standard output matches

    QTest::addRow("version") << QStringList{u"--version"_s} << 0 << uR"(fitting-room \d+\.\d+(\.\d+)*\n)"_s;
    QTest::addRow("help") << QStringList{u"--help"_s} << 0 << u"usage: fitting-room .*--version .*\n"_s;
    QTest::addRow("unknown option") << QStringList{u"--verison"_s} << 2 << QString();
    QTest::addRow("a folder") << QStringList{u"data"_s} << 2 << QString();
    QTest::addRow("version and more") << QStringList{u"--version"_s, u"data"_s} << 2 << QString();
    QTest::addRow("a Qt option") << QStringList{u"-platform"_s, u"offscreen"_s} << 2 << QString();
}

void TestStartup::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, out);

    QProcess process;
    process.start(qEnvironmentVariable("FITTING_ROOM"), arguments);
    QVERIFY2(process.waitForStarted(), "FITTING_ROOM names no program");
    // A refused argument must not open the window: the program has to end by itself.
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), exitCode);
    const QString standardOut = QString::fromUtf8(process.readAllStandardOutput());
    const QString standardError = QString::fromUtf8(process.readAllStandardError());
    if (exitCode == 0) {
        QVERIFY2(QRegularExpression(QRegularExpression::anchoredPattern(out),
                                    QRegularExpression::DotMatchesEverythingOption)
                     .match(standardOut)
                     .hasMatch(),
                 qPrintable(standardOut));
        QCOMPARE(standardError, QString());
    } else {
        QCOMPARE(standardOut, QString());
        QCOMPARE(standardError, kUsageLine);
    }
}

QTEST_GUILESS_MAIN(TestStartup)
#include "test_startup.moc"
