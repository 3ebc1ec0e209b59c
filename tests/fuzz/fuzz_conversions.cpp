// SPDX-License-Identifier: MIT
// Cell conversions: the input picks a kind of cell, its value, a running
// total, a number to compare with and the locale; every conversion runs, and
// the results must agree with plain arithmetic wherever that is defined.
#include "catalogue/AppError.h"
#include "FuzzSupport.h"
#include "catalogue/Value.h"

#include <QLocale>

#include <bit>
#include <cmath>
#include <limits>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Wraps a conversion so that an AppError becomes nullopt. Before that, it checks that the error
// carries a message.
template<typename F> auto attempt(F &&f) -> std::optional<decltype(f())>
{
    try {
        return f();
    } catch (const AppError &e) {
        fuzz::require(!e.message().isEmpty(), "an error without a message");
        return std::nullopt;
    }
}

// The check is done in double, so it also serves for fractions. NaN fails both comparisons and
// gives false.
bool fitsInt32(double d)
{
    return d >= std::numeric_limits<qint32>::min() && d <= std::numeric_limits<qint32>::max();
}

// Infinities and NaN are skipped. Otherwise the result must be a whole number no more than a half
// away, with exact halves going to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
void checkRounding(double x)
{
    if (!std::isfinite(x))
        return;
    const double r = conv::roundHalfEven(x);
    fuzz::require(r == std::floor(r), "rounding gives a fraction");
    fuzz::require(std::fabs(r - x) <= 0.5, "rounding moves more than a half");
    if (std::fabs(r - x) == 0.5)
        fuzz::require(std::fmod(r, 2.0) == 0.0, "a half is not rounded to even");
}

// Runs all six conversions on one cell, then checks each result against plain arithmetic for the
// cell's kind. lessThan and atLeast must fail together, and when both succeed they must give
// opposite answers.
void checkCell(const Value &v, qint32 total, qint32 k)
{
    const auto text = attempt([&] { return conv::textForm(v); });
    const auto whole = attempt([&] { return conv::wholeNumber(v); });
    const auto sum = attempt([&] { return conv::addToTotal(total, v); });
    const auto differs = attempt([&] { return conv::differs(k, v); });
    const auto less = attempt([&] { return conv::lessThan(k, v); });
    const auto atLeast = attempt([&] { return conv::atLeast(k, v); });
    fuzz::require(less.has_value() == atLeast.has_value(), "less-than and at-least disagree on failing");
    if (less)
        fuzz::require(*less != *atLeast, "at-least is not the opposite of less-than");

    switch (v.kind()) {
    case Value::Kind::Null:
        // For an empty cell, only differs may succeed, and it must report a difference.
        fuzz::require(!text && !whole && !sum && !less, "an empty cell converts");
        fuzz::require(differs && *differs, "an empty cell equals a number");
        break;
    case Value::Kind::Integer: {
        const qint64 i = v.asInteger();
        fuzz::require(text && *text == QString::number(i), "text form of a whole number");
        // wholeNumber must succeed exactly when the value fits in 32 bits. For example, 2147483648
        // must fail.
        fuzz::require(whole.has_value() == fitsInt32(double(i)), "whole-number range of a whole number");
        if (whole)
            fuzz::require(*whole == i, "whole-number form changes a whole number");
        const bool small = fitsInt32(double(i));
        // The sum is computed in 64 bits. A total of 2147483647 plus 1 gives 2147483648, which is
        // out of range, so addToTotal must fail.
        const qint64 exact = small ? qint64(total) + i : 0;
        const bool inRange = small && fitsInt32(double(exact));
        fuzz::require(sum.has_value() == inRange, "range of a sum");
        if (sum)
            fuzz::require(*sum == exact, "a sum of whole numbers");
        fuzz::require(differs && *differs == (qint64(k) != i), "differs from a whole number");
        fuzz::require(less && *less == (qint64(k) < i), "less than a whole number");
        break;
    }
    case Value::Kind::Real: {
        const double x = v.asReal();
        checkRounding(x);
        fuzz::require(text.has_value(), "text form of a fraction");
        // Values whose magnitude is 1e308 or more skip the read-back check.
        if (std::fabs(x) < 1e308) {
            // Fifteen significant digits in the locale's form read back to nearly the same number
            // (near the largest double, rounding to fifteen digits can leave the range).
            bool ok = false;
            const double back = QLocale().toDouble(*text, &ok);
            fuzz::require(ok, "the text form of a fraction does not read back");
            fuzz::require(std::fabs(back - x) <= std::max(std::fabs(x) * 1e-13, 1e-300), "text form loses the value");
        }
        // The whole-number form of a fraction is its half-even rounding. For example, 2.5 gives 2.
        const double r = std::isfinite(x) ? conv::roundHalfEven(x) : x;
        fuzz::require(whole.has_value() == (std::isfinite(x) && fitsInt32(r)), "whole-number range of a fraction");
        if (whole)
            fuzz::require(*whole == r, "whole-number form of a fraction");
        // The addition happens in double before rounding. A total of 1 with x = 0.5 gives s = 1.5,
        // which rounds to 2. Rounding x first would give 1 + 0 = 1.
        const double s = double(total) + x;
        const double rs = std::isfinite(s) ? conv::roundHalfEven(s) : s;
        fuzz::require(sum.has_value() == (std::isfinite(s) && fitsInt32(rs)), "range of a fractional sum");
        if (sum)
            fuzz::require(*sum == rs, "a fractional sum is rounded after the addition");
        fuzz::require(differs && *differs == (double(k) != x), "differs from a fraction");
        fuzz::require(less && *less == (double(k) < x), "less than a fraction");
        break;
    }
    case Value::Kind::Text:
        fuzz::require(text && *text == v.asText(), "text form of a text");
        // Only with a total of 0 can the whole-number form and the sum be expected to be equal.
        if (whole && sum && total == 0)
            fuzz::require(*whole == *sum, "a text read as a whole number and added to 0 differ");
        fuzz::require(differs.has_value() == less.has_value(), "a text compares one way but not the other");
        break;
    case Value::Kind::Blob:
        fuzz::require(!text && !whole && !sum && !less && !differs, "a blob converts");
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::Input in(data, size);
    // The low bits of the mode byte, taken mod 6, pick the kind of cell. The high nibble, taken
    // mod 3, picks the locale. The next eight bytes give the running total and the number to
    // compare with.
    const std::uint8_t mode = in.byte();
    const auto total = qint32(in.u32());
    const auto k = qint32(in.u32());
    // The locales are built once per process rather than for each input.
    static const QLocale c(QLocale::C);
    static const QLocale german(u"de_DE"_s);
    static const QLocale russian(u"ru_RU"_s);
    // The default locale is what the bare QLocale() used for reading the text form back relies on.
    QLocale::setDefault((mode >> 4) % 3 == 0 ? c : (mode >> 4) % 3 == 1 ? german : russian);

    Value v;
    switch (mode % 6) {
    case 0:
        break;
    case 1:
        // Case 1 covers the full 64-bit range, while case 2 keeps values in the 32-bit range so
        // that in-range results come up often.
        v = Value::integer(qint64(in.u64()));
        break;
    case 2:
        v = Value::integer(qint32(in.u32()));
        break;
    case 3:
        // Reinterpreting raw bits reaches NaN, infinities and subnormal values as well as ordinary
        // numbers.
        v = Value::real(std::bit_cast<double>(in.u64()));
        break;
    case 4:
        // Invalid UTF-8 is replaced during conversion, so any byte sequence yields some text.
        v = Value::text(QString::fromUtf8(in.rest()));
        break;
    case 5:
        v = Value::blob(in.rest());
        break;
    }
    checkCell(v, total, k);
    return 0;
}
