// SPDX-License-Identifier: MIT
#include "ui/JpegBanner.h"

#include "catalogue/AppError.h"

#include <QFile>

#include <csetjmp>
#include <cstddef>
#include <cstdio> // jpeglib.h expects FILE and size_t to be declared

#include <jpeglib.h>

using namespace Qt::StringLiterals;

namespace jpegbanner {
namespace {

// libjpeg's default error handler prints and calls exit(); ours jumps back
// into the decoder with the message instead.
struct ErrorManager {
    jpeg_error_mgr pub; // first member: libjpeg hands back a pointer to it
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void failDecoding(j_common_ptr cinfo)
{
    auto *errors = reinterpret_cast<ErrorManager *>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, errors->message);
    std::longjmp(errors->jump, 1);
}

// A warning (level -1) means corrupt or truncated data, which libjpeg would
// otherwise paper over with grey; trace messages are dropped.
void onMessage(j_common_ptr cinfo, int level)
{
    if (level < 0)
        failDecoding(cinfo);
}

// All state the decoding touches lives here, owned by the caller, so a jump
// out of libjpeg skips no destructor and finds every field in memory.
struct Decoder {
    jpeg_decompress_struct cinfo{};
    ErrorManager errors{};
    const unsigned char *data = nullptr;
    unsigned long size = 0;
    QImage image;
    const char *refusal = nullptr; // our own reason to stop, when libjpeg had none
};

bool run(Decoder &d)
{
    d.cinfo.err = jpeg_std_error(&d.errors.pub);
    d.errors.pub.error_exit = failDecoding;
    d.errors.pub.emit_message = onMessage;
    if (setjmp(d.errors.jump)) {
        jpeg_destroy_decompress(&d.cinfo);
        return false;
    }
    jpeg_create_decompress(&d.cinfo);
    jpeg_mem_src(&d.cinfo, d.data, d.size);
    jpeg_read_header(&d.cinfo, TRUE);
    if (d.cinfo.image_width == 0 || d.cinfo.image_height == 0 || d.cinfo.image_width > JDIMENSION(kMaxSide)
        || d.cinfo.image_height > JDIMENSION(kMaxSide)) {
        d.refusal = "absurd picture size";
        jpeg_destroy_decompress(&d.cinfo);
        return false;
    }
    d.cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&d.cinfo);
    if (d.cinfo.output_components != 3) {
        d.refusal = "no RGB output";
        jpeg_destroy_decompress(&d.cinfo);
        return false;
    }
    d.image = QImage(int(d.cinfo.output_width), int(d.cinfo.output_height), QImage::Format_RGB888);
    if (d.image.isNull()) {
        d.refusal = "out of memory";
        jpeg_destroy_decompress(&d.cinfo);
        return false;
    }
    while (d.cinfo.output_scanline < d.cinfo.output_height) {
        JSAMPROW row = d.image.scanLine(int(d.cinfo.output_scanline));
        jpeg_read_scanlines(&d.cinfo, &row, 1);
    }
    jpeg_finish_decompress(&d.cinfo);
    jpeg_destroy_decompress(&d.cinfo);
    return true;
}

} // namespace

QImage decode(const QByteArray &bytes)
{
    Decoder d;
    d.data = reinterpret_cast<const unsigned char *>(bytes.constData());
    d.size = static_cast<unsigned long>(bytes.size());
    if (!run(d)) {
        const QString reason = d.refusal ? QString::fromLatin1(d.refusal) : QString::fromLocal8Bit(d.errors.message);
        throw AppError(u"JPEG image is not valid (%1)"_s.arg(reason));
    }
    return d.image;
}

QImage load(const QString &resource)
{
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(u"Cannot open file %1"_s.arg(resource));
    return decode(file.readAll());
}

} // namespace jpegbanner
