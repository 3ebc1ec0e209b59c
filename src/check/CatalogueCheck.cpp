// SPDX-License-Identifier: MIT
#include "check/CatalogueCheck.h"

#include "check/Checker.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <array>
#include <charconv>
#include <string>

using namespace Qt::StringLiterals;
using namespace vocab;

namespace cataloguecheck {

Findings Checker::run()
{
    // Raises AppError when the catalogue cannot be opened, so there are then no findings at all.
    open();
    // Up to about two findings a row in a catalogue made without pictures (a
    // missing picture, a name that begins another): room reserved once,
    // touched only as it fills.
    m_findings.found.reserve(2 * size_t(m_catalogue.ADOTable1.RecordCount() + m_catalogue.ADOTable2.RecordCount()));
    // Items and sets come first: they fill m_items, m_sets and m_setRows, which every later check
    // reads.
    readItems();
    readSets();
    std::vector<std::optional<QString>> names(m_items.size());
    std::transform(m_items.begin(), m_items.end(), names.begin(), [](const ItemRow &i) { return i.name; });
    checkItemNames(names);
    // The same vector is refilled with the set names, reusing its memory.
    names.resize(m_sets.size());
    std::transform(m_sets.begin(), m_sets.end(), names.begin(), [](const SetRow &s) { return s.name; });
    checkSetNames(names);
    checkEmptySlotRow();
    checkKinds();
    checkPieces();
    checkSetRowsAdjacent();
    checkTiers();
    checkPictures();

    // By table and row, in the order found among equals: sorted as keys, the findings left in place.
    const std::vector<Found> &found = m_findings.found;
    std::vector<std::pair<quint64, size_t>> keys(found.size());
    for (size_t i = 0; i < found.size(); ++i)
        keys[i] = {quint64(found[i].table) << 32 | quint32(found[i].row), i};
    std::sort(keys.begin(), keys.end());
    m_findings.order.resize(found.size());
    std::transform(keys.begin(), keys.end(), m_findings.order.begin(), [](const auto &key) { return key.second; });
    // The findings are moved out, leaving the checker's own empty.
    return std::move(m_findings);
}

const QString &Found::tableName() const
{
    static const std::array<const QString *, 3> names{&kItemTable, &kSetTable, &kImages};
    // Indexed 0, 1, 2 the way Checker::add maps the table names.
    return *names[table];
}

int Findings::count(Severity severity) const
{
    return int(std::count_if(found.begin(), found.end(), [&](const Found &f) { return f.severity == severity; }));
}

namespace {

QString severityText(Severity severity)
{
    return severity == Severity::Error ? u"error"_s : u"warning"_s;
}

QString counted(int n, const QString &noun)
{
    // Example: 1 and "error" give "1 error"; 0 and "warning" give "0 warnings".
    return u"%1 %2%3"_s.arg(n).arg(noun, n == 1 ? QString() : u"s"_s);
}

// Text formed as UTF-8 directly, byte for byte as QString::toUtf8() forms it:
// the lines of a large catalogue's findings are never held as UTF-16.
class Utf8Text {
public:
    Utf8Text &operator+=(QStringView text)
    {
        const size_t start = m_bytes.size();
        // Grown to the worst case first, written through a raw pointer, then shrunk to what was
        // used.
        m_bytes.resize(start + 3 * size_t(text.size())); // at most three bytes a UTF-16 unit
        char *out = m_bytes.data() + start;
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            if (u < 0x80) {
                *out++ = char(u);
            } else if (u < 0x800) {
                *out++ = char(0xc0 | u >> 6);
                *out++ = char(0x80 | (u & 0x3f));
            } else if (c.isSurrogate()) { // pairs (and strays) as Qt encodes them
                // On any surrogate the bytes written for this text are dropped and Qt's own
                // encoding of the whole text is appended, so pairs and strays come out exactly as
                // toUtf8 gives them.
                m_bytes.resize(start);
                const QByteArray encoded = text.toUtf8();
                m_bytes.append(encoded.constData(), size_t(encoded.size()));
                return *this;
            } else {
                *out++ = char(0xe0 | u >> 12);
                *out++ = char(0x80 | (u >> 6 & 0x3f));
                *out++ = char(0x80 | (u & 0x3f));
            }
        }
        m_bytes.resize(size_t(out - m_bytes.data()));
        return *this;
    }
    Utf8Text &operator+=(QLatin1StringView ascii)
    {
        m_bytes.append(ascii.data(), size_t(ascii.size()));
        return *this;
    }
    Utf8Text &operator+=(char ascii)
    {
        m_bytes += ascii;
        return *this;
    }
    void appendNumber(int n)
    {
        // Sixteen characters hold any int, the longest being "-2147483648".
        std::array<char, 16> digits{};
        const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), n).ptr;
        m_bytes.append(digits.data(), end);
    }
    std::string &bytes() { return m_bytes; }

private:
    std::string m_bytes;
};

void appendNumber(QString &out, int n)
{
    out += QString::number(n);
}

void appendNumber(Utf8Text &out, int n)
{
    out.appendNumber(n);
}

// The message of a finding, appended to a QString or to UTF-8 text.
template<typename Text> void appendMessage(Text &out, const Found &f)
{
    switch (f.wording) {
    case Wording::Given:
        out += f.text;
        return;
    // Example: name "Ring", text "Ring of Fire", otherRow 7 give: the name begins "Ring of Fire"
    // (row 7); the lookup by name of "Ring" finds this row.
    case Wording::NameBegins:
        out += "the name begins \""_L1;
        out += f.text;
        out += "\" (row "_L1;
        appendNumber(out, f.otherRow);
        out += "); the lookup by name of \""_L1;
        out += f.name;
        out += "\" finds this row"_L1;
        return;
    case Wording::NoItemPicture:
        out += "no picture "_L1;
        out += PictureStore::relativePath(f.name);
        out += ": the program cannot open it "_L1;
        out += kWhenWorn;
        return;
    }
}

// The lines of the findings formed as UTF-8 in blocks, each written to the
// stream's device whole; a stream of another encoding, or of a text in
// memory, takes each block as text.
class BlockWriter {
public:
    // The extra 1024 bytes let the line that crosses the block size fit, usually without
    // reallocating.
    explicit BlockWriter(QTextStream &out) : m_out(out) { m_block.bytes().reserve(size_t(kBlock) + 1024); }
    // Writes the last, partly filled block.
    ~BlockWriter() { flush(); }
    BlockWriter(const BlockWriter &) = delete;
    BlockWriter &operator=(const BlockWriter &) = delete;

    void write(const Found &f)
    {
        m_block += f.severity == Severity::Error ? "error "_L1 : "warning "_L1;
        m_block += f.tableName();
        // Row 0, a finding about the table or a picture of its own, omits the row.
        if (f.row > 0) {
            m_block += " row "_L1;
            m_block.appendNumber(f.row);
        }
        // A row with an empty name still shows "" after its number.
        if (!f.name.isEmpty() || f.row > 0) {
            m_block += " \""_L1;
            m_block += f.name;
            m_block += '"';
        }
        m_block += ": "_L1;
        appendMessage(m_block, f);
        m_block += '\n';
        // A block is flushed only after whole lines, so no line is split between two writes.
        if (m_block.bytes().size() >= size_t(kBlock))
            flush();
    }
    void flush()
    {
        std::string &bytes = m_block.bytes();
        QIODevice *device = m_out.device();
        // Only a UTF-8 stream without a byte order mark turns the text into these same bytes, so
        // the block can skip the stream. Flushing the stream first sends out what it already
        // buffers, keeping the lines in order.
        if (device && m_out.encoding() == QStringConverter::Utf8 && !m_out.generateByteOrderMark()) {
            m_out.flush();
            device->write(bytes.data(), qint64(bytes.size()));
        } else {
            m_out << QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
        }
        bytes.clear(); // keeps the block's memory
    }

private:
    static constexpr qsizetype kBlock = qsizetype(32) * 1024;
    QTextStream &m_out;
    Utf8Text m_block;
};

QString jsonLine(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QJsonObject jsonFinding(const Finding &f)
{
    return {{u"severity"_s, severityText(f.severity)},
            {u"table"_s, f.table},
            {u"row"_s, f.row > 0 ? QJsonValue(f.row) : QJsonValue()},
            {u"name"_s, f.name},
            {u"message"_s, f.message}};
}

} // namespace

Finding Found::finding() const
{
    QString message;
    // The message is put together here, as QString, only when a Finding is asked for.
    appendMessage(message, *this);
    return {severity, tableName(), row, name, message};
}

int Report::count(Severity severity) const
{
    return int(
        std::count_if(findings.begin(), findings.end(), [&](const Finding &f) { return f.severity == severity; }));
}

Report checkCatalogue(const QDir &dir)
{
    const Findings findings = Checker(dir).run();
    Report report;
    report.items = findings.items;
    report.setRows = findings.setRows;
    report.findings.reserve(findings.found.size());
    // Findings come out sorted by table, then row, then the order found.
    for (size_t i : findings.order)
        report.findings.push_back(findings.found[i].finding());
    return report;
}

int runCheckCommand(const QStringList &args, QTextStream &out, QTextStream &err)
{
    bool json = false;
    std::optional<QString> folder;
    // "--json" may stand anywhere; a second folder or any other argument beginning with '-' is a
    // usage error, status 2.
    for (const QString &arg : args) {
        if (arg == u"--json"_s) {
            json = true;
        } else if (arg.startsWith(u'-') || folder) {
            err << "usage: fitting-catalogue check [DIR] [--json]\n";
            return 2;
        } else {
            folder = arg;
        }
    }
    // Without a folder argument the current folder is checked.
    const QDir dir(folder.value_or(u"."_s));
    Findings report;
    try {
        report = Checker(dir).run();
    } catch (const AppError &e) {
        err << u"fitting-catalogue check: cannot read %1: %2"_s.arg(QDir::toNativeSeparators(
                                                                        dir.filePath(u"BASE.dat"_s)),
                                                                    e.message())
            << '\n';
        // JSON mode also writes the error as a line on `out`, so a reader of that stream gets a
        // result too.
        if (json)
            out << jsonLine({{u"error"_s, e.message()}}) << '\n';
        return 2;
    }
    if (json) {
        for (size_t i : report.order)
            out << jsonLine(jsonFinding(report.found[i].finding())) << '\n';
    } else {
        // The writer's destructor flushes its last block at the end of this branch, before the
        // summary line is written to the same stream.
        BlockWriter writer(out);
        for (size_t i : report.order)
            writer.write(report.found[i]);
    }
    const int errors = report.count(Severity::Error);
    const int warnings = report.count(Severity::Warning);
    if (json)
        out << jsonLine({{u"summary"_s,
                          QJsonObject{{u"errors"_s, errors},
                                      {u"warnings"_s, warnings},
                                      {u"items"_s, report.items},
                                      {u"setRows"_s, report.setRows}}}})
            << '\n';
    else
        out << u"%1, %2 in %3 items and %4 set rows"_s.arg(counted(errors, u"error"_s), counted(warnings, u"warning"_s))
                   .arg(report.items)
                   .arg(report.setRows)
            << '\n';
    out.flush();
    // Warnings alone still give status 0.
    return errors > 0 ? 1 : 0;
}

} // namespace cataloguecheck
