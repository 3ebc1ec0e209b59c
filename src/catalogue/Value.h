// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <variant>

// One catalogue cell, with the type SQLite stored it as.
class Value {
public:
    enum class Kind { Null, Integer, Real, Text, Blob };

    Value() = default;
    static Value integer(qint64 v) { return Value(Data(std::in_place_index<1>, v)); }
    static Value real(double v) { return Value(Data(std::in_place_index<2>, v)); }
    static Value text(QString v) { return Value(Data(std::in_place_index<3>, std::move(v))); }
    static Value blob(QByteArray v) { return Value(Data(std::in_place_index<4>, std::move(v))); }

    Kind kind() const { return static_cast<Kind>(m_data.index()); }
    qint64 asInteger() const { return std::get<1>(m_data); }
    double asReal() const { return std::get<2>(m_data); }
    const QString &asText() const { return std::get<3>(m_data); }
    const QByteArray &asBlob() const { return std::get<4>(m_data); }
    // The type name that conversion messages give for this value.
    QString typeName() const;

private:
    using Data = std::variant<std::monostate, qint64, double, QString, QByteArray>;
    explicit Value(Data d) : m_data(std::move(d)) {}
    Data m_data;
};

// The four conversions every reader of the catalogue goes through. Each
// raises AppError with the message the user sees.
namespace conv {

// Text form: a text as it is, a whole number in plain decimal digits, a
// fractional number in general form with up to 15 significant digits.
QString textForm(const Value &v);

// Whole-number form: a signed 32-bit integer, halves rounded to even.
qint32 wholeNumber(const Value &v);

// Total := whole-number form of (total + value), so rounding happens after
// every single addition.
qint32 addToTotal(qint32 total, const Value &v);

// The number a cell stands for in additions and comparisons: a whole or
// fractional number as it is, a text read in the user's locale.
double numberForArithmetic(const Value &v);

// Comparisons of a whole number k with a cell.
bool differs(qint32 k, const Value &v);
bool lessThan(qint32 k, const Value &v);
inline bool atLeast(qint32 k, const Value &v)
{
    return !lessThan(k, v);
}

// Rounds to the nearest whole number, a half to the even neighbour.
double roundHalfEven(double x);

} // namespace conv
