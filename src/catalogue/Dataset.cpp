// SPDX-License-Identifier: MIT
#include "catalogue/Dataset.h"

#include "catalogue/AppError.h"
#include "catalogue/SqliteStatement.h"

#include <QElapsedTimer>
#include <QHash>

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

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

enum Tag : std::uint8_t { NullCell, SmallInt, BigInt, Real, Text, Blob };

// Append-only storage in blocks of 4096 elements: growing never moves
// what is stored beyond the first block, and only memory in use is
// touched. The first block starts small, so a small table stays small.
template<typename T> class Blocks {
public:
    static constexpr unsigned kShift = 12;
    static constexpr size_t kMask = (size_t(1) << kShift) - 1;
    void push_back(T v)
    {
        if (m_next == m_end)
            grow();
        *m_next++ = v;
        ++m_size;
    }
    T operator[](size_t i) const { return m_blocks[i >> kShift][i & kMask]; }
    size_t size() const { return m_size; }
    // Element i and the ones after it in its block: `length` of them at
    // most, fewer when the block ends the storage.
    const T *run(size_t i, size_t &length) const
    {
        length = kMask + 1 - (i & kMask);
        return &m_blocks[i >> kShift][i & kMask];
    }

private:
    void grow()
    {
        const size_t used = m_size & kMask;
        if (m_blocks.size() == 1 && used != 0) { // the first block, not yet full size
            const size_t capacity = 2 * used;
            auto bigger = std::make_unique_for_overwrite<T[]>(capacity);
            std::copy_n(m_blocks[0].get(), used, bigger.get());
            m_blocks[0] = std::move(bigger);
            m_next = m_blocks[0].get() + used;
            m_end = m_blocks[0].get() + capacity;
            return;
        }
        const size_t capacity = m_blocks.empty() ? 64 : kMask + 1;
        m_blocks.push_back(std::make_unique_for_overwrite<T[]>(capacity));
        m_next = m_blocks.back().get();
        m_end = m_next + capacity;
    }
    std::vector<std::unique_ptr<T[]>> m_blocks;
    T *m_next = nullptr;
    T *m_end = nullptr;
    size_t m_size = 0;
};

// The texts (and blobs) of the table, by number.
class TextStore {
public:
    std::uint32_t add(std::string_view bytes);
    std::string_view at(std::uint32_t id) const { return {m_data[id], m_size[id]}; }
    size_t count() const { return m_size.size(); }

private:
    Blocks<const char *> m_data;
    Blocks<std::uint32_t> m_size;
    std::vector<std::unique_ptr<char[]>> m_pool;
    char *m_poolNext = nullptr; // free bytes of the block being filled
    size_t m_poolFree = 0;
    size_t m_poolBlock = 1024; // the size of the next block, doubling up to a limit
};

// The texts one column had lately, so that a text repeated from row to
// row (a kind, an empty extra, a "0" piece) is stored once; names, which
// never repeat, only pass through. Forgets everything when half full, so
// it stays small and quick.
class RecentTexts {
public:
    std::uint32_t intern(TextStore &store, std::string_view bytes);

private:
    // The upper half of a slot holds the upper half of the text's hash,
    // the lower half its number + 1; 0 is an empty slot.
    std::array<std::uint64_t, 256> m_slots{};
    size_t m_used = 0;
};

// A column's cells: a tag and a 32-bit payload each (the number itself, or
// where the wider number or the text is kept).
struct Column {
    Blocks<std::uint8_t> tags;
    Blocks<std::int32_t> payload;
};

// The cells of a table being read, row by row, in the compact form.
class CellStore {
public:
    CellStore(const QString &tableName, size_t columns);
    // Stores column c of the statement's current row.
    void add(sqlite3_stmt *s, int c);

    std::vector<Column> cells;
    std::vector<qint64> bigInts;
    std::vector<double> reals;
    TextStore texts;

private:
    std::int32_t addBytes(int column, const void *data, int size);
    const QString &m_tableName;
    std::vector<std::unique_ptr<RecentTexts>> m_recent; // made for the columns that hold texts
    quint64 m_textBytes = 0;
};

// Per lookup column: the rows with a text form ordered by case-folded
// value. Entry e (in stored order) is row rows[e] with folded value
// keyPool[keyStart[e], keyStart[e + 1]); order lists the entries ascending.
struct OrderedView {
    std::vector<std::uint32_t> rows;
    std::vector<std::uint32_t> keyStart;
    std::vector<std::uint32_t> order;
    std::string keyPool;
};

} // namespace

// The cells column by column, so a pass over one column reads it in a row;
// wider numbers and texts in side stores, texts as UTF-8 and a text that
// repeats from row to row (a kind) once. Beside them what reading fills in.
struct Dataset::Storage {
    QHash<QString, int> columns; // case-folded name -> index
    std::vector<Column> cells;
    std::vector<qint64> bigInts;
    std::vector<double> reals;
    TextStore texts;

    std::uint8_t tagAt(int row, int column) const { return cells[size_t(column)].tags[size_t(row)]; }
    std::int32_t payloadAt(int row, int column) const { return cells[size_t(column)].payload[size_t(row)]; }
    Value cell(int row, int column) const;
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
namespace {

// --- the text store

std::uint32_t TextStore::add(std::string_view bytes)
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

std::uint32_t RecentTexts::intern(TextStore &store, std::string_view bytes)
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

CellStore::CellStore(const QString &tableName, size_t columns)
    : cells(columns)
    , m_tableName(tableName)
    , m_recent(columns)
{}

std::int32_t CellStore::addBytes(int column, const void *data, int size)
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

void CellStore::add(sqlite3_stmt *s, int c)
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

} // namespace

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

Value Dataset::Storage::cell(int row, int column) const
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
    const std::string_view pool(view.keyPool);
    for (std::uint32_t e = 0; e < view.rows.size(); ++e)
        entries.push_back({pool.substr(view.keyStart[e], view.keyStart[e + 1] - view.keyStart[e]), e});
    std::stable_sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) { return a.key < b.key; });
    view.order.reserve(entries.size());
    for (const Entry &entry : entries)
        view.order.push_back(entry.e);
    return *m_views.emplace(column, std::move(view));
}

std::optional<int> Dataset::Storage::search(int rowCount, int column, const QString &key) const
{
    const OrderedView &view = orderedView(rowCount, column);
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
