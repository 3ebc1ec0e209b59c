// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringView>

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

namespace cataloguecheck {

// The names of a table in the order of the lookup by name: case-folded, a
// name before the names it begins, stored order among equals.
class NameIndex {
public:
    NameIndex() = default;
    explicit NameIndex(const std::vector<std::optional<QString>> &names)
    {
        // Sorted as entries that carry their first characters, so that most
        // comparisons never reach the texts.
        struct Entry {
            quint64 head; // 4 characters
            QStringView text;
            int row;
        };
        std::vector<Entry> entries;
        m_folded.reserve(names.size());
        for (size_t r = 0; r < names.size(); ++r) {
            m_folded.push_back(names[r] ? names[r]->toCaseFolded() : QString());
            if (!names[r])
                continue;
            const QString &folded = m_folded.back();
            quint64 head = 0;
            for (qsizetype i = 0; i < 4; ++i)
                head = head << 16 | (i < folded.size() ? folded[i].unicode() : 0u);
            entries.push_back({head, folded, int(r)});
        }
        std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
            if (a.head != b.head)
                return a.head < b.head;
            const int c = std::u16string_view(a.text.utf16(), size_t(a.text.size()))
                              .compare(std::u16string_view(b.text.utf16(), size_t(b.text.size())));
            return c < 0 || (c == 0 && a.row < b.row);
        });
        m_order.reserve(entries.size());
        for (const Entry &e : entries)
            m_order.push_back(e.row);
    }
    size_t size() const { return m_order.size(); }
    int row(size_t i) const { return m_order[i]; }
    const QString &key(size_t i) const { return m_folded[size_t(m_order[i])]; }
    // Calls `repeat(row, first)` for every named row after the first of the
    // rows whose names are equal ignoring letter case.
    template<typename Repeat> void forEachRepeat(Repeat &&repeat) const
    {
        size_t first = 0;
        for (size_t i = 1; i < size(); ++i) {
            if (key(i) != key(first))
                first = i;
            else
                repeat(row(i), row(first));
        }
    }
    // The case-folded name of a row; a null text when it has none.
    const QString &foldedName(int row) const { return m_folded[size_t(row)]; }
    // The first row in stored order whose name equals the folded key.
    std::optional<int> equalRow(const QString &folded) const
    {
        const auto it = std::lower_bound(m_order.begin(), m_order.end(), folded, [&](int r, const QString &k) {
            return QString::compare(m_folded[size_t(r)], k) < 0;
        });
        if (it == m_order.end() || m_folded[size_t(*it)] != folded)
            return std::nullopt;
        return *it;
    }

private:
    std::vector<QString> m_folded; // by row
    std::vector<int> m_order; // the named rows, in lookup order
};

} // namespace cataloguecheck
