#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// Reads the bytes pairwise, low byte first, as UTF-16 code units, so that NUL,
// lone surrogates and any other unit can arise. An odd last byte is a unit of its own.
inline std::u16string utf16(const std::uint8_t *data, std::size_t size)
{
    std::u16string units;
    units.reserve(size / 2 + 1);
    for (std::size_t i = 0; i < size; i += 2) {
        const unsigned high = i + 1 < size ? data[i + 1] : 0u;
        units.push_back(static_cast<char16_t>(data[i] | high << 8));
    }
    return units;
}

} // namespace fuzz
