// SPDX-License-Identifier: MIT
#include "CatalogueFixture.h"
#include "ui/ErrorBox.h"
#include "ui/StartupCatalogue.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {}

// Tests how the desktop program picks its catalogue folder and window title, where it expects the
// installed sample, and how each program answers its command line. Each *_data slot fills a table
// that QTest feeds row by row to the slot of the same name. catalogueChoice builds real folders in
// a temporary directory and compares what startup::chooseCatalogue returns. commandLine starts a
// built program, named by an environment variable, and checks its exit code, standard output and
// standard error.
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
    // A remembered folder that exists wins over the working folder, and the title gets its path
    // appended.
    QTest::addRow("chosen folder first") << "chosen"
                                         << "here"
                                         << "sample"
                                         << "chosen"
                                         << " — {chosen}";
    // A remembered folder that no longer exists falls back to the working folder, with the plain
    // title.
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
    // When the working folder has no BASE.dat, the sample opens and the title marks it as the
    // sample.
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
    // Without a sample either, the empty working folder is still opened, with the plain title.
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
    // "gone" is never created, so its path names nothing on disk.
    for (const QString &name : {u"here"_s, u"empty"_s, u"sample"_s, u"chosen"_s})
        QVERIFY(dir.mkdir(name));
    // A one-byte BASE.dat marks "here" and "sample" as folders holding a catalogue.
    writeFile(dir.filePath(u"here/BASE.dat"_s), "x");
    writeFile(dir.filePath(u"sample/BASE.dat"_s), "x");
    // An empty role maps to an empty path, standing for "no remembered folder".
    auto path = [&](const QString &role) { return role.isEmpty() ? QString() : dir.filePath(role); };

    const startup::CatalogueChoice choice = startup::chooseCatalogue(path(remembered), path(working), path(sample));
    QCOMPARE(choice.folder, path(opened));
    // The {chosen} placeholder becomes the chosen folder's full path; an empty titleEnd leaves
    // just the application title.
    QCOMPARE(choice.windowTitle,
             ErrorBox::kApplicationTitle + QString(titleEnd).replace(u"{chosen}"_s, path(u"chosen"_s)));
}

void TestStartup::sampleBesideTheExecutable()
{
    // The sample sits in share/fitting-room/sample beside the bin folder, e.g. /opt/fr/bin gives
    // /opt/fr/share/fitting-room/sample.
    QCOMPARE(startup::installedSampleFolder(u"/usr/bin"_s), u"/usr/share/fitting-room/sample"_s);
    QCOMPARE(startup::installedSampleFolder(u"/opt/fr/bin"_s), u"/opt/fr/share/fitting-room/sample"_s);
}

void TestStartup::commandLine_data()
{
    QTest::addColumn<QString>("program"); // the environment variable naming it
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out"); // a pattern the whole standard output matches
    QTest::addColumn<QString>("usage"); // the first line of the usage on standard error

    const QString room = u"usage: fitting-room [--help | --version]"_s;
    QTest::addRow("version") << u"FITTING_ROOM"_s << QStringList{u"--version"_s} << 0
                             << uR"(fitting-room \d+\.\d+(\.\d+)*\n)"_s << QString();
    QTest::addRow("help") << u"FITTING_ROOM"_s << QStringList{u"--help"_s} << 0
                          << u"usage: fitting-room .*--version .*\n"_s << QString();
    QTest::addRow("unknown option") << u"FITTING_ROOM"_s << QStringList{u"--verison"_s} << 2 << QString() << room;
    QTest::addRow("a folder") << u"FITTING_ROOM"_s << QStringList{u"data"_s} << 2 << QString() << room;
    QTest::addRow("version and more") << u"FITTING_ROOM"_s << QStringList{u"--version"_s, u"data"_s} << 2 << QString()
                                      << room;
    // -platform offscreen is a standard Qt option, and it must still be refused with the usage
    // text and exit code 2.
    QTest::addRow("a Qt option") << u"FITTING_ROOM"_s << QStringList{u"-platform"_s, u"offscreen"_s} << 2 << QString()
                                 << room;

    // The other programs answer alike, without reading a catalogue.
    for (const auto &[variable, name] :
         {std::pair{u"FITTING_EVAL"_s, u"fitting-eval"_s}, std::pair{u"FITTING_CATALOGUE"_s, u"fitting-catalogue"_s},
          std::pair{u"FITTING_WEB"_s, u"fitting-web"_s}}) {
        QTest::addRow("%s version", qPrintable(name))
            << variable << QStringList{u"--version"_s} << 0 << name + uR"( \d+\.\d+(\.\d+)*\n)"_s << QString();
        QTest::addRow("%s help", qPrintable(name))
            << variable << QStringList{u"--help"_s} << 0 << u"usage: "_s + name + u" .*--version .*\n"_s << QString();
        // For the other programs only the start of the usage line, "usage: " plus the name, is
        // checked.
        QTest::addRow("%s unknown option", qPrintable(name))
            << variable << QStringList{u"--verison"_s} << 2 << QString() << u"usage: "_s + name;
    }
}

void TestStartup::commandLine()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, usage);

    QProcess process;
    // The environment variable supplies the program path; if it is unset or wrong, the start fails
    // and the next check names the variable.
    process.start(qEnvironmentVariable(qPrintable(program)), arguments);
    QVERIFY2(process.waitForStarted(), qPrintable(program + u" names no program"_s));
    // A refused argument must not open a window or start serving: the program has to end by itself.
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), exitCode);
    const QString standardOut = QString::fromUtf8(process.readAllStandardOutput());
    const QString standardError = QString::fromUtf8(process.readAllStandardError());
    // Exit code 0 means the output goes only to standard output; otherwise standard output stays
    // empty and standard error carries the usage.
    if (exitCode == 0) {
        // anchoredPattern makes the pattern cover the whole output, and DotMatchesEverythingOption
        // lets .* run across the lines of the help text.
        QVERIFY2(QRegularExpression(QRegularExpression::anchoredPattern(out),
                                    QRegularExpression::DotMatchesEverythingOption)
                     .match(standardOut)
                     .hasMatch(),
                 qPrintable(standardOut));
        QCOMPARE(standardError, QString());
    } else {
        QCOMPARE(standardOut, QString());
        QVERIFY2(standardError.contains(usage), qPrintable(standardError));
    }
}

QTEST_GUILESS_MAIN(TestStartup)
#include "test_startup.moc"
