// SPDX-License-Identifier: MIT
#include "evaluation/OutfitCode.h"

#include "catalogue/WholeFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace vocab;

namespace outfitcode {

namespace {

// Files are small; anything bigger is no outfit file.
constexpr qint64 kMaxFileBytes = qint64(64) * 1024;

// A whole number of the JSON value within min..max, or nullopt.
std::optional<int> wholeNumberIn(const QJsonValue &v, int min, int max)
{
    if (!v.isDouble())
        return std::nullopt;
    const double d = v.toDouble();
    if (!(d >= min && d <= max) || d != int(d))
        return std::nullopt;
    return int(d);
}

void checkVersion(const QJsonValue &version, QStringList &problems)
{
    if (version.toDouble(-1) != kVersion)
        problems << QCoreApplication::translate("OutfitCode", "неизвестная версия образа %1")
                        .arg(version.isDouble() ? QString::number(version.toDouble()) : u"(none)"_s);
}

} // namespace

QJsonObject toJson(const Outfit &outfit)
{
    QJsonArray spinners;
    for (int position : outfit.spinners)
        spinners.append(position);
    QJsonArray slots;
    for (const QString &name : outfit.slots)
        slots.append(name == kEmptySlot ? QJsonValue() : QJsonValue(name));
    return {{u"faction"_s, outfit.faction}, {u"spinners"_s, spinners}, {u"slots"_s, slots}};
}

Outfit fromJson(const QJsonObject &object, QStringList &problems)
{
    Outfit outfit;
    const int lastFaction = int(kFactions.size()) - 1;
    if (const auto faction = wholeNumberIn(object.value(u"faction"_s), 0, lastFaction))
        outfit.faction = *faction;
    else
        problems << QCoreApplication::translate("OutfitCode", "фракция должна быть целым числом от 0 до %1")
                        .arg(lastFaction);

    const QJsonArray spinners = object.value(u"spinners"_s).toArray();
    if (spinners.size() != kSpinnerCount)
        problems << QCoreApplication::translate("OutfitCode", "начальных параметров должно быть %1").arg(kSpinnerCount);
    for (int i = 0; i < std::min(int(spinners.size()), kSpinnerCount); ++i) {
        if (const auto position = wholeNumberIn(spinners[i], 0, kSpinnerMax))
            outfit.spinners[size_t(i)] = *position;
        else
            problems << QCoreApplication::translate("OutfitCode",
                                                    "начальный параметр %1 должен быть целым числом от 0 до %2")
                            .arg(i + 1)
                            .arg(kSpinnerMax);
    }

    const QJsonArray slots = object.value(u"slots"_s).toArray();
    if (slots.size() != kSlotCount)
        problems << QCoreApplication::translate("OutfitCode", "слотов должно быть %1").arg(kSlotCount);
    outfit.slots.fill(kEmptySlot);
    for (int i = 0; i < std::min(int(slots.size()), kSlotCount); ++i) {
        if (slots[i].isString() && !slots[i].toString().isEmpty())
            outfit.slots[size_t(i)] = slots[i].toString();
        else if (!slots[i].isNull())
            problems
                << QCoreApplication::translate("OutfitCode", "в слоте %1 должно быть название вещи или null").arg(i);
    }
    return outfit;
}

QString encode(const Outfit &outfit)
{
    const QByteArray payload = QJsonDocument(toJson(outfit)).toJson(QJsonDocument::Compact);
    return QString::number(kVersion) + u'.'
        + QString::fromLatin1(payload.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

Outfit decode(const QString &code, QStringList &problems)
{
    // VERSION.PAYLOAD: one to six digits, a dot, base64url without padding.
    const QString trimmed = code.trimmed();
    const qsizetype dot = trimmed.indexOf(u'.');
    const QStringView digits = QStringView(trimmed).left(std::max<qsizetype>(dot, 0));
    const QStringView payload = QStringView(trimmed).mid(dot + 1);
    const auto isDigit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    const auto isBase64Url = [&](QChar c) {
        return isDigit(c) || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_' || c == u'-';
    };
    if (digits.isEmpty() || digits.size() > 6 || !std::all_of(digits.begin(), digits.end(), isDigit)
        || payload.isEmpty() || !std::all_of(payload.begin(), payload.end(), isBase64Url)) {
        problems << QCoreApplication::translate("OutfitCode", "код образа повреждён");
        return {};
    }
    const QJsonValue version(digits.toInt());
    checkVersion(version, problems);
    if (!problems.isEmpty())
        return {};
    const auto bytes = QByteArray::fromBase64Encoding(payload.toLatin1(),
                                                      QByteArray::Base64UrlEncoding
                                                          | QByteArray::AbortOnBase64DecodingErrors);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(*bytes, &error);
    if (!bytes || error.error != QJsonParseError::NoError || !document.isObject()) {
        problems << QCoreApplication::translate("OutfitCode", "код образа повреждён");
        return {};
    }
    return fromJson(document.object(), problems);
}

void writeFile(const QString &path, const Outfit &outfit)
{
    QJsonObject object = toJson(outfit);
    object.insert(u"version"_s, kVersion);
    object.insert(u"factionName"_s, kFactions[size_t(outfit.faction)]);
    object.insert(u"code"_s, encode(outfit));
    wholefile::write(path, QJsonDocument(object).toJson());
}

Outfit readFile(const QString &path, QStringList &problems)
{
    QFile file(path);
    if (const QString reason = wholefile::openRegular(file); !reason.isEmpty()) {
        problems << QCoreApplication::translate("OutfitCode", "не удаётся открыть %1: %2").arg(path, reason);
        return {};
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.read(kMaxFileBytes + 1), &error);
    if (file.size() > kMaxFileBytes || error.error != QJsonParseError::NoError || !document.isObject()) {
        problems << QCoreApplication::translate("OutfitCode", "%1 не файл образа или повреждён").arg(path);
        return {};
    }
    checkVersion(document.object().value(u"version"_s), problems);
    if (!problems.isEmpty())
        return {};
    return fromJson(document.object(), problems);
}

} // namespace outfitcode
