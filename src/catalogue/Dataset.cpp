// SPDX-License-Identifier: MIT
#include "catalogue/Dataset.h"

#include "catalogue/AppError.h"
#include "catalogue/CellStore.h"
#include "catalogue/SqliteStatement.h"

#include <QElapsedTimer>
#include <QHash>

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using namespace cellstore;

namespace {

QString folded(const QString &s)
{
    return s.toCaseFolded();
}

QByteArray foldedUtf8(const QString &s)
{
    return folded(s).toUtf8();
}

// Per lookup column: the rows with a text form ordered by case-folded
// value. Entry e (in stored order) is row rows[e] with folded value
// keyPool[keyStart[e], keyStart[e + 1]); order lists the entries ascending.
struct OrderedView {
    std::vector<std::uint32_t> rows;
    std::vector<std::uint32_t> keyStart;
    std::vector<std::uint32_t> order;
    std::string keyPool;
    // Whole keys by hash, open addressing: `position` is 1 + the position in
    // `order` of the first entry with that key, 0 for a free place; `tag` the
    // hash's high bits, so that a probe of another key rarely reads the pool.
    // A key that names a value whole is found without the binary search's walk.
    struct WholeKey {
        std::uint32_t position = 0;
        std::uint32_t tag = 0;
    };
    std::vector<WholeKey> wholeKeys;

    std::string_view keyOf(std::uint32_t entry) const
    {
        return std::string_view(keyPool).substr(keyStart[entry], keyStart[entry + 1] - keyStart[entry]);
    }
    std::string_view keyAt(size_t position) const { return keyOf(order[position]); }
    static std::uint64_t hashOf(std::string_view key) { return std::hash<std::string_view>{}(key); }
    static std::uint32_t tagOf(std::uint64_t hash) { return std::uint32_t(hash >> 32); }

    void indexWholeKeys()
    {
        size_t places = 2;
        while (places < order.size() * 2)
            places *= 2;
        wholeKeys.assign(places, {});
        for (size_t position = 0; position < order.size(); ++position) {
            // Equal keys are neighbours in the order; the first is the one the search finds.
            if (position > 0 && keyAt(position) == keyAt(position - 1))
                continue;
            const std::uint64_t hash = hashOf(keyAt(position));
            size_t place = hash & (places - 1);
            while (wholeKeys[place].position != 0)
                place = (place + 1) & (places - 1);
            wholeKeys[place] = {std::uint32_t(position + 1), tagOf(hash)};
        }
    }

    // The position in `order` of the first entry whose key is `key` whole.
    std::optional<size_t> wholeKey(std::string_view key) const
    {
        const std::uint64_t hash = hashOf(key);
        const size_t mask = wholeKeys.size() - 1;
        for (size_t place = hash & mask; wholeKeys[place].position != 0; place = (place + 1) & mask) {
            const WholeKey &candidate = wholeKeys[place];
            if (candidate.tag == tagOf(hash) && keyAt(candidate.position - 1) == key)
                return candidate.position - 1;
        }
        return std::nullopt;
    }
};

} // namespace

// The cells column by column, so a pass over one column reads it in a row,
// and beside them what reading fills in.
struct Dataset::Storage {
    QHash<QString, int> columns; // case-folded name -> index
    std::vector<Column> cells;
    std::vector<qint64> bigInts;
    std::vector<double> reals;
    TextStore texts;

    std::uint8_t tagAt(int row, int column) const { return cells[size_t(column)].tags[size_t(row)]; }
    std::int32_t payloadAt(int row, int column) const { return cells[size_t(column)].payload[size_t(row)]; }
    // Inlined: it is the whole of Dataset::cell, which every whole-table reader calls per cell.
    Q_ALWAYS_INLINE Value cell(int row, int column) const;
    // A text cell's value, decoded once and kept.
    const QString &decodedText(std::uint32_t id) const;
    // Raises for a column the table lacks, naming the dataset.
    int columnIndex(const QString &dataset, const QString &column) const;
    // The row a key locates in a column, remembered.
    std::optional<int> lookup(int rowCount, int column, const QString &key) const;

    static constexpr unsigned kDecodedShift = 8;
    mutable std::vector<std::unique_ptr<QString[]>> decoded; // by text number, in blocks made on first use

private:
    // Column names as callers spell them, found by where their characters
    // lie and confirmed by comparing them: most callers pass the same
    // constant texts again and again. Open addressing, emptied when full.
    struct ColumnMemo {
        const QChar *data = nullptr;
        QString spelling;
        int index = 0;
    };
    mutable std::array<ColumnMemo, 128> m_columnMemo;

    // Built at a column's first lookup.
    mutable QHash<int, OrderedView> m_views;
    const OrderedView &orderedView(int rowCount, int column) const;
    // The row a key locates in a column, searched in its ordered view.
    std::optional<int> search(int rowCount, int column, const QString &key) const;

    // The outcomes of recent lookups: every recalculation looks up the same
    // few names again, and folding a key costs more than the search. One
    // entry a hash value, the newest lookup replacing the older.
    struct LookupMemo {
        int column = -1;
        QString key;
        std::optional<int> row; // none: no row matched
    };
    mutable std::array<LookupMemo, 256> m_lookupMemo;
};
// --- opening and closing

Dataset::Dataset(QString name) : m_name(std::move(name)), m_storage(std::make_unique<Storage>())
{}

Dataset::~Dataset() = default;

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
    Storage &kept = storage();
    kept.columns = std::move(names);
    kept.cells = std::move(store.cells);
    kept.bigInts = std::move(store.bigInts);
    kept.reals = std::move(store.reals);
    kept.decoded.resize((store.texts.count() >> Storage::kDecodedShift) + 1);
    kept.texts = std::move(store.texts);
    m_rowCount = rows;
    m_current = 0;
    m_open = true;
    ++m_layoutVersion;
}

void Dataset::close()
{
    ++m_layoutVersion;
    m_open = false;
    m_rowCount = m_current = 0;
    m_storage = std::make_unique<Storage>();
}

// --- the storage

int Dataset::Storage::columnIndex(const QString &dataset, const QString &column) const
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
    const auto it = columns.constFind(folded(column));
    if (it == columns.cend())
        throw AppError(QStringLiteral("%1: Field '%2' not found").arg(dataset, column));
    if (m_columnMemo[i].data && m_columnMemo[i].data != data) {
        // Full: callers that build their column names afresh each time are rare; start over.
        m_columnMemo.fill({});
        i = size_t((quint64(quintptr(data)) * 0x9E3779B97F4A7C15ULL) >> 32) & mask;
    }
    // A copy of its own, so a caller's buffer changing later cannot fool the memo.
    m_columnMemo[i] = {data, QString(data, column.size()), it.value()};
    return it.value();
}

const QString &Dataset::Storage::decodedText(std::uint32_t id) const
{
    std::unique_ptr<QString[]> &block = decoded[id >> kDecodedShift];
    if (!block)
        block = std::make_unique<QString[]>(size_t(1) << kDecodedShift);
    QString &text = block[id & ((1u << kDecodedShift) - 1)];
    if (text.isNull()) {
        const std::string_view bytes = texts.at(id);
        text = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    }
    return text;
}

Q_ALWAYS_INLINE Value Dataset::Storage::cell(int row, int column) const
{
    const std::int32_t p = payloadAt(row, column);
    switch (tagAt(row, column)) {
    case SmallInt:
        return Value::integer(p);
    case BigInt:
        return Value::integer(bigInts[size_t(p)]);
    case Real:
        return Value::real(reals[size_t(p)]);
    case Text:
        return Value::text(decodedText(std::uint32_t(p)));
    case Blob: {
        const std::string_view b = texts.at(std::uint32_t(p));
        return Value::blob(QByteArray(b.data(), qsizetype(b.size())));
    }
    default:
        return Value();
    }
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

Value Dataset::cell(int row, int column) const
{
    return storage().cell(row, column);
}

int Dataset::columnOf(const QString &column) const
{
    requireOpen();
    return storage().columnIndex(m_name, column);
}

Value Dataset::GetFieldValue(const QString &column) const
{
    requireOpen();
    const Storage &s = storage();
    const int c = s.columnIndex(m_name, column);
    if (m_rowCount == 0)
        return Value();
    return s.cell(m_current, c);
}

void Dataset::appendTextsWhere(const QString &keyColumn, const QString &key, const QString &valueColumn,
                               QStringList &out)
{
    requireOpen();
    if (m_rowCount == 0)
        return;
    const Storage &s = storage();
    // Looked up where the pass would first read them; the table cannot change meanwhile.
    const int k = s.columnIndex(m_name, keyColumn);
    int v = -1;
    const auto append = [&](int row) {
        m_current = row;
        if (v < 0)
            v = s.columnIndex(m_name, valueColumn);
        out.append(s.tagAt(row, v) == Text ? s.decodedText(std::uint32_t(s.payloadAt(row, v)))
                                           : conv::textForm(s.cell(row, v)));
    };
    // Whether a text of the key column equals the key, for the texts seen last
    // (a kind column holds few distinct texts).
    std::array<std::uint32_t, 64> seen{}; // text number + 1
    std::array<bool, 64> equalsKey{};

    // RecordCount steps: the rows from the current one to the last, block by
    // block of the column; then the last row again for every row the pass
    // started after the first (Next stays on the last row).
    const int first = m_current;
    const Column &keys = s.cells[size_t(k)];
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
                    equalsKey[slot] = s.decodedText(id) == key;
                }
                if (!equalsKey[slot])
                    continue;
            } else {
                m_current = row;
                if (conv::textForm(s.cell(row, k)) != key)
                    continue;
            }
            append(row);
        }
    }
    m_current = m_rowCount - 1;
    for (int step = m_rowCount - first; step < m_rowCount; ++step)
        if (conv::textForm(s.cell(m_current, k)) == key)
            append(m_current);
}

// --- lookup by name

const OrderedView &Dataset::Storage::orderedView(int rowCount, int column) const
{
    auto it = m_views.find(column);
    if (it != m_views.end())
        return *it;

    OrderedView view;
    size_t textBytes = 0;
    for (int r = 0; r < rowCount; ++r) {
        if (tagAt(r, column) == Text)
            textBytes += texts.at(std::uint32_t(payloadAt(r, column))).size();
    }
    view.keyPool.reserve(textBytes + textBytes / 8 + 16);
    view.keyStart.push_back(0);
    for (int r = 0; r < rowCount; ++r) {
        QString text;
        switch (tagAt(r, column)) {
        case NullCell:
        case Blob:
            continue; // no text form: it cannot match any key
        case Text: {
            // Not kept decoded: a lookup column holds mostly texts nobody reads again.
            const std::string_view bytes = texts.at(std::uint32_t(payloadAt(r, column)));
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
    for (std::uint32_t e = 0; e < view.rows.size(); ++e)
        entries.push_back({view.keyOf(e), e});
    std::stable_sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) { return a.key < b.key; });
    view.order.reserve(entries.size());
    for (const Entry &entry : entries)
        view.order.push_back(entry.e);
    view.indexWholeKeys();
    return *m_views.emplace(column, std::move(view));
}

std::optional<int> Dataset::Storage::search(int rowCount, int column, const QString &key) const
{
    const OrderedView &view = orderedView(rowCount, column);
    const QByteArray wantedBytes = foldedUtf8(key);
    const std::string_view wanted(wantedBytes.constData(), size_t(wantedBytes.size()));
    // A whole key is its own lower bound.
    if (const std::optional<size_t> whole = view.wholeKey(wanted))
        return int(view.rows[view.order[*whole]]);

    // Values beginning with the key form one run in this order, starting at its lower bound.
    size_t lo = 0, hi = view.order.size();
    while (lo < hi) {
        const size_t mid = lo + (hi - lo) / 2;
        if (view.keyAt(mid) < wanted)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo == view.order.size())
        return std::nullopt;
    const std::string_view found = view.keyAt(lo);
    const bool matches = wanted.empty() ? found.empty() : found.substr(0, wanted.size()) == wanted;
    if (!matches)
        return std::nullopt;
    return int(view.rows[view.order[lo]]);
}

std::optional<int> Dataset::Storage::lookup(int rowCount, int column, const QString &key) const
{
    LookupMemo &memo = m_lookupMemo[(qHash(key) ^ size_t(column)) % m_lookupMemo.size()];
    if (memo.column != column || memo.key != key)
        memo = {column, key, search(rowCount, column, key)};
    return memo.row;
}

std::optional<int> Dataset::rowOf(const QString &column, const QString &key) const
{
    requireOpen();
    const Storage &s = storage();
    return s.lookup(m_rowCount, s.columnIndex(m_name, column), key);
}

bool Dataset::Locate(const QString &column, const QString &key)
{
    const std::optional<int> row = rowOf(column, key);
    if (!row)
        return false;
    m_current = *row;
    return true;
}
