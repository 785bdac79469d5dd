#pragma once

// The tests' own reading of a number and of an answer, worked out apart from
// the engine with std::from_chars and nothing else, so that the fuzz targets'
// oracles and the window tests' random walk judge by one rule.

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace oracle {

// Text to a 32-bit integer as an answer is read: leading spaces, an optional
// sign, then decimal digits, and nothing after them. A prefix such as "$" or
// "0x" stops from_chars and the left-over check below refuses the text; a
// value out of range is no number either.
inline std::optional<std::int32_t> readInteger(std::u16string_view text)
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
    const auto [last, error] = std::from_chars(digits.data(), end, magnitude);
    if (error != std::errc() || last != end)
        return std::nullopt;

    constexpr std::uint64_t limit = std::uint64_t(1) << 31;
    if (magnitude > (negative ? limit : limit - 1))
        return std::nullopt;
    const std::int64_t value = negative ? -std::int64_t(magnitude) : std::int64_t(magnitude);
    return static_cast<std::int32_t>(value);
}

// An answer is at most five UTF-16 units, and it is asked for in decimal:
// "$", "x", "X", "0x" or "0X" before hexadecimal digits make it no number.
inline constexpr std::size_t longestAnswer = 5;

enum class Verdict { Empty, TooLong, NotANumber, Accepted };

struct Answer
{
    Verdict verdict = Verdict::Empty;
    std::int32_t value = 0; // for an accepted answer
};

inline Answer readAnswer(std::u16string_view text)
{
    if (text.empty())
        return {Verdict::Empty};
    if (text.size() > longestAnswer)
        return {Verdict::TooLong};
    const std::optional<std::int32_t> value = readInteger(text);
    if (!value)
        return {Verdict::NotANumber};
    return {Verdict::Accepted, *value};
}

} // namespace oracle
