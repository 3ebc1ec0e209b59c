// SPDX-License-Identifier: MIT
#include "catalogue/JetReader.h"

#include "catalogue/AppError.h"
#include "catalogue/SqliteStatement.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringList>

#include <mdbtools.h>
#include <sqlite3.h>

#include <bit>
#include <charconv>
#include <cstring>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The bits of a row's offset on its page; the others are flags.
constexpr int kOffsetMask = 0x1fff;

// Deleters for std::unique_ptr, so each libmdb or GLib object goes back to its own free function
// when its owner leaves scope, even when an AppError is thrown partway through a copy.
struct HandleCloser {
    void operator()(MdbHandle *h) const { mdb_close(h); }
};
struct TableFreer {
    void operator()(MdbTableDef *t) const { mdb_free_tabledef(t); }
};
struct GFreer {
    void operator()(void *p) const { g_free(p); }
};

// The SQLite column type that keeps a Jet column's values as they are read.
QString sqliteType(int jetType)
{
    // Booleans and integers map to INTEGER, while currency, floats, dates and numerics map to
    // REAL. Texts and replication IDs map to TEXT, and anything else, OLE and binary included,
    // maps to BLOB. This matches the kind of value bindCell binds for each type.
    switch (jetType) {
    case MDB_BOOL:
    case MDB_BYTE:
    case MDB_INT:
    case MDB_LONGINT:
        return u"INTEGER"_s;
    case MDB_MONEY:
    case MDB_FLOAT:
    case MDB_DOUBLE:
    case MDB_DATETIME:
    case MDB_NUMERIC:
        return u"REAL"_s;
    case MDB_TEXT:
    case MDB_MEMO:
    case MDB_REPID:
        return u"TEXT"_s;
    default:
        return u"BLOB"_s;
    }
}

// Jet 4 text: UTF-16LE, or "compressed" when it starts with FF FE: runs of
// one byte per character (Latin-1) and runs of UTF-16LE, each 00 byte
// switching between them. Jet 3 text is in the file's code page.
QString decodeText(const unsigned char *p, size_t size, bool jet3)
{
    if (jet3) {
        QStringDecoder decoder("windows-1251");
        return decoder(QByteArrayView(p, qsizetype(size)));
    }
    QString text;
    // Compressed text skips its two marker bytes and starts in one-byte mode. For example, FF FE
    // 41 42 00 3A 04 yields 'A', 'B' and then the UTF-16 unit 0x043A.
    if (size >= 2 && p[0] == 0xFF && p[1] == 0xFE) {
        text.reserve(qsizetype(size));
        bool compressed = true;
        for (size_t i = 2; i < size;) {
            if (p[i] == 0) {
                compressed = !compressed;
                ++i;
            } else if (compressed) {
                text.append(QChar(char16_t(p[i++])));
            } else if (i + 1 < size) {
                text.append(QChar(char16_t(p[i] | p[i + 1] << 8)));
                i += 2;
            } else {
                // A lone last byte in a UTF-16 run cannot form a character, so it ends the text.
                break;
            }
        }
        return text;
    }
    // Plain UTF-16LE uses two bytes per character. An odd last byte is dropped, because size / 2
    // rounds down and the loop stops before that byte.
    text.resize(qsizetype(size / 2));
    for (size_t i = 0; i + 1 < size; i += 2)
        text[qsizetype(i / 2)] = QChar(char16_t(p[i] | p[i + 1] << 8));
    return text;
}

// Reads a T from bytes that may be unaligned. The static_assert refuses to build on a big-endian
// host rather than swapping bytes.
template<typename T> T littleEndian(const unsigned char *p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    static_assert(std::endian::native == std::endian::little, "Jet values are little-endian");
    return v;
}

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", as Access shows a replication ID:
// the first three groups are little-endian numbers.
QString guidText(const unsigned char *p)
{
    // Each group prints the listed bytes in the listed order as two upper-case hex digits.
    // Reversing bytes 0–3, 4–5 and 6–7 shows those little-endian numbers most significant first,
    // and the last two groups keep stored order.
    const auto hex = [](const unsigned char *bytes, std::initializer_list<int> order) {
        QString s;
        for (int i : order)
            s += u"%1"_s.arg(uint(bytes[i]), 2, 16, QChar(u'0'));
        return s.toUpper();
    };
    return u"{%1-%2-%3-%4-%5}"_s.arg(hex(p, {3, 2, 1, 0}), hex(p, {5, 4}), hex(p, {7, 6}), hex(p, {8, 9}),
                                     hex(p, {10, 11, 12, 13, 14, 15}));
}

// The bytes of a memo or OLE cell: kept in the row itself, or in one or a
// chain of rows on long-value pages. The length in the cell bounds the chain.
QByteArray longValue(MdbHandle *mdb, const unsigned char *cell, size_t cellSize)
{
    // In the header, the top bit marks a value kept inline after MDB_MEMO_OVERHEAD bytes, and the
    // next bit marks a value held in one long-value row. The low 30 bits give the length, which
    // the inline case ignores in favour of the cell's size.
    const auto header = littleEndian<std::uint32_t>(cell);
    const std::uint32_t length = header & 0x3fffffff;
    if (header & 0x80000000u) // in the row
        return QByteArray(reinterpret_cast<const char *>(cell) + MDB_MEMO_OVERHEAD,
                          qsizetype(cellSize - MDB_MEMO_OVERHEAD));
    const bool singlePage = header & 0x40000000u;
    QByteArray bytes;
    // The reservation is capped at 1 MiB so that a large length in the header cannot force a huge
    // allocation up front. The bytes still grow as the chain is read.
    bytes.reserve(qsizetype(std::min<std::uint32_t>(length, 1u << 20)));
    // In a chain, each row starts with the 4-byte page-row reference of the next row, followed by
    // data. Reading stops at a zero reference or once length bytes are gathered.
    auto pageRow = littleEndian<std::int32_t>(cell + 4);
    while (pageRow != 0 && std::uint32_t(bytes.size()) < length) {
        void *page = nullptr;
        int start = 0;
        size_t size = 0;
        if (mdb_find_pg_row(mdb, pageRow, &page, &start, &size) != 0)
            throw AppError(u"a damaged long value"_s);
        const auto *row = static_cast<const unsigned char *>(page) + start;
        if (singlePage) {
            bytes.append(reinterpret_cast<const char *>(row), qsizetype(size));
            break;
        }
        if (size < 4)
            throw AppError(u"a damaged long value"_s);
        bytes.append(reinterpret_cast<const char *>(row) + 4, qsizetype(size - 4));
        pageRow = littleEndian<std::int32_t>(row);
    }
    // The last link may carry more bytes than the recorded length, and the excess is cut. For
    // example, length 10 with two links of 8 data bytes each gathers 16 bytes, which are truncated
    // to 10.
    if (std::uint32_t(bytes.size()) > length)
        bytes.truncate(qsizetype(length));
    return bytes;
}

// SQLITE_TRANSIENT makes SQLite copy the bytes, since utf8 is destroyed when this function
// returns.
void bindText(sqlite3_stmt *s, int index, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    sqlite3_bind_text(s, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

// Binds the value of one cell that libmdb has cracked from the row on the
// current page.
void bindCell(MdbHandle *mdb, MdbColumn *col, const MdbField &field, sqlite3_stmt *s, int index)
{
    // A Jet boolean is not bound as NULL. A set null-mask bit becomes 0, and a clear one becomes
    // -1.
    if (col->col_type == MDB_BOOL) { // kept in the row's null mask: "null" is no
        sqlite3_bind_int(s, index, field.is_null ? 0 : -1);
        return;
    }
    if (field.is_null) {
        sqlite3_bind_null(s, index);
        return;
    }
    const auto damaged = [&] { return AppError(u"a damaged row in column %1"_s.arg(QString::fromUtf8(col->name))); };
    // The cell must lie wholly inside the page buffer before any byte is read from pg_buf, because
    // both offset and size come from the file.
    if (field.start < 0 || field.siz < 0 || size_t(field.start) + size_t(field.siz) > size_t(mdb->fmt->pg_size))
        throw damaged();
    const unsigned char *p = mdb->pg_buf + field.start;
    const size_t size = size_t(field.siz);
    const auto requireSize = [&](size_t wanted) {
        if (size < wanted)
            throw damaged();
    };
    switch (col->col_type) {
    case MDB_BYTE:
        requireSize(1);
        sqlite3_bind_int(s, index, p[0]);
        break;
    case MDB_INT:
        requireSize(2);
        sqlite3_bind_int(s, index, littleEndian<std::int16_t>(p));
        break;
    case MDB_LONGINT:
        requireSize(4);
        sqlite3_bind_int(s, index, littleEndian<std::int32_t>(p));
        break;
    case MDB_MONEY:
        requireSize(8);
        // Currency is a 64-bit count of ten-thousandths, so 123450000 becomes 12345.0.
        sqlite3_bind_double(s, index, double(littleEndian<std::int64_t>(p)) / 10000.0);
        break;
    case MDB_FLOAT:
        requireSize(4);
        sqlite3_bind_double(s, index, double(littleEndian<float>(p)));
        break;
    case MDB_DOUBLE:
    case MDB_DATETIME:
        requireSize(8);
        sqlite3_bind_double(s, index, littleEndian<double>(p));
        break;
    case MDB_NUMERIC: {
        requireSize(17);
        // Exact decimal digits, read as the nearest double whatever the locale.
        const std::unique_ptr<char, GFreer> digits(
            mdb_numeric_to_string(mdb, field.start, col->col_scale, col->col_prec));
        double value = 0;
        // A null result, or text that from_chars rejects, is reported as a damaged row.
        if (!digits || std::from_chars(digits.get(), digits.get() + std::strlen(digits.get()), value).ec != std::errc())
            throw damaged();
        sqlite3_bind_double(s, index, value);
        break;
    }
    case MDB_REPID:
        requireSize(16);
        bindText(s, index, guidText(p));
        break;
    case MDB_TEXT:
        bindText(s, index, decodeText(p, size, IS_JET3(mdb)));
        break;
    case MDB_MEMO:
    case MDB_OLE: {
        requireSize(MDB_MEMO_OVERHEAD);
        // A long value is first gathered from its pages. Memo bytes then go through the same
        // decoding as short text, and OLE bytes are bound as they are.
        const QByteArray bytes = longValue(mdb, p, size);
        const auto *data = reinterpret_cast<const unsigned char *>(bytes.constData());
        if (col->col_type == MDB_MEMO)
            bindText(s, index, decodeText(data, size_t(bytes.size()), IS_JET3(mdb)));
        else
            sqlite3_bind_blob64(s, index, data, size_t(bytes.size()), SQLITE_TRANSIENT);
        break;
    }
    default: // binary, and types of later versions: the bytes as stored
        sqlite3_bind_blob64(s, index, p, size, SQLITE_TRANSIENT);
    }
}

// Creates a table of the same name in out, with one column per Jet column typed by sqliteType. It
// then inserts every row through a single prepared statement that has one placeholder per column.
void copyTable(MdbHandle *mdb, MdbCatalogEntry *entry, sqlite3 *out, const jet::Progress &progress)
{
    const QString name = QString::fromUtf8(entry->object_name);
    const std::unique_ptr<MdbTableDef, TableFreer> table(mdb_read_table(entry));
    if (!table || !mdb_read_columns(table.get()))
        throw AppError(u"table %1 cannot be read"_s.arg(name));
    const int columns = int(table->num_cols);
    if (columns == 0 || columns > MDB_MAX_COLS)
        throw AppError(u"table %1 has %2 columns"_s.arg(name).arg(columns));

    QStringList definitions, placeholders;
    for (int c = 0; c < columns; ++c) {
        auto *col = static_cast<MdbColumn *>(g_ptr_array_index(table->columns, guint(c)));
        definitions << sqlIdentifier(QString::fromUtf8(col->name)) + u' ' + sqliteType(col->col_type);
        placeholders << u"?"_s;
    }
    SqliteStatement(out, u"CREATE TABLE %1 (%2)"_s.arg(sqlIdentifier(name), definitions.join(u", "_s))).run();
    SqliteStatement insert(out, u"INSERT INTO %1 VALUES (%2)"_s.arg(sqlIdentifier(name), placeholders.join(u", "_s)));

    // Sized for the most columns libmdb allows, which the check above guarantees is at least
    // columns.
    std::vector<MdbField> fields(MDB_MAX_COLS);
    mdb_rewind_table(table.get());
    qint64 rows = 0;
    while (mdb_fetch_row(table.get())) {
        // The row just fetched, cracked again for what libmdb keeps to itself:
        // which cells are empty.
        int start = 0;
        size_t size = 0;
        // cur_row has already moved past the row just fetched, hence the minus one. The offset's
        // flag bits are masked off before cracking.
        if (mdb_find_row(mdb, int(table->cur_row) - 1, &start, &size) != 0)
            throw AppError(u"a damaged row in table %1"_s.arg(name));
        const int cracked = mdb_crack_row(table.get(), start & kOffsetMask, size, fields.data());
        if (cracked < 0)
            throw AppError(u"a damaged row in table %1"_s.arg(name));
        // Clearing the bindings resets every placeholder to NULL, so a column that no cracked
        // field binds is inserted as NULL instead of keeping the previous row's value.
        sqlite3_clear_bindings(insert.get());
        for (int i = 0; i < columns; ++i) {
            const MdbField &field = fields[size_t(i)];
            // colnum comes from the file, so it is checked before it indexes the column array.
            // Placeholders are numbered from 1, hence colnum + 1.
            if (field.colnum < 0 || field.colnum >= columns)
                throw AppError(u"a damaged row in table %1"_s.arg(name));
            auto *col = static_cast<MdbColumn *>(g_ptr_array_index(table->columns, guint(field.colnum)));
            bindCell(mdb, col, field, insert.get(), field.colnum + 1);
        }
        insert.run();
        // Progress is reported every 10000 rows and once more with the total after the loop, even
        // for a table with no rows.
        if (++rows % 10000 == 0 && progress)
            progress(name, rows);
    }
    if (progress)
        progress(name, rows);
    // A page that cannot be read ends libmdb's scan as if the table ended there.
    if (rows != qint64(table->num_rows))
        throw AppError(u"table %1 has %2 rows of the %3 it records"_s.arg(name).arg(rows).arg(table->num_rows));
}

} // namespace

void jet::copyTables(const QString &path, sqlite3 *out, const Progress &progress)
{
    // QFile::encodeName gives the path in the local 8-bit file name encoding that mdb_open takes.
    const std::unique_ptr<MdbHandle, HandleCloser> mdb(mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS));
    if (!mdb)
        throw AppError(u"not a Jet database libmdb can read"_s);
    // A file whose size is not a whole number of pages was cut off before its end.
    if (QFileInfo(path).size() % mdb->fmt->pg_size != 0)
        throw AppError(u"the file is cut short"_s);
    if (!mdb_read_catalog(mdb.get(), MDB_TABLE))
        throw AppError(u"the list of tables cannot be read"_s);
    // User tables are copied in catalog order. The first error propagates out of the loop, leaving
    // the tables already copied in out.
    for (guint i = 0; i < mdb->num_catalog; ++i) {
        auto *entry = static_cast<MdbCatalogEntry *>(g_ptr_array_index(mdb->catalog, i));
        if (entry->object_type == MDB_TABLE && mdb_is_user_table(entry))
            copyTable(mdb.get(), entry, out, progress);
    }
}
