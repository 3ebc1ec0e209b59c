// SPDX-License-Identifier: MIT
#include "check/CatalogueCheck.h"

#include "check/Checker.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace vocab;

namespace cataloguecheck {

Report Checker::run()
{
    open();
    // About one finding a row in a catalogue made without pictures: grown once, not step by step.
    m_report.findings.reserve(size_t(m_catalogue.ADOTable1.RecordCount() + m_catalogue.ADOTable2.RecordCount()));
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

    // By table and row, in the order found among equals; sorted as keys, then moved once.
    std::vector<std::pair<quint64, size_t>> order;
    order.reserve(m_report.findings.size());
    for (size_t i = 0; i < m_report.findings.size(); ++i) {
        const Finding &f = m_report.findings[i];
        const quint64 table = f.table == kItemTable ? 0 : f.table == kSetTable ? 1 : 2;
        order.push_back({table << 32 | quint32(f.row), i});
    }
    std::sort(order.begin(), order.end());
    std::vector<Finding> sorted;
    sorted.reserve(order.size());
    for (const auto &[key, i] : order)
        sorted.push_back(std::move(m_report.findings[i]));
    m_report.findings = std::move(sorted);
    return std::move(m_report);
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

    void write(const Finding &f)
    {
        m_block += severityText(f.severity);
        m_block += u' ';
        m_block += f.table;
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
        m_block += f.message;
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
    return Checker(dir).run();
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
    Report report;
    try {
        report = checkCatalogue(dir);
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
        for (const Finding &f : report.findings)
            out << jsonLine(jsonFinding(f)) << '\n';
    } else {
        BlockWriter writer(out);
        for (const Finding &f : report.findings)
            writer.write(f);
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

} // namespace cataloguecheck
