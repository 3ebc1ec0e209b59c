// SPDX-License-Identifier: MIT
#include "evaluation/OutfitCode.h"

#include "catalogue/WholeFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStringDecoder>

#include <algorithm>
#include <string_view>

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
    // The range test runs first and short-circuits, so int(d) only sees values within min..max;
    // the second test rejects fractions, e.g. 2.5 becomes int 2, which is unequal, so nullopt.
    if (!(d >= min && d <= max) || d != int(d))
        return std::nullopt;
    return int(d);
}

void checkVersion(const QJsonValue &version, QStringList &problems)
{
    // A missing or non-number version reads as -1 here and is reported as "(none)"; any other
    // number is reported as written.
    if (version.toDouble(-1) != kVersion)
        problems << QCoreApplication::translate("OutfitCode", "неизвестная версия образа %1")
                        .arg(version.isDouble() ? QString::number(version.toDouble()) : u"(none)"_s);
}

// The form encode() writes, {"faction":F,"slots":[…],"spinners":[…]} with no
// space and no escaped name, read without building a JSON document: the web
// server reads a code for every page. Nullopt for anything else, valid or
// not, which the JSON reader then reads and judges.
class CompactReader {
public:
    // Only a view is kept: the bytes must outlive the reader, which walks them forward once
    // through m_at.
    explicit CompactReader(std::string_view json) : m_json(json) {}

    std::optional<Outfit> outfit()
    {
        Outfit outfit;
        // The exact literal prefix must match, so other key order, spacing or a sign sends the
        // input to the JSON reader instead.
        const auto faction = take(R"({"faction":)") ? number(int(kFactions.size()) - 1) : std::nullopt;
        if (!faction || !take(R"(,"slots":[)"))
            return std::nullopt;
        outfit.faction = *faction;
        // The slot count is fixed by the array, so a list with fewer or more names fails at the
        // closing bracket or a comma.
        for (size_t slot = 0; slot < outfit.slots.size(); ++slot) {
            if ((slot > 0 && !take(",")) || !name(outfit.slots[slot]))
                return std::nullopt;
        }
        if (!take(R"(],"spinners":[)"))
            return std::nullopt;
        for (size_t i = 0; i < outfit.spinners.size(); ++i) {
            // Short-circuit: when the separating comma is missing, position is nullopt and no
            // number is read.
            const auto position = i > 0 && !take(",") ? std::nullopt : number(kSpinnerMax);
            if (!position)
                return std::nullopt;
            outfit.spinners[i] = *position;
        }
        // Trailing bytes after the closing brace fail the whole compact read.
        if (!take("]}") || m_at != m_json.size())
            return std::nullopt;
        return outfit;
    }

private:
    bool take(std::string_view expected)
    {
        // m_at never passes the size, so substr only shortens near the end and a truncated input
        // just fails the comparison.
        if (m_json.substr(m_at, expected.size()) != expected)
            return false;
        m_at += expected.size();
        return true;
    }

    // A whole number from 0 to max without a leading zero.
    std::optional<int> number(int max)
    {
        const size_t start = m_at;
        int value = 0;
        // At most four digits are read, which keeps value from overflowing; a fifth digit stays
        // unread and the next take fails, e.g. "12345" reads 1234 then meets "5".
        while (m_at < m_json.size() && m_at - start < 4 && m_json[m_at] >= '0' && m_json[m_at] <= '9')
            value = value * 10 + (m_json[m_at++] - '0');
        const size_t digits = m_at - start;
        // "0" passes, "07" fails for its leading zero, and a value above max fails, so an unknown
        // faction index never reaches the outfit.
        if (digits == 0 || (digits > 1 && m_json[start] == '0') || value > max)
            return std::nullopt;
        return value;
    }

    // null, or a name in quotes: not empty, no escape, no control character, valid UTF-8.
    bool name(QString &slot)
    {
        if (take("null"))
            return true; // the slot stays empty
        if (!take("\""))
            return false;
        // Escapes are rejected below, so the first quote found is the closing one; an empty name
        // "" fails here and is left to the JSON reader, which reports it.
        const size_t end = m_json.find('"', m_at);
        if (end == std::string_view::npos || end == m_at)
            return false;
        const std::string_view bytes = m_json.substr(m_at, end - m_at);
        // char may be signed, so bytes of multibyte UTF-8 sequences are negative and pass; only
        // ASCII control bytes and backslashes fail.
        if (std::any_of(bytes.begin(), bytes.end(), [](char c) { return c == '\\' || (c >= 0 && c < 0x20); }))
            return false;
        // The whole name is decoded in one stateless call, so hasError afterwards covers every
        // invalid or truncated sequence in it.
        QStringDecoder toUtf16(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        slot = toUtf16(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
        m_at = end + 1;
        return !toUtf16.hasError();
    }

    std::string_view m_json;
    size_t m_at = 0;
};

} // namespace

QJsonObject toJson(const Outfit &outfit)
{
    QJsonArray spinners;
    for (int position : outfit.spinners)
        spinners.append(position);
    QJsonArray slots;
    for (const QString &name : outfit.slots)
        slots.append(name == kEmptySlot ? QJsonValue() : QJsonValue(name));
    // QJsonObject keeps keys sorted, so the compact text comes out as faction, slots, spinners,
    // the order CompactReader expects.
    return {{u"faction"_s, outfit.faction}, {u"spinners"_s, spinners}, {u"slots"_s, slots}};
}

Outfit fromJson(const QJsonObject &object, QStringList &problems)
{
    Outfit outfit;
    const int lastFaction = int(kFactions.size()) - 1;
    // Each failure is appended to problems and the default kept, so one read reports every bad
    // field instead of stopping at the first.
    if (const auto faction = wholeNumberIn(object.value(u"faction"_s), 0, lastFaction))
        outfit.faction = *faction;
    else
        problems << QCoreApplication::translate("OutfitCode", "фракция должна быть целым числом от 0 до %1")
                        .arg(lastFaction);

    const QJsonArray spinners = object.value(u"spinners"_s).toArray();
    if (spinners.size() != kSpinnerCount)
        problems << QCoreApplication::translate("OutfitCode", "начальных параметров должно быть %1").arg(kSpinnerCount);
    // Extra entries beyond the expected count are ignored after the count problem; missing ones
    // keep their defaults.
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
    // Filled first so slots absent from a short array stay empty.
    outfit.slots.fill(kEmptySlot);
    for (int i = 0; i < std::min(int(slots.size()), kSlotCount); ++i) {
        // null is accepted silently; an empty text, a number or any other value is reported.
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
    // Compact output has no whitespace, the form CompactReader reads without a JSON parse.
    const QByteArray payload = QJsonDocument(toJson(outfit)).toJson(QJsonDocument::Compact);
    return QString::number(kVersion) + u'.'
        + QString::fromLatin1(payload.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

Outfit decode(const QString &code, QStringList &problems)
{
    // VERSION.PAYLOAD: one to six digits, a dot, base64url without padding.
    const QString trimmed = code.trimmed();
    // Without a dot, indexOf gives -1: digits become empty, so the code is reported corrupt, and
    // payload would be the whole text.
    const qsizetype dot = trimmed.indexOf(u'.');
    const QStringView digits = QStringView(trimmed).left(std::max<qsizetype>(dot, 0));
    const QStringView payload = QStringView(trimmed).mid(dot + 1);
    const auto isDigit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    const auto isBase64Url = [&](QChar c) {
        return isDigit(c) || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_' || c == u'-';
    };
    // At most six digits keep toInt within int range; both parts are checked by character set
    // before any decoding.
    if (digits.isEmpty() || digits.size() > 6 || !std::all_of(digits.begin(), digits.end(), isDigit)
        || payload.isEmpty() || !std::all_of(payload.begin(), payload.end(), isBase64Url)) {
        problems << QCoreApplication::translate("OutfitCode", "код образа повреждён");
        return {};
    }
    // Wrapped as a JSON value so codes and files share checkVersion.
    const QJsonValue version(digits.toInt());
    checkVersion(version, problems);
    // Any entry already in problems, including ones the caller put there, stops decoding here.
    if (!problems.isEmpty())
        return {};
    // With AbortOnBase64DecodingErrors the result converts to false on malformed input instead of
    // yielding partial bytes.
    const auto bytes = QByteArray::fromBase64Encoding(payload.toLatin1(),
                                                      QByteArray::Base64UrlEncoding
                                                          | QByteArray::AbortOnBase64DecodingErrors);
    if (bytes) {
        const std::string_view json(bytes.decoded.constData(), size_t(bytes.decoded.size()));
        // The fast path runs first; when it yields nullopt, the same bytes go through the full
        // JSON parse.
        if (std::optional<Outfit> compact = CompactReader(json).outfit())
            return *compact;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(*bytes, &error);
    // A failed decoding, a parse error and a non-object document all give the same corruption
    // message.
    if (!bytes || error.error != QJsonParseError::NoError || !document.isObject()) {
        problems << QCoreApplication::translate("OutfitCode", "код образа повреждён");
        return {};
    }
    // fromJson judges fields of any valid object, including forms CompactReader refuses, such as
    // added spaces or escaped names.
    return fromJson(document.object(), problems);
}

void writeFile(const QString &path, const Outfit &outfit)
{
    QJsonObject object = toJson(outfit);
    // The file also carries the version, the faction's name and the code; readFile uses only the
    // version, and fromJson only faction, spinners and slots.
    object.insert(u"version"_s, kVersion);
    object.insert(u"factionName"_s, kFactions[size_t(outfit.faction)]);
    object.insert(u"code"_s, encode(outfit));
    wholefile::write(path, QJsonDocument(object).toJson());
}

Outfit readFile(const QString &path, QStringList &problems)
{
    QFile file(path);
    // openRegular returns an empty reason on success.
    if (const QString reason = wholefile::openRegular(file); !reason.isEmpty()) {
        problems << QCoreApplication::translate("OutfitCode", "не удаётся открыть %1: %2").arg(path, reason);
        return {};
    }
    QJsonParseError error;
    // Reading at most one byte past the limit bounds memory; the size test then rejects any larger
    // file.
    const QJsonDocument document = QJsonDocument::fromJson(file.read(kMaxFileBytes + 1), &error);
    if (file.size() > kMaxFileBytes || error.error != QJsonParseError::NoError || !document.isObject()) {
        problems << QCoreApplication::translate("OutfitCode", "%1 не файл образа или повреждён").arg(path);
        return {};
    }
    // The version is checked before the fields, so a file of unknown version gives a default
    // outfit and only that problem.
    checkVersion(document.object().value(u"version"_s), problems);
    if (!problems.isEmpty())
        return {};
    return fromJson(document.object(), problems);
}

} // namespace outfitcode
