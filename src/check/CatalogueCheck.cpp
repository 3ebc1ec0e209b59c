// SPDX-License-Identifier: MIT
#include "check/CatalogueCheck.h"

#include "check/Checker.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace vocab;

namespace catalogue_check {

Findings Checker::run()
{
    open();
    // Up to about two findings a row in a catalogue made without pictures (a
    // missing picture, a name that begins another): room reserved once,
    // touched only as it fills.
    m_findings.found.reserve(2 * size_t(m_catalogue.ADOTable1.RecordCount() + m_catalogue.ADOTable2.RecordCount()));
    readItems();
    readSets();
    std::vector<std::optional<QString>> names(m_items.size());
    std::transform(m_items.begin(), m_items.end(), names.begin(), [](const ItemRow &i) { return i.name; });
    checkItemNames(names);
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
    return std::move(m_findings);
}

const QString &Found::tableName() const
{
    static const std::array<const QString *, 3> names{&kItemTable, &kSetTable, &kImages};
    return *names[table];
}

void Found::appendMessage(QString &out) const
{
    switch (wording) {
    case Wording::Given:
        out += text;
        return;
    case Wording::NameBegins:
        out += u"the name begins \""_s;
        out += text;
        out += u"\" (row "_s;
        out += QString::number(otherRow);
        out += u"); the lookup by name of \""_s;
        out += name;
        out += u"\" finds this row"_s;
        return;
    case Wording::NoItemPicture:
        out += u"no picture "_s;
        out += PictureStore::relativePath(name);
        out += u": the program cannot open it "_s;
        out += kWhenWorn;
        return;
    }
}

int Findings::count(Severity severity) const
{
    return int(std::count_if(found.begin(), found.end(), [&](const Found &f) { return f.severity == severity; }));
}

Finding Found::finding() const
{
    QString message;
    appendMessage(message);
    return {severity, tableName(), row, name, message};
}

namespace {

QString severityText(Severity severity)
{
    return severity == Severity::Error ? u"error"_s : u"warning"_s;
}

QString counted(int n, const QString &noun)
{
    return u"%1 %2%3"_s.arg(n).arg(noun, n == 1 ? QString() : u"s"_s);
}

// Lines gathered in blocks that the stream takes whole: it encodes each
// block once instead of growing its own buffer anew line by line.
class BlockWriter {
public:
    explicit BlockWriter(QTextStream &out) : m_out(out) { m_block.reserve(kBlock + 1024); }
    ~BlockWriter() { flush(); }
    BlockWriter(const BlockWriter &) = delete;
    BlockWriter &operator=(const BlockWriter &) = delete;

    void write(const Found &f)
    {
        m_block += severityText(f.severity);
        m_block += u' ';
        m_block += f.tableName();
        if (f.row > 0) {
            m_block += u" row "_s;
            m_block += QString::number(f.row);
        }
        if (!f.name.isEmpty() || f.row > 0) {
            m_block += u" \""_s;
            m_block += f.name;
            m_block += u'"';
        }
        m_block += u": "_s;
        f.appendMessage(m_block);
        m_block += u'\n';
        if (m_block.size() >= kBlock)
            flush();
    }
    void flush()
    {
        m_out << m_block;
        m_block.resize(0); // keeps the block's memory
    }

private:
    static constexpr qsizetype kBlock = qsizetype(32) * 1024;
    QTextStream &m_out;
    QString m_block;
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
    for (size_t i : findings.order)
        report.findings.push_back(findings.found[i].finding());
    return report;
}

int runCheckCommand(const QStringList &args, QTextStream &out, QTextStream &err)
{
    bool json = false;
    std::optional<QString> folder;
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
    const QDir dir(folder.value_or(u"."_s));
    Findings report;
    try {
        report = Checker(dir).run();
    } catch (const AppError &e) {
        err << u"fitting-catalogue check: cannot read %1: %2"_s.arg(QDir::toNativeSeparators(
                                                                        dir.filePath(u"BASE.dat"_s)),
                                                                    e.message())
            << '\n';
        if (json)
            out << jsonLine({{u"error"_s, e.message()}}) << '\n';
        return 2;
    }
    if (json) {
        for (size_t i : report.order)
            out << jsonLine(jsonFinding(report.found[i].finding())) << '\n';
    } else {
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
    return errors > 0 ? 1 : 0;
}

} // namespace catalogue_check
