// SPDX-License-Identifier: MIT
// What the fuzz targets share: a scratch folder, small pictures, a small
// catalogue, and a stop with a message when a property does not hold.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace fuzz {

// The Qt application object some image code expects; made once.
void ensureApplication();

// A folder that lives as long as the process, with an "images/" folder.
QDir scratchFolder();

// A 2 x 2 bitmap file.
QByteArray tinyBitmap();

void writeFile(const QString &path, const QByteArray &bytes);

// The empty-slot picture and the seven doll pictures in DIR/images.
void writeStandardPictures(const QDir &dir);

// DIR/BASE.dat with a few items and sets, and their pictures.
void writeSmallCatalogue(const QDir &dir);

// Whether a name can be a picture file's stem inside "images/".
bool plainFileStem(const QString &name);

// Stops the run (a finding) when a property does not hold.
void require(bool condition, const char *what);

// Reads fixed-size values from the front of the input, zeros when it is used up.
class Input {
public:
    Input(const std::uint8_t *data, std::size_t size) : m_data(data), m_size(size) {}
    std::uint8_t byte();
    std::uint32_t u32();
    std::uint64_t u64();
    QByteArray rest();

private:
    const std::uint8_t *m_data;
    std::size_t m_size;
};

} // namespace fuzz
