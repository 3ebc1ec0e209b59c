// SPDX-License-Identifier: MIT
//
// draw-artwork: paints every bundled picture of the fitting room from scratch.
//
//   draw-artwork OUTPUT_ROOT [CATALOGUE]
//
// Writes, relative to OUTPUT_ROOT:
//   resources/icons/*.bmp     24x24 parameter and resource icons, 8-bit palette
//                             BMP; the bottom-left pixel is the transparency key
//   resources/banner.jpg      234x85 title banner, baseline JPEG
//   resources/app-icon/       the desktop icon: fitting-room.svg, fitting-room-N.png
//   data/images/kuklaN.bmp    176x205 paper doll for each of the seven factions
//   data/images/NONE.bmp      50x50 look of an empty slot
//   data/images/<name>.bmp    50x50 picture for every item of CATALOGUE
//                             (OUTPUT_ROOT/data/BASE.dat unless given)
//
// Everything is drawn with QPainter; nothing is loaded from outside except the
// item names and kinds, which come from the catalogue database, and the banner's
// title font. Repainting gives the same bytes, so the committed pictures can be
// checked against a fresh run.

#include "AppIcon.h"
#include "Banner.h"
#include "Dolls.h"
#include "Encoding.h"
#include "Icons.h"
#include "Items.h"
#include "Report.h"

#include <QDir>
#include <QGuiApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char *argv[])
{
    // Painting text needs a platform plugin; no window is ever shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2 && args.size() != 3) {
        std::fprintf(stderr, "usage: draw-artwork OUTPUT_ROOT [CATALOGUE]\n");
        return 2;
    }
    const QDir root(args.at(1));
    if (!root.exists()) {
        std::fprintf(stderr, "draw-artwork: %s does not exist\n", qPrintable(args.at(1)));
        return 2;
    }
    const QString catalogue = args.size() == 3 ? args.at(2) : root.filePath(QStringLiteral("data/BASE.dat"));

    const QString icons = root.filePath(QStringLiteral("resources/icons"));
    const QString images = root.filePath(QStringLiteral("data/images"));
    const QString appIcon = root.filePath(QStringLiteral("resources/app-icon"));
    if (!makeDir(icons) || !makeDir(images) || !makeDir(appIcon))
        return 1;

    writeIcons(icons);
    writeBanner(root.filePath(QStringLiteral("resources/banner.jpg")));
    writeDolls(images);
    const int items = writeItems(images, catalogue);
    writeAppIcon(appIcon);

    if (failureCount() > 0) {
        std::fprintf(stderr, "draw-artwork: %d problem(s)\n", failureCount());
        return 1;
    }
    std::printf("draw-artwork: 14 icons, banner, 7 paper dolls, empty slot, %d item pictures and the application "
                "icon written under %s\n",
                items, qPrintable(root.absolutePath()));
    return 0;
}
