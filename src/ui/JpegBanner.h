// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// The About window's banner: a baseline JPEG built into the program,
// decoded with libjpeg.
namespace jpegbanner {

// Pictures larger than this on either side are refused before decoding.
inline constexpr int kMaxSide = 4096;

// Decodes JPEG bytes into an RGB picture. Corrupt, truncated or absurdly
// large data raises AppError; libjpeg is never allowed to end the process.
QImage decode(const QByteArray &bytes);

// Reads and decodes the built-in banner.
QImage load(const QString &resource = QStringLiteral(":/banner.jpg"));

} // namespace jpegbanner
