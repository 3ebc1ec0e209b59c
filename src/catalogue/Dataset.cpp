// SPDX-License-Identifier: MIT
#include "catalogue/Dataset.h"

#include "catalogue/AppError.h"
#include "catalogue/SqliteStatement.h"

#include <QElapsedTimer>

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <numeric>

namespace {

QString folded(const QString &s)
{
    return s.toCaseFolded();
}

QByteArray foldedUtf8(const QString &s)
{
    return folded(s).toUtf8();
}

// Texts share blocks of this size; longer ones get a block of their own.
constexpr size_t kPoolBlock = size_t{16} * 1024;
constexpr size_t kOwnBlock = kPoolBlock / 4;
// Where every empty text points: a stored text always has an address.
const char kNoBytes[1] = {0};

size_t hashBytes(std::string_view bytes)
{
    return std::hash<std::string_view>{}(bytes);
}

} // namespace

// --- the text store

std::uint32_t Dataset::TextStore::add(std::string_view bytes)
{
    const size_t size = bytes.size();
    const char *stored = kNoBytes;
    if (size > 0) {
        char *target;
        if (size >= kOwnBlock) {
            m_pool.push_back(std::make_unique_for_overwrite<char[]>(size));
            target = m_pool.back().get();
        } else {
            if (size > m_poolFree) {
                while (m_poolBlock < size)
                    m_poolBlock *= 2;
                m_pool.push_back(std::make_unique_for_overwrite<char[]>(m_poolBlock));
                m_poolNext = m_pool.back().get();
                m_poolFree = m_poolBlock;
                m_poolBlock = std::min(2 * m_poolBlock, kPoolBlock);
            }
            target = m_poolNext;
            m_poolNext += size;
            m_poolFree -= size;
        }
        std::memcpy(target, bytes.data(), size);
        stored = target;
    }
    m_data.push_back(stored);
    m_size.push_back(std::uint32_t(size));
    return std::uint32_t(count() - 1);
}

std::uint32_t Dataset::RecentTexts::intern(TextStore &store, std::string_view bytes)
{
    const std::uint64_t hash = std::uint64_t(hashBytes(bytes)) >> 32 << 32;
    const size_t mask = m_slots.size() - 1;
    size_t i = size_t(hash >> 32) & mask;
    for (; m_slots[i] != 0; i = (i + 1) & mask) {
        const std::uint64_t slot = m_slots[i];
        if ((slot & ~std::uint64_t(0xFFFFFFFF)) == hash && store.at(std::uint32_t(slot) - 1) == bytes)
            return std::uint32_t(slot) - 1;
    }
    if (2 * m_used >= m_slots.size()) {
        m_slots.fill(0);
        m_used = 0;
        i = size_t(hash >> 32) & mask;
    }
    const std::uint32_t id = store.add(bytes);
    m_slots[i] = hash | (std::uint64_t(id) + 1);
    ++m_used;
    return id;
}

// --- opening and closing

Dataset::CellStore::CellStore(const QString &tableName, size_t columns)
    : cells(columns)
    , m_tableName(tableName)
    , m_recent(columns)
{}

std::int32_t Dataset::CellStore::addBytes(int column, const void *data, int size)
{
    m_textBytes += quint64(size);
    if (m_textBytes > std::numeric_limits<std::uint32_t>::max())
        throw AppError(QStringLiteral("%1: table too large").arg(m_tableName));
    const std::string_view bytes(size > 0 ? static_cast<const char *>(data) : kNoBytes, size_t(size));
    std::unique_ptr<RecentTexts> &seen = m_recent[size_t(column)];
    if (!seen)
        seen = std::make_unique<RecentTexts>();
    return std::int32_t(seen->intern(texts, bytes));
}

void Dataset::CellStore::add(sqlite3_stmt *s, int c)
{
    Blocks<std::uint8_t> &tags = cells[size_t(c)].tags;
    Blocks<std::int32_t> &payload = cells[size_t(c)].payload;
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
        payload.push_back(addBytes(c, text, sqlite3_column_bytes(s, c)));
        break;
    }
    case SQLITE_BLOB: {
        const void *blob = sqlite3_column_blob(s, c);
        tags.push_back(Blob);
        payload.push_back(addBytes(c, blob, sqlite3_column_bytes(s, c)));
        break;
    }
    default:
        tags.push_back(NullCell);
        payload.push_back(0);
    }
}

namespace {

constexpr int kReadingSeconds = 10;
// Memory SQLite may take for reading a catalogue; the rows themselves are kept
// by the dataset.
constexpr sqlite3_int64 kSqliteHeapBytes = sqlite3_int64(512) << 20;

// Interrupts the statements of `db` once the time is up, for as long as it lives.
class ReadingDeadline {
public:
    ReadingDeadline(sqlite3 *db, int seconds) : m_db(db)
    {
        m_timer.start();
        m_milliseconds = qint64(seconds) * 1000;
        sqlite3_hard_heap_limit64(kSqliteHeapBytes);
        sqlite3_progress_handler(
            db, 10000,
            [](void *self) {
                const auto *deadline = static_cast<ReadingDeadline *>(self);
                return deadline->m_timer.hasExpired(deadline->m_milliseconds) ? 1 : 0;
            },
            this);
    }
    ~ReadingDeadline() { sqlite3_progress_handler(m_db, 0, nullptr, nullptr); }
    ReadingDeadline(const ReadingDeadline &) = delete;
    ReadingDeadline &operator=(const ReadingDeadline &) = delete;

private:
    sqlite3 *m_db;
    QElapsedTimer m_timer;
    qint64 m_milliseconds = 0;
};

} // namespace

void Dataset::open(sqlite3 *db, const QString &table)
{
    close();
    if (!db)
        throw AppError(QStringLiteral("%1: no connection").arg(m_name));
    {
        // A view could compute rows without end; only stored tables are read.
        SqliteStatement view(db,
                             QStringLiteral(
                                 "SELECT 1 FROM sqlite_schema WHERE type = 'view' AND name = ?1 COLLATE NOCASE"));
        const QByteArray name = table.toUtf8();
        sqlite3_bind_text(view.get(), 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(view.get()) == SQLITE_ROW)
            throw AppError(QStringLiteral("%1 is a view, not a table").arg(table));
    }
    {
        // So could a generated column, computed afresh at each reading.
        SqliteStatement columns(db, QStringLiteral("SELECT name FROM pragma_table_xinfo(?1) WHERE hidden IN (2, 3)"));
        const QByteArray name = table.toUtf8();
        sqlite3_bind_text(columns.get(), 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(columns.get()) == SQLITE_ROW)
            throw AppError(QStringLiteral("%1 has the computed column %2")
                               .arg(table, QString::fromUtf8(sqlite3_column_text(columns.get(), 0))));
    }
    // No table takes longer than this to read, whatever its file asks of SQLite.
    ReadingDeadline deadline(db, kReadingSeconds);
    SqliteStatement stmt(db, QStringLiteral("SELECT * FROM %1").arg(sqlIdentifier(table)));
    sqlite3_stmt *s = stmt.get();
    const int columns = sqlite3_column_count(s);
    QHash<QString, int> names;
    for (int c = columns - 1; c >= 0; --c) // the first of equally named columns wins
        names.insert(folded(QString::fromUtf8(sqlite3_column_name(s, c))), c);

    CellStore store(m_name, size_t(columns));
    int rows = 0;
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        if (rows == std::numeric_limits<int>::max())
            throw AppError(QStringLiteral("%1: table too large").arg(m_name));
        for (int c = 0; c < columns; ++c)
            store.add(s, c);
        ++rows;
    }
    if (rc == SQLITE_INTERRUPT)
        throw AppError(QStringLiteral("%1: reading it takes longer than %2 seconds").arg(table).arg(kReadingSeconds));
    if (rc != SQLITE_DONE)
        throw AppError(QString::fromUtf8(sqlite3_errmsg(db)));

    store.bigInts.shrink_to_fit();
    store.reals.shrink_to_fit();
    m_columns = std::move(names);
    m_rowCount = rows;
    m_cells = std::move(store.cells);
    m_bigInts = std::move(store.bigInts);
    m_reals = std::move(store.reals);
    m_decoded.resize((store.texts.count() >> kDecodedShift) + 1);
    m_texts = std::move(store.texts);
    m_current = 0;
    m_open = true;
    ++m_layoutVersion;
}

void Dataset::close()
{
    ++m_layoutVersion;
    m_open = false;
    m_rowCount = m_current = 0;
    m_columns.clear();
    m_cells.clear();
    m_bigInts.clear();
    m_reals.clear();
    m_texts = {};
    m_decoded.clear();
    m_columnMemo.fill({});
    m_views.clear();
    m_lookupMemo.fill({});
}

// --- record operations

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
    // Open addressing on the address of the characters; the spelling decides.
    const QChar *data = column.constData();
    const size_t mask = m_columnMemo.size() - 1;
    size_t i = size_t((quint64(quintptr(data)) * 0x9E3779B97F4A7C15ULL) >> 32) & mask;
    for (size_t probes = 0; probes <= mask && m_columnMemo[i].data; ++probes, i = (i + 1) & mask) {
        if (m_columnMemo[i].data == data) {
            if (m_columnMemo[i].spelling == column)
                return m_columnMemo[i].index;
            break; // the address now holds another text: look it up again, in this entry
        }
    }
    const auto it = m_columns.constFind(folded(column));
    if (it == m_columns.cend())
        throw AppError(QStringLiteral("%1: Field '%2' not found").arg(m_name, column));
    if (m_columnMemo[i].data && m_columnMemo[i].data != data) {
        // Full: callers that build their column names afresh each time are rare; start over.
        m_columnMemo.fill({});
        i = size_t((quint64(quintptr(data)) * 0x9E3779B97F4A7C15ULL) >> 32) & mask;
    }
    // A copy of its own, so a caller's buffer changing later cannot fool the memo.
    m_columnMemo[i] = {data, QString(data, column.size()), it.value()};
    return it.value();
}

const QString &Dataset::decodedText(std::uint32_t id) const
{
    std::unique_ptr<QString[]> &block = m_decoded[id >> kDecodedShift];
    if (!block)
        block = std::make_unique<QString[]>(size_t(1) << kDecodedShift);
    QString &text = block[id & ((1u << kDecodedShift) - 1)];
    if (text.isNull()) {
        const std::string_view bytes = m_texts.at(id);
        text = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    }
    return text;
}

Value Dataset::cell(int row, int column) const
{
    const std::int32_t p = payloadAt(row, column);
    switch (tagAt(row, column)) {
    case SmallInt:
        return Value::integer(p);
    case BigInt:
        return Value::integer(m_bigInts[size_t(p)]);
    case Real:
        return Value::real(m_reals[size_t(p)]);
    case Text:
        return Value::text(decodedText(std::uint32_t(p)));
    case Blob: {
        const std::string_view b = m_texts.at(std::uint32_t(p));
        return Value::blob(QByteArray(b.data(), qsizetype(b.size())));
    }
    default:
        return Value();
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

void Dataset::appendTextsWhere(const QString &keyColumn, const QString &key, const QString &valueColumn,
                               QStringList &out)
{
    requireOpen();
    if (m_rowCount == 0)
        return;
    // Looked up where the pass would first read them; the table cannot change meanwhile.
    const int k = columnIndex(keyColumn);
    int v = -1;
    const auto append = [&](int row) {
        m_current = row;
        if (v < 0)
            v = columnIndex(valueColumn);
        out.append(tagAt(row, v) == Text ? decodedText(std::uint32_t(payloadAt(row, v)))
                                         : conv::textForm(cell(row, v)));
    };
    // Whether a text of the key column equals the key, for the texts seen last
    // (a kind column holds few distinct texts).
    std::array<std::uint32_t, 64> seen{}; // text number + 1
    std::array<bool, 64> equalsKey{};

    // RecordCount steps: the rows from the current one to the last, block by
    // block of the column; then the last row again for every row the pass
    // started after the first (Next stays on the last row).
    const int first = m_current;
    const Column &keys = m_cells[size_t(k)];
    for (int row = first; row < m_rowCount;) {
        size_t length = 0;
        const std::uint8_t *tags = keys.tags.run(size_t(row), length);
        const std::int32_t *ids = keys.payload.run(size_t(row), length);
        const int end = int(std::min(qint64(m_rowCount), qint64(row) + qint64(length)));
        for (size_t i = 0; row < end; ++row, ++i) {
            if (tags[i] == Text) {
                const auto id = std::uint32_t(ids[i]);
                const size_t slot = id % seen.size();
                if (seen[slot] != id + 1) {
                    m_current = row;
                    seen[slot] = id + 1;
                    equalsKey[slot] = decodedText(id) == key;
                }
                if (!equalsKey[slot])
                    continue;
            } else {
                m_current = row;
                if (conv::textForm(cell(row, k)) != key)
                    continue;
            }
            append(row);
        }
    }
    m_current = m_rowCount - 1;
    for (int step = m_rowCount - first; step < m_rowCount; ++step)
        if (conv::textForm(cell(m_current, k)) == key)
            append(m_current);
}

// --- lookup by name

const Dataset::OrderedView &Dataset::orderedView(int column)
{
    auto it = m_views.find(column);
    if (it != m_views.end())
        return *it;

    OrderedView view;
    size_t textBytes = 0;
    for (int r = 0; r < m_rowCount; ++r) {
        if (tagAt(r, column) == Text)
            textBytes += m_texts.at(std::uint32_t(payloadAt(r, column))).size();
    }
    view.keyPool.reserve(textBytes + textBytes / 8 + 16);
    view.keyStart.push_back(0);
    for (int r = 0; r < m_rowCount; ++r) {
        QString text;
        switch (tagAt(r, column)) {
        case NullCell:
        case Blob:
            continue; // no text form: it cannot match any key
        case Text: {
            // Not kept decoded: a lookup column holds mostly texts nobody reads again.
            const std::string_view bytes = m_texts.at(std::uint32_t(payloadAt(r, column)));
            text = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
            break;
        }
        default:
            text = conv::textForm(cell(r, column));
        }
        const QByteArray key = std::move(text).toCaseFolded().toUtf8(); // folded in place
        view.keyPool.append(key.constData(), size_t(key.size()));
        view.keyStart.push_back(std::uint32_t(view.keyPool.size()));
        view.rows.push_back(std::uint32_t(r));
    }
    // UTF-8 byte order is code point order, and a value sorts before its extensions;
    // a stable sort of the entries in stored order keeps stored order among equals.
    struct Entry {
        std::string_view key;
        std::uint32_t e;
    };
    std::vector<Entry> entries;
    entries.reserve(view.rows.size());
    const std::string_view pool(view.keyPool);
    for (std::uint32_t e = 0; e < view.rows.size(); ++e)
        entries.push_back({pool.substr(view.keyStart[e], view.keyStart[e + 1] - view.keyStart[e]), e});
    std::stable_sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) { return a.key < b.key; });
    view.order.reserve(entries.size());
    for (const Entry &entry : entries)
        view.order.push_back(entry.e);
    return *m_views.emplace(column, std::move(view));
}

bool Dataset::Locate(const QString &column, const QString &key)
{
    requireOpen();
    const int c = columnIndex(column);
    LookupMemo &memo = m_lookupMemo[(qHash(key) ^ size_t(c)) % m_lookupMemo.size()];
    if (memo.column != c || memo.key != key)
        memo = {c, key, search(c, key)};
    if (!memo.row)
        return false;
    m_current = *memo.row;
    return true;
}

std::optional<int> Dataset::search(int column, const QString &key)
{
    const OrderedView &view = orderedView(column);
    const QByteArray wantedBytes = foldedUtf8(key);
    const std::string_view wanted(wantedBytes.constData(), size_t(wantedBytes.size()));
    const std::string_view pool(view.keyPool);
    auto keyAt = [&](size_t i) {
        const std::uint32_t e = view.order[i];
        return pool.substr(view.keyStart[e], view.keyStart[e + 1] - view.keyStart[e]);
    };

    // Values beginning with the key form one run in this order, starting at its lower bound.
    size_t lo = 0, hi = view.order.size();
    while (lo < hi) {
        const size_t mid = lo + (hi - lo) / 2;
        if (keyAt(mid) < wanted)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo == view.order.size())
        return std::nullopt;
    const std::string_view found = keyAt(lo);
    const bool matches = wanted.empty() ? found.empty() : found.substr(0, wanted.size()) == wanted;
    if (!matches)
        return std::nullopt;
    return int(view.rows[view.order[lo]]);
}
