// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

struct sqlite3_stmt;

// The compact form a dataset keeps a table's cells in: per column a tag and
// a 32-bit payload per cell, wider numbers and texts in side stores, texts
// as UTF-8 and a text that repeats from row to row (a kind) once.
namespace cellstore {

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

} // namespace cellstore
