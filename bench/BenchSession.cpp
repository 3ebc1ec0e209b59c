// SPDX-License-Identifier: MIT
#include "BenchSession.h"

#include <QFile>

#include <map>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace bench {

// Open errors are collected through the callback and joined into one exception; the worn items are
// then put on in slot order 0-8.
std::unique_ptr<OutfitSession> openSession(const GeneratedCatalogue &catalogue)
{
    auto session = std::make_unique<OutfitSession>(catalogue.dir);
    QStringList errors;
    session->catalogue().open(catalogue.dir, [&](const QString &message) { errors << message; });
    if (!errors.isEmpty())
        throw std::runtime_error("catalogue did not open: " + errors.join(u"; "_s).toStdString());
    for (size_t slot = 0; slot < catalogue.worn.size(); ++slot)
        session->putOn(int(slot), catalogue.worn[slot]);
    return session;
}

OutfitSession &sharedSession(int items)
{
    // operator[] inserts an empty entry, so a size is opened and recalculated on its first call,
    // and again later if that opening threw.
    static std::map<int, std::unique_ptr<OutfitSession>> sessions;
    auto &s = sessions[items];
    if (!s) {
        s = openSession(catalogue(items));
        s->RecalcOutfit();
    }
    return *s;
}

QStringList pictureFiles(const GeneratedCatalogue &catalogue, const QStringList &names)
{
    QStringList files;
    for (const QString &name : names)
        files << catalogue.dir.absoluteFilePath(u"images/"_s + name + u".bmp"_s);
    return files;
}

QImage readAndDecode(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot open " + file.toStdString());
    // Decoding the bytes already read keeps both the file read and the decode inside the measured
    // work.
    const QImage image = QImage::fromData(f.readAll(), "BMP");
    if (image.isNull())
        throw std::runtime_error("cannot decode " + file.toStdString());
    return image;
}

} // namespace bench
