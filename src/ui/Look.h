// SPDX-License-Identifier: MIT
#pragma once

#include "evaluation/OutfitComparison.h"
#include "evaluation/Vocabulary.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>

#include <optional>

class PictureBox;
class QGroupBox;
class QLabel;
class QWidget;

// Fonts, colours and built-in pictures shared by the four windows.
namespace look {

// "MS Sans Serif" at the given pixel height, with its usual stand-ins.
QFont sansSerif(int pixelHeight, bool bold = false);
// "Arial" bold 16 px: the value labels.
QFont valueFont();
QColor infoBackground(); // tooltip background
QColor buttonFace();
// A change for the better and for the worse, in every window that compares.
QColor betterColour();
QColor worseColour();
// The colour of a change judged so; none when it is the same.
std::optional<QColor> verdictColour(comparison::Verdict verdict);
void setBackground(QWidget *w, const QColor &colour);
// A group box drawn the classic way: a thin frame whose top line runs
// through the middle of the caption, so that contents placed from the box's
// top edge sit inside the frame. Drawn by hand, not by a style sheet, so the
// window's font and palette reach it and everything inside it.
QGroupBox *addClassicGroupBox(QWidget *parent, const QString &name, const QString &caption, QRect geometry);

using Icon = vocab::Icon;
// What an icon stands for: the parameter or the resource, in the interface language.
QString iconName(Icon which);

// Names, sets the font of, places and sizes a label made elsewhere.
QLabel *placeLabel(QLabel *label, const QString &name, QPoint position, const QFont &font);
// A label sized to its caption at a position.
QLabel *addLabel(QWidget *parent, const QString &name, const QString &caption, QPoint position, const QFont &font);
// A built-in icon sized to its picture at a position, its name as tooltip.
PictureBox *addIcon(QWidget *parent, const QString &name, QPoint position, Icon which);
// Whether a word-wrapped label's text needs more room than the label has.
bool isCut(const QLabel *label);
void centreOnDesktop(QWidget *window);

} // namespace look
