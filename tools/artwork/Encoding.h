// SPDX-License-Identifier: MIT
#pragma once

// Every file the generator writes goes through here. Each function reports a
// failure through fail() and returns false.

#include <QImage>
#include <QString>

bool makeDir(const QString &dir);
// 24-bit uncompressed BMP.
bool saveBmp24(const QImage &image, const QString &path);
// 8-bit palette BMP whose colour `key` keeps an entry of its own, so the
// bottom-left pixel still names the transparent colour.
bool saveIconBmp(const QImage &image, QRgb key, const QString &path);
// Baseline JFIF JPEG.
bool saveJpeg(const QImage &image, const QString &path, int quality);
bool savePng(const QImage &image, const QString &path);
bool saveText(const QString &text, const QString &path);
