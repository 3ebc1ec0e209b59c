// SPDX-License-Identifier: MIT
#include "Dataset.h"

#include "AppError.h"

#include <sqlite3.h>

#include <algorithm>
#include <limits>
#include <numeric>

namespace {

QString folded(const QString &s) { return s.toCaseFolded(); }

std::string foldedUtf8(const QString &s)
{
    const QByteArray bytes = folded(s).toUtf8();
    return std::string(bytes.constData(), size_t(bytes.size()));
}

class Statement {
public:
    Statement(sqlite3 *db, const QString &sql)
    {
        const QByteArray utf8 = sql.toUtf8();
        if (sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &m_stmt, nullptr) != SQLITE_OK)
            throw AppError(QString::fromUtf8(sqlite3_errmsg(db)));
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
    sqlite3_stmt *get() const { return m_stmt; }

private:
    sqlite3_stmt *m_stmt = nullptr;
};

QString quotedIdentifier(const QString &name)
{
    QString q = name;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

} // namespace

void Dataset::open(sqlite3 *db, const QString &table)
{
    close();
    if (!db)
        throw AppError(QStringLiteral("%1: no connection").arg(m_name));
    Statement stmt(db, QStringLiteral("SELECT * FROM %1").arg(quotedIdentifier(table)));
    sqlite3_stmt *s = stmt.get();
    const int columns = sqlite3_column_count(s);
    QHash<QString, int> names;
    for (int c = columns - 1; c >= 0; --c) // the first of equally named columns wins
        names.insert(folded(QString::fromUtf8(sqlite3_column_name(s, c))), c);

    std::vector<std::uint8_t> tags;
    std::vector<std::int32_t> payload;
    std::vector<qint64> bigInts;
    std::vector<double> reals;
    std::vector<std::uint32_t> textStart{0};
    std::string textPool;
    int rows = 0;
    auto storeBytes = [&](const void *data, int size) {
        if (textPool.size() + size_t(size) > std::numeric_limits<std::uint32_t>::max())
            throw AppError(QStringLiteral("%1: table too large").arg(m_name));
        textPool.append(static_cast<const char *>(data), size_t(size));
        textStart.push_back(std::uint32_t(textPool.size()));
        return std::int32_t(textStart.size() - 2);
    };
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        if (rows == std::numeric_limits<int>::max())
            throw AppError(QStringLiteral("%1: table too large").arg(m_name));
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(s, c)) {
            case SQLITE_INTEGER: {
                const qint64 v = sqlite3_column_int64(s, c);
                if (v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max()) {
                    tags.push_back(SmallInt);
                    payload.push_back(std::int32_t(v));
                } else {
                    tags.push_back(BigInt);
                    payload.push_back(std::int32_t(bigInts.size()));
                    bigInts.push_back(v);
                }
                break;
            }
            case SQLITE_FLOAT:
                tags.push_back(Real);
                payload.push_back(std::int32_t(reals.size()));
                reals.push_back(sqlite3_column_double(s, c));
                break;
            case SQLITE_TEXT: {
                const auto *text = sqlite3_column_text(s, c);
                tags.push_back(Text);
                payload.push_back(storeBytes(text, sqlite3_column_bytes(s, c)));
                break;
            }
            case SQLITE_BLOB: {
                const void *blob = sqlite3_column_blob(s, c);
                tags.push_back(Blob);
                payload.push_back(storeBytes(blob, sqlite3_column_bytes(s, c)));
                break;
            }
            default:
                tags.push_back(NullCell);
                payload.push_back(0);
            }
        }
        ++rows;
    }
    if (rc != SQLITE_DONE)
        throw AppError(QString::fromUtf8(sqlite3_errmsg(db)));

    tags.shrink_to_fit();
    payload.shrink_to_fit();
    textStart.shrink_to_fit();
    textPool.shrink_to_fit();
    m_columns = std::move(names);
    m_columnCount = columns;
    m_rowCount = rows;
    m_tags = std::move(tags);
    m_payload = std::move(payload);
    m_bigInts = std::move(bigInts);
    m_reals = std::move(reals);
    m_textStart = std::move(textStart);
    m_textPool = std::move(textPool);
    m_current = 0;
    m_open = true;
}

void Dataset::close()
{
    m_open = false;
    m_columnCount = m_rowCount = m_current = 0;
    m_columns.clear();
    m_tags.clear();
    m_payload.clear();
    m_bigInts.clear();
    m_reals.clear();
    m_textStart.clear();
    m_textPool.clear();
    m_views.clear();
}

void Dataset::requireOpen() const
{
    if (!m_open)
        throw AppError(QStringLiteral("%1: Cannot perform this operation on a closed dataset").arg(m_name));
}

void Dataset::First()
{
    requireOpen();
    m_current = 0;
}

void Dataset::Next()
{
    requireOpen();
    if (m_current + 1 < m_rowCount)
        ++m_current;
}

int Dataset::RecordCount() const
{
    requireOpen();
    return m_rowCount;
}

int Dataset::columnIndex(const QString &column) const
{
    const auto it = m_columns.constFind(folded(column));
    if (it == m_columns.cend())
        throw AppError(QStringLiteral("%1: Field '%2' not found").arg(m_name, column));
    return it.value();
}

Value Dataset::cell(int row, int column) const
{
    const size_t i = size_t(row) * size_t(m_columnCount) + size_t(column);
    const std::int32_t p = m_payload[i];
    auto bytes = [&] { return std::string_view(m_textPool).substr(m_textStart[p], m_textStart[p + 1] - m_textStart[p]); };
    switch (m_tags[i]) {
    case SmallInt: return Value::integer(p);
    case BigInt: return Value::integer(m_bigInts[size_t(p)]);
    case Real: return Value::real(m_reals[size_t(p)]);
    case Text: {
        const auto b = bytes();
        return Value::text(QString::fromUtf8(b.data(), qsizetype(b.size())));
    }
    case Blob: {
        const auto b = bytes();
        return Value::blob(QByteArray(b.data(), qsizetype(b.size())));
    }
    default: return Value();
    }
}

Value Dataset::GetFieldValue(const QString &column) const
{
    requireOpen();
    const int c = columnIndex(column);
    if (m_rowCount == 0)
        return Value();
    return cell(m_current, c);
}

const Dataset::OrderedView &Dataset::orderedView(int column)
{
    auto it = m_views.find(column);
    if (it != m_views.end())
        return *it;

    // Rows whose cell has no text form cannot match any key; they stay out.
    std::vector<std::pair<std::string, std::uint32_t>> keyed;
    keyed.reserve(size_t(m_rowCount));
    for (int r = 0; r < m_rowCount; ++r) {
        const Value v = cell(r, column);
        if (v.kind() == Value::Kind::Null || v.kind() == Value::Kind::Blob)
            continue;
        keyed.emplace_back(foldedUtf8(conv::textForm(v)), std::uint32_t(r));
    }
    // UTF-8 byte order is code point order, and a value sorts before its extensions.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    OrderedView view;
    view.rows.reserve(keyed.size());
    view.keyStart.reserve(keyed.size() + 1);
    view.keyStart.push_back(0);
    for (auto &[key, row] : keyed) {
        view.keyPool += key;
        view.keyStart.push_back(std::uint32_t(view.keyPool.size()));
        view.rows.push_back(row);
        std::string().swap(key);
    }
    view.keyPool.shrink_to_fit();
    return *m_views.insert(column, std::move(view));
}

bool Dataset::Locate(const QString &column, const QString &key)
{
    requireOpen();
    const int c = columnIndex(column);
    const OrderedView &view = orderedView(c);
    const std::string wanted = foldedUtf8(key);
    const std::string_view pool(view.keyPool);
    auto keyAt = [&](size_t i) { return pool.substr(view.keyStart[i], view.keyStart[i + 1] - view.keyStart[i]); };

    // Values beginning with the key form one run in this order, starting at its lower bound.
    size_t lo = 0, hi = view.rows.size();
    while (lo < hi) {
        const size_t mid = lo + (hi - lo) / 2;
        if (keyAt(mid) < std::string_view(wanted))
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo == view.rows.size())
        return false;
    const std::string_view found = keyAt(lo);
    const bool matches = wanted.empty() ? found.empty() : found.substr(0, wanted.size()) == wanted;
    if (!matches)
        return false;
    m_current = int(view.rows[lo]);
    return true;
}
