// SPDX-License-Identifier: MIT
#pragma once

#include "evaluation/Vocabulary.h"

#include <QImage>

// The built-in icons and the transparency of pictures, as the windows and the
// web pages both draw them; no widgets.
namespace pictures {

// A built-in 24 x 24 icon with its bottom-left colour made transparent.
QImage icon(vocab::Icon which);
// The picture with every pixel of its bottom-left pixel's colour transparent.
QImage withBottomLeftTransparent(const QImage &image);

} // namespace pictures
