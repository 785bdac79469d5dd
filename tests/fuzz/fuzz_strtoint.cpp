// Differential fuzzing of quiz::strToInt() and quiz::decimalToInt() against a
// reading built from std::from_chars, with the range decided separately on a
// wider type.

#include "convert.h"
#include "utf16.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace {

enum class Prefixes { Hexadecimal, None };

std::optional<qint32> expected(std::u16string_view text, Prefixes prefixes)
{
    const auto start = text.find_first_not_of(u' ');
    if (start == std::u16string_view::npos)
        return std::nullopt;
    text.remove_prefix(start);

    bool negative = false;
    if (text.starts_with(u'+') || text.starts_with(u'-')) {
        negative = text.front() == u'-';
        text.remove_prefix(1);
    }

    // Without the prefixes, from_chars stops at a "$" or an "x" and the
    // left-over check below refuses the text.
    const bool prefixed = prefixes == Prefixes::Hexadecimal;
    int base = 10;
    if (prefixed && (text.starts_with(u'$') || text.starts_with(u'x') || text.starts_with(u'X'))) {
        base = 16;
        text.remove_prefix(1);
    } else if (prefixed && (text.starts_with(u"0x") || text.starts_with(u"0X"))) {
        base = 16;
        text.remove_prefix(2);
    }
    if (text.empty())
        return std::nullopt;

    // Only ASCII may reach from_chars: a wider unit must not be narrowed into a digit.
    std::string digits;
    digits.reserve(text.size());
    for (const char16_t unit : text) {
        if (unit > 0x7f)
            return std::nullopt;
        digits.push_back(static_cast<char>(unit));
    }

    // An unsigned type, so from_chars itself takes no sign; too long a run of
    // significant digits is out of range even for 64 bits and fails here.
    std::uint64_t magnitude = 0;
    const char *end = digits.data() + digits.size();
    const auto [last, error] = std::from_chars(digits.data(), end, magnitude, base);
    if (error != std::errc() || last != end)
        return std::nullopt;

    constexpr std::uint64_t limit = std::uint64_t(1) << 31;
    if (magnitude > (negative ? limit : limit - 1))
        return std::nullopt;
    const std::int64_t value = negative ? -std::int64_t(magnitude) : std::int64_t(magnitude);
    return static_cast<qint32>(value);
}

void compare(const char *what, std::optional<qint32> got, std::optional<qint32> want)
{
    if (got == want)
        return;
    std::fprintf(stderr, "%s mismatch: engine %s %ld, reference %s %ld\n", what,
        got ? "reads" : "refuses", long(got.value_or(0)), want ? "reads" : "refuses",
        long(want.value_or(0)));
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::u16string units = fuzz::utf16(data, size);
    const QStringView text(units.data(), qsizetype(units.size()));
    compare("strToInt", quiz::strToInt(text), expected(units, Prefixes::Hexadecimal));
    compare("decimalToInt", quiz::decimalToInt(text), expected(units, Prefixes::None));
    return 0;
}
