// SPDX-License-Identifier: MIT
#include "catalogue/CellStore.h"

#include "catalogue/AppError.h"

#include <sqlite3.h>

#include <cstring>
#include <functional>
#include <limits>

namespace cellstore {

namespace {

// Texts share blocks of this size; longer ones get a block of their own.
constexpr size_t kPoolBlock = size_t{16} * 1024;
// Texts of 4096 bytes or more get an allocation of their own rather than a place in a pooled
// block.
constexpr size_t kOwnBlock = kPoolBlock / 4;
// Where every empty text points: a stored text always has an address.
const char kNoBytes[1] = {0};

size_t hashBytes(std::string_view bytes)
{
    return std::hash<std::string_view>{}(bytes);
}

} // namespace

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
                // Pooled blocks grow 1024, 2048, 4096, 8192, then stay at 16384; a text larger
                // than the free rest starts a new block and that rest is left unused.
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
    // Only the hash's upper 32 bits are kept; they choose the home slot and are compared before
    // the bytes are.
    const std::uint64_t hash = std::uint64_t(hashBytes(bytes)) >> 32 << 32;
    const size_t mask = m_slots.size() - 1;
    size_t i = size_t(hash >> 32) & mask;
    // Linear probing always reaches an empty slot, as the table is cleared before it passes 128 of
    // its 256 slots.
    for (; m_slots[i] != 0; i = (i + 1) & mask) {
        const std::uint64_t slot = m_slots[i];
        if ((slot & ~std::uint64_t(0xFFFFFFFF)) == hash && store.at(std::uint32_t(slot) - 1) == bytes)
            return std::uint32_t(slot) - 1;
    }
    // Clearing forgets only the index: stored texts keep their ids, and a later repeat is stored
    // anew. The home slot is empty again, so probing restarts there.
    if (2 * m_used >= m_slots.size()) {
        m_slots.fill(0);
        m_used = 0;
        i = size_t(hash >> 32) & mask;
    }
    const std::uint32_t id = store.add(bytes);
    // Adding 1 keeps id 0 distinct from an empty slot.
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
    // The total counts every text and blob offered, repeats included, since it is checked before
    // interning; past 2^32−1 bytes the table is refused.
    m_textBytes += quint64(size);
    if (m_textBytes > std::numeric_limits<std::uint32_t>::max())
        throw AppError(QStringLiteral("%1: table too large").arg(m_tableName));
    // SQLite may give a null pointer for an empty value, so an empty one is viewed over kNoBytes.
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
    // Each case pushes one tag and one payload, so index i of both always describes the same row.
    switch (sqlite3_column_type(s, c)) {
    case SQLITE_INTEGER: {
        const qint64 v = sqlite3_column_int64(s, c);
        // E.g. 5'000'000'000 is out of int32 range: it is tagged BigInt with a payload equal to
        // bigInts.size() before it is appended.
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
        // The text is fetched before its byte count, the order SQLite needs for the count to match
        // the returned text.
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

} // namespace cellstore
