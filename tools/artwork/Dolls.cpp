// SPDX-License-Identifier: MIT
#include "Dolls.h"

#include "DollFigure.h"
#include "Encoding.h"
#include "Painting.h"

#include <QDir>
#include <QImage>
#include <QPolygonF>

namespace {

// The knight is built back to front, because each later draw covers the earlier ones: legs and
// torso, then the tabard, belt, arms and pauldrons, and the helm last. There is no paintHead or
// paintFace call, so the closed helm is all that shows of the head.
void paintKnight(QPainter &p, const DollLook &look)
{
    paintLegs(p, look);
    paintTorso(p, look.torso);
    // tabard
    p.setPen(ink(1.2));
    p.setBrush(clothShade(look.accent, 70, 106));
    // The tabard's corners pair up around the centre line x = 88, half of kDollWidth: 73/103 and
    // 70/106 are each 15 and 18 units from it. The same 70 to 106 span is also passed to
    // clothShade just above.
    p.drawPath(closedPath({{73, 58}, {103, 58}, {106, 148}, {88, 155}, {70, 148}}));
    p.setPen(Qt::NoPen);
    // The two trim bars form a cross. The upright runs from x 85 to 91 and the crossbar from 75 to
    // 101, so both are centred on x = 88.
    p.setBrush(look.trim);
    p.drawRect(QRectF(85, 68, 6, 44));
    p.drawRect(QRectF(75, 80, 26, 6));
    // This leaves paintBelt at its default y of 114. The belt itself is a fixed brown, and only
    // the buckle takes the faction's trim colour.
    paintBelt(p, QColor(92, 58, 32), look.trim);
    // The arms go on after the belt, so the sleeves lie over the belt ends and the pauldrons below
    // can cover the shoulder joins.
    paintArms(p, look);
    // pauldrons
    fillBoth(
        p,
        [] {
            // Only the left pauldron is described, centred at x 62. fillBoth paints it again
            // through kMirror at 176 − 62 = 114. The gradient box 52..72 by 55..71 is exactly the
            // ellipse's bounding box.
            QPainterPath path;
            path.addEllipse(QPointF(62, 63), 10, 8);
            return path;
        }(),
        metalGradient(QRectF(52, 55, 20, 16), look.torso));
    // great helm with a plume
    p.setPen(ink(1.2));
    // The plume is drawn before the helm so the helm hides its root. Its tip curls out to x 116,
    // to the right of the centre line.
    p.setBrush(QColor(196, 40, 40));
    QPainterPath plume;
    plume.moveTo(88, 16);
    plume.cubicTo(92, 2, 110, 2, 116, 14);
    plume.cubicTo(108, 9, 98, 11, 92, 18);
    plume.closeSubpath();
    p.drawPath(plume);
    // This gorget spans 82.5 to 93.5, centred on 88. It is drawn before the helm, which then
    // overlaps its top.
    p.setBrush(metalGradient(QRectF(82, 42, 12, 14), look.torso));
    p.drawRect(QRectF(82.5, 42, 11, 14));
    p.setBrush(metalGradient(QRectF(74, 14, 28, 34), look.torso));
    p.drawRoundedRect(QRectF(74.5, 14, 27, 34), 11, 11);
    // The dark brush stays set after the visor slit, so the breathing holes below are filled with
    // the same near-black.
    p.setBrush(QColor(30, 28, 32));
    p.drawRect(QRectF(77, 28, 22, 3.2));
    p.setPen(ink(1.0));
    p.drawLine(QPointF(88, 15), QPointF(88, 47));
    p.setPen(Qt::NoPen);
    // There are three breathing holes on each side, at y 36, 39.5 and 43. They sit at x 82.5 and
    // 93.5, symmetric about the 88 ridge line.
    for (int i = 0; i < 3; ++i) {
        p.drawEllipse(QPointF(82.5, 36 + i * 3.5), 0.9, 0.9);
        p.drawEllipse(QPointF(93.5, 36 + i * 3.5), 0.9, 0.9);
    }
}

// The collar is painted before everything else, so the robe, torso, hood and head all overlap it
// and only its spikes show behind the head.
void paintNecromancer(QPainter &p, const DollLook &look)
{
    // high jagged collar behind the head
    p.setPen(ink(1.2));
    p.setBrush(look.accent);
    // The collar's points mirror around x = 88: 66/110, 64/112, 72/104, 74/102 and 80/96, with the
    // apex at 88.
    p.drawPath(closedPath({{66, 62},
                           {64, 34},
                           {72, 44},
                           {74, 24},
                           {80, 40},
                           {88, 30},
                           {96, 40},
                           {102, 24},
                           {104, 44},
                           {112, 34},
                           {110, 62}}));
    // The necromancer uses the same legs, robe and torso order as the mage. The robe goes over the
    // legs, and the bodice sits on the robe.
    paintLegs(p, look);
    p.setPen(ink(1.3));
    // The two numbers passed to clothShade sit symmetric about the centre line, 35 units either
    // side of x 88.
    p.setBrush(clothShade(look.torso, 53, 123));
    p.drawPath(robePath());
    paintTorso(p, look.torso);
    // trim down the front and along the hem
    p.setPen(ink(2.4, look.trim));
    p.drawLine(QPointF(88, 58), QPointF(88, 197));
    p.drawLine(QPointF(55, 190), QPointF(121, 190));
    // The belt is raised to y 110 from the default 114 so the skull buckle drawn next, centred at
    // y 113, sits on it.
    paintBelt(p, QColor(40, 32, 44), QColor(226, 222, 206), 110);
    // skull buckle
    p.setPen(ink(0.8));
    p.setBrush(QColor(236, 232, 216));
    p.drawEllipse(QPointF(88, 113), 5, 5.4);
    p.setBrush(kInk);
    p.drawEllipse(QPointF(86, 112.5), 1.3, 1.5);
    p.drawEllipse(QPointF(90, 112.5), 1.3, 1.5);
    paintArms(p, look);
    // hood around a pale face
    p.setPen(ink(1.3));
    // The hood is a lighter shade of the robe. The dark ellipse after it is the shadow inside the
    // hood opening, and paintHead then draws the face over that shadow.
    p.setBrush(clothShade(look.torso.lighter(120), 70, 106));
    QPainterPath hood;
    hood.moveTo(70, 56);
    hood.cubicTo(66, 30, 74, 8, 88, 6);
    hood.cubicTo(102, 8, 110, 30, 106, 56);
    hood.closeSubpath();
    p.drawPath(hood);
    p.setBrush(QColor(26, 22, 30));
    p.drawEllipse(QPointF(88, 33), 14, 17);
    paintHead(p, look.skin);
    p.setPen(Qt::NoPen);
    // These are translucent greenish patches (alpha 110) under the eyes, placed at 83.6 and 92.4,
    // symmetric about 88.
    p.setBrush(QColor(60, 70, 60, 110));
    p.drawEllipse(QPointF(83.6, 30.5), 3.6, 3.2);
    p.drawEllipse(QPointF(92.4, 30.5), 3.6, 3.2);
    paintFace(p, QColor(110, 255, 140), true);
}

void paintMage(QPainter &p, const DollLook &look)
{
    paintLegs(p, look);
    p.setPen(ink(1.3));
    p.setBrush(clothShade(look.torso, 53, 123));
    p.drawPath(robePath());
    paintTorso(p, look.torso);
    // The mage's hem trim sits at y 189, one unit above the necromancer's.
    p.setPen(ink(2.6, look.trim));
    p.drawLine(QPointF(55, 189), QPointF(121, 189));
    // The seven stars are placed by hand, not mirrored, so the scatter looks irregular. They are
    // all in the trim colour.
    for (const QPointF &c : {QPointF(66, 150), QPointF(104, 168), QPointF(78, 178), QPointF(112, 138), QPointF(70, 80),
                             QPointF(100, 96), QPointF(64, 128)})
        paintStar(p, c, 4.2, look.trim);
    // The belt is at y 108 and uses the accent colour, with trim as the buckle.
    paintBelt(p, look.accent, look.trim, 108);
    paintArms(p, look);
    paintHead(p, look.skin);
    paintFace(p, QColor(40, 60, 120));
    // beard
    p.setPen(ink(1.1));
    p.setBrush(QColor(240, 240, 236));
    QPainterPath beard;
    beard.moveTo(77, 36);
    beard.cubicTo(80, 44, 96, 44, 99, 36);
    beard.cubicTo(100, 52, 94, 70, 88, 76);
    beard.cubicTo(82, 70, 76, 52, 77, 36);
    beard.closeSubpath();
    p.drawPath(beard);
    p.setPen(ink(1.0, QColor(70, 40, 30)));
    p.drawLine(QPointF(85.5, 40), QPointF(90.5, 40));
    // pointed hat
    p.setPen(ink(1.2));
    p.setBrush(clothShade(look.torso, 70, 108));
    QPainterPath cone;
    cone.moveTo(75, 20);
    cone.quadTo(84, 10, 100, 1);
    cone.quadTo(96, 10, 101, 20);
    cone.closeSubpath();
    p.drawPath(cone);
    p.setBrush(clothShade(look.torso.darker(115), 66, 110));
    p.drawEllipse(QPointF(88, 20.5), 21, 4.5);
    p.setBrush(look.trim);
    p.drawRect(QRectF(77, 14.5, 22, 4));
    paintStar(p, {92, 9}, 3.2, look.trim);
}

// The quiver is drawn in a local frame moved to (104, 74) and turned 24 degrees, so its own −y
// axis points up past the right shoulder. save/restore keeps that frame from leaking into the body
// drawing that follows.
void paintElf(QPainter &p, const DollLook &look)
{
    // quiver behind the right shoulder
    p.save();
    p.translate(104, 74);
    p.rotate(24);
    p.setPen(ink(1.2));
    // The −6 and 6 equal the quiver's left and right edges in the rotated frame, just as 70 and
    // 106 match the knight's tabard.
    p.setBrush(clothShade(QColor(132, 86, 46), -6, 6));
    p.drawRoundedRect(QRectF(-6, -30, 12, 48), 3, 3);
    // There are three arrows at local x −3.5, 0 and 3.5. The pen changes inside the loop because
    // each arrow is a brown shaft stroke followed by an outlined white polygon at its top.
    for (int i = 0; i < 3; ++i) {
        const qreal x = -3.5 + i * 3.5;
        p.setPen(ink(1.0, QColor(90, 60, 30)));
        p.drawLine(QPointF(x, -30), QPointF(x, -40));
        p.setPen(ink(0.8));
        p.setBrush(QColor(236, 236, 228));
        p.drawPolygon(QPolygonF({{x, -44}, {x - 2, -38}, {x, -40}, {x + 2, -38}}));
    }
    p.restore();
    // hair falls behind the shoulders
    p.setPen(ink(1.2));
    // The hair is drawn before the legs and torso so the body covers it. The dark elf passes 76
    // instead of 64, which gives longer hair.
    p.setBrush(clothShade(QColor(232, 200, 108), 72, 104));
    p.drawPath(longHair(64));

    paintLegs(p, look);
    paintTorso(p, look.torso);
    // tunic skirt with a pointed hem
    p.setPen(ink(1.2));
    p.setBrush(clothShade(look.torso, 62, 114));
    // The skirt's hem points mirror about x 88: 66/110, 63/113 and 76/100, with the middle point
    // at 88.
    p.drawPath(closedPath({{66, 116}, {110, 116}, {113, 142}, {100, 136}, {88, 146}, {76, 136}, {63, 142}}));
    p.setPen(ink(1.6, look.trim));
    // The trim seam stops at y 112, just above the belt at the default y of 114.
    p.drawLine(QPointF(88, 58), QPointF(88, 112));
    paintBelt(p, QColor(110, 72, 40), look.trim);
    // leaf clasp
    p.setPen(ink(0.8));
    p.setBrush(QColor(150, 200, 90));
    p.drawEllipse(QPointF(88, 117), 2.4, 4);
    paintArms(p, look);
    // The ears are painted before paintHead so the head hides their roots. The reach is 10 here,
    // against 14 for the dark elf and 9 for the demon.
    fillBoth(p, leftEar(10), look.skin, 1.1);
    paintHead(p, look.skin);
    paintFace(p, QColor(40, 110, 60));
    // fringe
    p.setPen(ink(1.1));
    p.setBrush(QColor(236, 206, 116));
    QPainterPath fringe;
    fringe.moveTo(75.5, 30);
    fringe.cubicTo(72, 12, 104, 12, 100.5, 30);
    fringe.cubicTo(96, 22, 90, 20, 88, 19);
    fringe.cubicTo(84, 22, 80, 24, 75.5, 30);
    fringe.closeSubpath();
    p.drawPath(fringe);
}

void paintBarbarian(QPainter &p, const DollLook &look)
{
    paintLegs(p, look);
    // The torso is painted in skin colour, so the barbarian is bare-chested.
    paintTorso(p, look.skin);
    // muscles
    p.setPen(ink(1.0, look.skin.darker(150)));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(68, 64, 20, 16), 200 * 16, 140 * 16);
    p.drawArc(QRectF(88, 64, 20, 16), 200 * 16, 140 * 16);
    p.drawLine(QPointF(88, 82), QPointF(88, 110));
    for (const qreal y : {90.0, 99.0})
        p.drawLine(QPointF(80, y), QPointF(96, y));
    // strap across the chest
    p.setPen(ink(1.0));
    p.setBrush(QColor(104, 66, 36));
    // This quad runs from the left shoulder (64..72, 56..58) down to the right hip (104..110,
    // 112..118), so the strap crosses the chest diagonally.
    p.drawPolygon(QPolygonF({{64, 58}, {72, 56}, {110, 112}, {104, 118}}));
    // fur kilt
    p.setBrush(clothShade(QColor(156, 124, 88), 62, 114));
    // The kilt's zigzag hem alternates between y 140 and y 146..149. Its outer corners mirror
    // about 88: 65/111 and 62/114.
    p.drawPath(closedPath({{65, 112},
                           {111, 112},
                           {114, 146},
                           {108, 140},
                           {102, 148},
                           {96, 140},
                           {89, 149},
                           {82, 140},
                           {75, 148},
                           {69, 140},
                           {62, 146}}));
    paintBelt(p, look.trim, QColor(190, 190, 196), 110);
    paintArms(p, look);
    // leather bracers
    fillBoth(p, closedPath({{48.2, 108}, {59, 108.5}, {57.8, 121}, {47, 120.5}}), QColor(110, 70, 38), 1.0);
    paintHead(p, look.skin);
    paintFace(p, QColor(50, 40, 30), true);
    // beard
    p.setPen(ink(1.0));
    p.setBrush(QColor(112, 64, 30));
    QPainterPath beard;
    beard.moveTo(77, 34);
    beard.cubicTo(79, 42, 97, 42, 99, 34);
    beard.cubicTo(99, 44, 94, 50, 88, 51);
    beard.cubicTo(82, 50, 77, 44, 77, 34);
    beard.closeSubpath();
    p.drawPath(beard);
    // horned helmet
    QPainterPath horn;
    horn.moveTo(77, 24);
    horn.cubicTo(68, 22, 62, 14, 62, 3);
    horn.cubicTo(66, 10, 72, 14, 79, 16);
    horn.closeSubpath();
    fillBoth(p, horn, linear({62, 3}, {78, 22}, {{0.0, QColor(250, 244, 226)}, {1.0, QColor(196, 180, 150)}}), 1.1);
    p.setPen(ink(1.2));
    p.setBrush(metalGradient(QRectF(75, 12, 26, 16), QColor(150, 146, 140)));
    QPainterPath dome;
    dome.moveTo(75, 26);
    dome.cubicTo(75, 9, 101, 9, 101, 26);
    dome.closeSubpath();
    p.drawPath(dome);
    p.setBrush(QColor(120, 80, 40));
    p.drawRect(QRectF(74.5, 23, 27, 4));
}

void paintDarkElf(QPainter &p, const DollLook &look)
{
    // The dark elf's hair uses longHair(76), which reaches further down than the elf's 64.
    p.setPen(ink(1.2));
    p.setBrush(clothShade(QColor(236, 236, 246), 72, 104));
    p.drawPath(longHair(76));
    paintLegs(p, look);
    paintTorso(p, look.torso);
    // laced bodice and a crimson sash
    p.setPen(ink(1.0, look.trim));
    // Each of the five steps draws an X between x 84 and 92. Starting at y 66 with 8-unit steps,
    // the last one covers y 98 to 102.
    for (int i = 0; i < 5; ++i) {
        const qreal y = 66 + i * 8;
        p.drawLine(QPointF(84, y), QPointF(92, y + 4));
        p.drawLine(QPointF(92, y), QPointF(84, y + 4));
    }
    p.setPen(ink(1.0));
    p.setBrush(look.accent);
    // The sash is a band from y 110 to 118 with one tail hanging between x 90 and 100 down to
    // about y 140. It is not mirrored.
    p.drawPath(closedPath({{66, 110}, {110, 110}, {110, 118}, {96, 118}, {100, 140}, {93, 138}, {90, 118}, {66, 118}}));
    paintArms(p, look);
    // spiked shoulder guards
    fillBoth(p, closedPath({{54, 66}, {58, 54}, {62, 60}, {66, 50}, {70, 62}, {68, 68}, {56, 70}}),
             metalGradient(QRectF(54, 50, 16, 20), look.trim), 1.1);
    fillBoth(p, leftEar(14), look.skin, 1.1);
    paintHead(p, look.skin);
    paintFace(p, QColor(220, 30, 40), true);
    p.setPen(ink(1.1));
    p.setBrush(QColor(240, 240, 248));
    QPainterPath fringe;
    fringe.moveTo(75.5, 30);
    fringe.cubicTo(72, 12, 104, 12, 100.5, 30);
    fringe.cubicTo(98, 20, 92, 19, 88, 22);
    fringe.cubicTo(84, 19, 78, 20, 75.5, 30);
    fringe.closeSubpath();
    p.drawPath(fringe);
}

void paintDemon(QPainter &p, const DollLook &look)
{
    // bat wings
    QPainterPath wing;
    // The wing is the left one, reaching out to x 14. fillBoth paints the right wing, and the rib
    // loop below uses kMirror directly for the matching strokes.
    wing.moveTo(70, 64);
    wing.cubicTo(54, 40, 34, 30, 14, 34);
    wing.lineTo(22, 52);
    wing.quadTo(26, 56, 18, 68);
    wing.quadTo(30, 68, 34, 78);
    wing.quadTo(40, 76, 44, 90);
    wing.quadTo(56, 80, 68, 90);
    wing.closeSubpath();
    fillBoth(p, wing, linear({14, 34}, {68, 90}, {{0.0, QColor(150, 40, 36)}, {1.0, QColor(86, 18, 18)}}), 1.2);
    p.setPen(ink(1.0, QColor(50, 14, 12)));
    // Each rib runs from the shoulder out to one of the wing's vertices, (22, 52), (34, 78) and
    // (44, 90). kMirror.map then gives the same rib on the right wing.
    for (const QLineF &rib : {QLineF(68, 66, 22, 52), QLineF(68, 70, 34, 78), QLineF(68, 74, 44, 90)}) {
        p.drawLine(rib);
        p.drawLine(kMirror.map(rib));
    }
    // tail
    QPainterPath tail;
    // The tail is stroked twice, first with a 5-unit ink pen and then with a 3-unit skin-coloured
    // pen along the same curve, which leaves a dark outline around a skin-coloured tube. The curve
    // ends at (146, 176), inside the diamond tip drawn next.
    tail.moveTo(100, 130);
    tail.cubicTo(126, 150, 150, 150, 146, 176);
    p.setPen(ink(5.0));
    p.setBrush(Qt::NoBrush);
    p.drawPath(tail);
    p.setPen(ink(3.0, look.skin));
    p.drawPath(tail);
    p.setPen(ink(1.0));
    p.setBrush(look.skin);
    p.drawPolygon(QPolygonF({{146, 174}, {152, 184}, {146, 190}, {140, 184}}));

    // The wings and tail come first, so the body painted from here hides their roots.
    paintLegs(p, look);
    paintTorso(p, look.skin);
    // harness
    p.setPen(ink(1.0));
    // The two harness straps mirror each other about x 88 (66/110, 73/103, 72/104), crossing in an
    // X. The round boss is placed at their crossing point.
    p.setBrush(look.torso);
    p.drawPolygon(QPolygonF({{66, 60}, {73, 57}, {110, 108}, {104, 112}}));
    p.drawPolygon(QPolygonF({{110, 60}, {103, 57}, {66, 108}, {72, 112}}));
    p.setBrush(look.trim);
    p.drawEllipse(QPointF(88, 83.5), 5, 5);
    paintBelt(p, look.torso, look.trim);
    paintArms(p, look);
    fillBoth(p, leftEar(9), look.skin, 1.1);
    paintHead(p, look.skin);
    paintFace(p, QColor(255, 214, 40), true);
    // horns
    QPainterPath horn;
    // The horns go on last so they sit over the head and the hair line.
    horn.moveTo(79, 20);
    horn.cubicTo(70, 16, 66, 8, 70, 0.5);
    horn.cubicTo(72, 8, 78, 12, 84, 17);
    horn.closeSubpath();
    fillBoth(p, horn, linear({68, 0}, {84, 20}, {{0.0, QColor(230, 220, 200)}, {1.0, QColor(60, 44, 36)}}), 1.1);
}

// Each faction entry carries three things: the number that names the output file
// (kukla<number>.bmp), the painter to run, and the colours handed to it.
struct Faction {
    int number;
    void (*paint)(QPainter &, const DollLook &);
    DollLook look;
};

} // namespace

void writeDolls(const QString &dir)
{
    // steel is shared by the knight's torso and sleeves and, darkened, by its legs.
    const QColor steel(172, 178, 190);
    // Each look lists its colours in DollLook's field order: backTop, backBottom, skin, torso,
    // sleeves, legs, boots, trim and accent.
    const Faction factions[] = {
        // Knight
        {1,
         paintKnight,
         {QColor(214, 220, 230), QColor(168, 180, 200), QColor(236, 198, 166), steel, steel, steel.darker(112),
          QColor(112, 116, 128), QColor(232, 190, 72), QColor(40, 70, 164)}},
        // Necromancer
        {2,
         paintNecromancer,
         {QColor(208, 214, 204), QColor(150, 162, 150), QColor(206, 212, 196), QColor(56, 50, 66), QColor(56, 50, 66),
          QColor(40, 36, 46), QColor(34, 30, 38), QColor(120, 200, 120), QColor(92, 50, 112)}},
        // Mage
        {3,
         paintMage,
         {QColor(220, 214, 234), QColor(176, 166, 208), QColor(240, 204, 172), QColor(56, 86, 178), QColor(56, 86, 178),
          QColor(48, 60, 110), QColor(70, 50, 36), QColor(232, 196, 84), QColor(150, 40, 60)}},
        // Elf
        {4,
         paintElf,
         {QColor(216, 230, 204), QColor(166, 192, 150), QColor(242, 212, 182), QColor(62, 136, 66), QColor(92, 162, 82),
          QColor(122, 92, 60), QColor(96, 66, 40), QColor(196, 166, 84), QColor(62, 136, 66)}},
        // Barbarian
        {5,
         paintBarbarian,
         {QColor(230, 216, 194), QColor(192, 166, 136), QColor(206, 146, 104), QColor(206, 146, 104),
          QColor(206, 146, 104), QColor(118, 84, 56), QColor(150, 122, 92), QColor(92, 60, 34), QColor(170, 40, 30)}},
        // Dark elf
        {6,
         paintDarkElf,
         {QColor(210, 204, 220), QColor(150, 140, 172), QColor(162, 146, 188), QColor(74, 42, 90), QColor(58, 36, 74),
          QColor(46, 36, 58), QColor(30, 24, 36), QColor(196, 196, 214), QColor(172, 30, 52)}},
        // Demon
        {7,
         paintDemon,
         {QColor(230, 206, 196), QColor(192, 152, 140), QColor(178, 46, 36), QColor(60, 38, 36), QColor(178, 46, 36),
          QColor(56, 36, 32), QColor(40, 26, 22), QColor(234, 152, 40), QColor(234, 152, 40)}},
    };
    for (const Faction &faction : factions) {
        // int() truncates the qreal size, so the image is 176 × 205.
        QImage image(int(kDollWidth), int(kDollHeight), QImage::Format_RGB32);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        paintDollBackdrop(p, faction.look);
        faction.paint(p, faction.look);
        // The painter is ended before saving, so every stroke is in the image before saveBmp24
        // converts and writes it.
        p.end();
        // saveBmp24 reports any write or header failure through fail(). The loop then carries on
        // with the next faction.
        saveBmp24(image, QDir(dir).filePath(QStringLiteral("kukla%1.bmp").arg(faction.number)));
    }
}
