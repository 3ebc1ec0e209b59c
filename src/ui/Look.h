// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QString>

class PictureBox;
class QLabel;
class QWidget;

// Fonts, colours and built-in pictures shared by the four windows.
namespace Look {

// "MS Sans Serif" at the given pixel height, with its usual stand-ins.
QFont sansSerif(int pixelHeight, bool bold = false);
// "Arial" bold 16 px: the value labels.
QFont valueFont();
QColor infoBackground(); // tooltip background
QColor buttonFace();
void setBackground(QWidget *w, const QColor &colour);
// Group boxes of the window drawn the classic way: a thin etched frame whose
// top line runs through the middle of the caption, so that contents placed
// from the box's top edge sit inside the frame.
void useClassicGroupBoxes(QWidget *window);

enum class Icon { Attack, Defence, SpellPower, Knowledge, Initiative, Morale, Luck,
                  Gold, Wood, Ore, Mercury, Sulfur, Crystals, Gems };
// A built-in 24 x 24 icon with its bottom-left colour made transparent.
QImage icon(Icon which);
// The picture with every pixel of its bottom-left pixel's colour transparent.
QImage withBottomLeftTransparent(const QImage &image);

// Names, sets the font of, places and sizes a label made elsewhere.
QLabel *placeLabel(QLabel *label, const QString &name, QPoint position, const QFont &font);
// A label sized to its caption at a position.
QLabel *addLabel(QWidget *parent, const QString &name, const QString &caption, QPoint position, const QFont &font);
// A built-in icon sized to its picture at a position.
PictureBox *addIcon(QWidget *parent, const QString &name, QPoint position, Icon which);
void centreOnDesktop(QWidget *window);

} // namespace Look
