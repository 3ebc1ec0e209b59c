// SPDX-License-Identifier: MIT
#include "catalogue/Value.h"

#include "catalogue/AppError.h"

#include <QLocale>

#include <cfenv>
#include <cmath>
#include <limits>
#include <optional>

// Gives the type names that the conversion messages quote for each kind of cell.
QString Value::typeName() const
{
    switch (kind()) {
    case Kind::Null:
        return QStringLiteral("Null");
    case Kind::Integer:
        return QStringLiteral("Int64");
    case Kind::Real:
        return QStringLiteral("Double");
    case Kind::Text:
        return QStringLiteral("String");
    case Kind::Blob:
        return QStringLiteral("Array Byte");
    }
    return {};
}

namespace conv {
namespace {

// Both limits are exactly representable as doubles, so a rounded value compares against them
// without error.
constexpr double kMinInt32 = std::numeric_limits<qint32>::min();
constexpr double kMaxInt32 = std::numeric_limits<qint32>::max();

[[noreturn]] void cannotConvert(const QString &from, const QString &to)
{
    throw AppError(QStringLiteral("Could not convert variant of type (%1) into type (%2)").arg(from, to));
}

[[noreturn]] void overflow(const QString &from)
{
    throw AppError(QStringLiteral("Overflow while converting variant of type (%1) into type (Integer)").arg(from));
}

[[noreturn]] void invalidOperation()
{
    throw AppError(QStringLiteral("Invalid variant operation"));
}

// A text read as a number in the user's locale: surrounding blanks allowed,
// group separators and non-finite values not.
std::optional<double> parseNumber(const QString &text)
{
    // Uses the default locale; rejecting group separators makes "1,000" fail in an English locale
    // instead of reading as 1000.
    QLocale locale;
    locale.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double d = locale.toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

qint32 roundedToInt32(double d, const QString &from)
{
    const double r = roundHalfEven(d);
    // The negated test also sends NaN to overflow. Example: 2147483647.5 rounds to the even
    // 2147483648 and overflows, while -2147483648.5 rounds to -2147483648 and fits.
    if (!(r >= kMinInt32 && r <= kMaxInt32))
        overflow(from);
    return static_cast<qint32>(r);
}

} // namespace

double numberForArithmetic(const Value &v)
{
    // Null raises an invalid operation rather than a conversion error. A text that does not parse
    // and a blob both report that they cannot become a Double.
    switch (v.kind()) {
    case Value::Kind::Integer:
        return static_cast<double>(v.asInteger());
    case Value::Kind::Real:
        return v.asReal();
    case Value::Kind::Text:
        if (const auto d = parseNumber(v.asText()))
            return *d;
        // cannotConvert never returns, so control does not run into the Blob case.
        cannotConvert(v.typeName(), QStringLiteral("Double"));
    case Value::Kind::Blob:
        cannotConvert(v.typeName(), QStringLiteral("Double"));
    case Value::Kind::Null:
        invalidOperation();
    }
    invalidOperation();
}

double roundHalfEven(double x)
{
    // nearbyint honours the current rounding mode; make sure it is to-nearest-even.
    const int previous = std::fegetround();
    // Changes the rounding mode only when needed and restores it afterwards, so the caller's mode
    // is unchanged. For example, 2.5 gives 2 and 3.5 gives 4.
    if (previous != FE_TONEAREST)
        std::fesetround(FE_TONEAREST);
    const double r = std::nearbyint(x);
    if (previous != FE_TONEAREST)
        std::fesetround(previous);
    return r;
}

QString textForm(const Value &v)
{
    switch (v.kind()) {
    case Value::Kind::Text:
        return v.asText();
    case Value::Kind::Integer:
        return QString::number(v.asInteger());
    case Value::Kind::Real: {
        // 1e20 is printed as "1e+20" and becomes "1E20"; 1.5e-7 is printed as "1.5e-07" and
        // becomes "1.5E-7".
        QString s = QString::number(v.asReal(), 'g', 15);
        const qsizetype e = s.indexOf(QLatin1Char('e'));
        if (e >= 0) {
            // Exponent written as E5 or E-5: no plus sign, no leading zeros.
            const int exponent = s.mid(e + 1).toInt();
            s = s.left(e) + QLatin1Char('E') + QString::number(exponent);
        }
        // In a locale whose decimal point is a comma, 2.5 is written as "2,5".
        return s.replace(QLatin1Char('.'), QLocale().decimalPoint());
    }
    case Value::Kind::Null:
    case Value::Kind::Blob:
        // Null and blob cells have no text form.
        cannotConvert(v.typeName(), QStringLiteral("String"));
    }
    return {};
}

qint32 wholeNumber(const Value &v)
{
    switch (v.kind()) {
    case Value::Kind::Integer:
        // A stored 64-bit integer outside the 32-bit range raises overflow, named as Int64.
        if (v.asInteger() < std::numeric_limits<qint32>::min() || v.asInteger() > std::numeric_limits<qint32>::max())
            overflow(v.typeName());
        return static_cast<qint32>(v.asInteger());
    case Value::Kind::Real:
        // A real is rounded half to even, so 2.5 gives 2 and 3.5 gives 4.
        return roundedToInt32(v.asReal(), v.typeName());
    case Value::Kind::Text:
        if (const auto d = parseNumber(v.asText()))
            return roundedToInt32(*d, v.typeName());
        cannotConvert(v.typeName(), QStringLiteral("Integer"));
    case Value::Kind::Null:
    case Value::Kind::Blob:
        cannotConvert(v.typeName(), QStringLiteral("Integer"));
    }
    return 0;
}

qint32 addToTotal(qint32 total, const Value &v)
{
    // An integer cell, or a sum, outside 32 bits raises overflow named as Double. For example,
    // 2147483000 + 1000 gives 2147484000, which is too large.
    if (v.kind() == Value::Kind::Integer) {
        // Whole numbers add exactly; a sum outside 32 bits takes the double path.
        const qint64 add = v.asInteger();
        if (add >= std::numeric_limits<qint32>::min() && add <= std::numeric_limits<qint32>::max()) {
            const qint64 sum = qint64(total) + add;
            if (sum >= std::numeric_limits<qint32>::min() && sum <= std::numeric_limits<qint32>::max())
                return static_cast<qint32>(sum);
        }
        overflow(QStringLiteral("Double"));
    }
    // Other kinds are added as doubles and then rounded. For example, total 3 plus a real 0.5
    // gives 3.5, which rounds to 4. A null cell raises an invalid operation here.
    return roundedToInt32(double(total) + numberForArithmetic(v), QStringLiteral("Double"));
}

bool differs(qint32 k, const Value &v)
{
    switch (v.kind()) {
    case Value::Kind::Null:
        // A null cell counts as different from every k, while lessThan raises an invalid operation
        // for null.
        return true;
    case Value::Kind::Integer:
        return qint64(k) != v.asInteger();
    default:
        // Real and text cells compare as doubles; a blob cell raises a conversion error.
        return double(k) != numberForArithmetic(v);
    }
}

bool lessThan(qint32 k, const Value &v)
{
    if (v.kind() == Value::Kind::Integer)
        return qint64(k) < v.asInteger();
    return double(k) < numberForArithmetic(v);
}

} // namespace conv
