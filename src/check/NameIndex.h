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
// name before the names it begins, stored order among equals. The folded
// names lie in one buffer, so that a large table costs a few allocations and
// the sort reads them close together.
class NameIndex {
public:
    NameIndex() = default;
    explicit NameIndex(const std::vector<std::optional<QString>> &names)
    {
        size_t length = 0;
        for (const std::optional<QString> &name : names)
            length += name ? size_t(name->size()) : 0;
        m_text.reserve(length);
        m_start.reserve(names.size() + 1);
        for (const std::optional<QString> &name : names) {
            m_start.push_back(m_text.size());
            if (name)
                appendFolded(*name);
        }
        m_start.push_back(m_text.size());
        // Sorted as entries that carry their first characters, so that most
        // comparisons never reach the texts.
        struct Entry {
            quint64 head; // 4 characters
            std::u16string_view text;
            int row;
        };
        std::vector<Entry> entries;
        entries.reserve(names.size());
        for (size_t r = 0; r < names.size(); ++r) {
            if (!names[r])
                continue;
            const std::u16string_view folded = view(int(r));
            quint64 head = 0;
            for (size_t i = 0; i < 4; ++i)
                head = head << 16 | (i < folded.size() ? folded[i] : 0u);
            entries.push_back({head, folded, int(r)});
        }
        std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
            if (a.head != b.head)
                return a.head < b.head;
            const int c = QStringView(a.text.data(), qsizetype(a.text.size()))
                              .compare(QStringView(b.text.data(), qsizetype(b.text.size())));
            return c < 0 || (c == 0 && a.row < b.row);
        });
        m_order.reserve(entries.size());
        for (const Entry &e : entries)
            m_order.push_back(e.row);
    }
    size_t size() const { return m_order.size(); }
    int row(size_t i) const { return m_order[i]; }
    QStringView key(size_t i) const { return foldedName(m_order[i]); }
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
    // The case-folded name of a row; empty when it has none.
    QStringView foldedName(int row) const
    {
        const std::u16string_view folded = view(row);
        return QStringView(folded.data(), qsizetype(folded.size()));
    }
    // The first row in stored order whose name equals the folded key.
    std::optional<int> equalRow(QStringView folded) const
    {
        const std::u16string_view wanted(folded.utf16(), size_t(folded.size()));
        const auto it = std::lower_bound(m_order.begin(), m_order.end(), wanted,
                                         [&](int r, std::u16string_view k) { return view(r) < k; });
        if (it == m_order.end() || view(*it) != wanted)
            return std::nullopt;
        return *it;
    }

private:
    std::u16string_view view(int row) const
    {
        const size_t start = m_start[size_t(row)];
        return std::u16string_view(m_text).substr(start, m_start[size_t(row) + 1] - start);
    }

    // Case folding as QString::toCaseFolded() does it, done here for the
    // letters catalogue names are written in (Latin and Russian) without an
    // allocation a name; any other character leaves the name to Qt.
    void appendFolded(const QString &name)
    {
        const size_t start = m_text.size();
        for (const QChar c : name) {
            char16_t u = c.unicode();
            if ((u >= u'A' && u <= u'Z') || (u >= 0x0410 && u <= 0x042f)) // А..Я
                u += 0x20;
            else if (u >= 0x0400 && u <= 0x040f) // Ѐ..Џ
                u += 0x50;
            else if (u >= 0x80 && !(u >= 0x0430 && u <= 0x045f)) { // not а..џ
                m_text.resize(start);
                const QString folded = name.toCaseFolded();
                m_text.append(reinterpret_cast<const char16_t *>(folded.utf16()), size_t(folded.size()));
                return;
            }
            m_text.push_back(u);
        }
    }

    std::u16string m_text; // every folded name, one after another
    std::vector<size_t> m_start; // by row, where its folded name begins; one more at the end
    std::vector<int> m_order; // the named rows, in lookup order
};

} // namespace cataloguecheck
