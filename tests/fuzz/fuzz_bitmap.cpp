// SPDX-License-Identifier: MIT
// Arbitrary bytes decoded as a picture file: a valid picture within the size
// limits, or none; every pixel of a picture is read.
#include "FuzzSupport.h"
#include "catalogue/PictureStore.h"

#include <QImage>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::ensureApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QImage image = PictureStore::decodeBitmap(bytes);
    if (image.isNull())
        return 0;
    fuzz::require(bytes.startsWith("BM"), "a picture from bytes that are no bitmap file");
    fuzz::require(image.width() > 0 && image.height() > 0, "an empty picture");
    fuzz::require(image.width() <= 16384 && image.height() <= 16384, "a side over the limit");
    fuzz::require(qint64(image.width()) * image.height() <= 4096LL * 4096LL, "more pixels than the limit");
    const uchar *bits = image.constBits();
    unsigned sum = 0;
    for (qsizetype i = 0; i < image.sizeInBytes(); ++i)
        sum += bits[i];
    volatile unsigned sink = sum;
    (void)sink;
    return 0;
}
