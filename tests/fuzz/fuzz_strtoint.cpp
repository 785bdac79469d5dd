// Differential fuzzing of quiz::strToInt() and quiz::decimalToInt() against
// the tests' own reading, built from std::from_chars, with the range decided
// separately on a wider type.

#include "answerreader.h"
#include "convert.h"
#include "utf16.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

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
    compare("strToInt", quiz::strToInt(text),
        oracle::readInteger(units, oracle::Prefixes::Hexadecimal));
    compare("decimalToInt", quiz::decimalToInt(text),
        oracle::readInteger(units, oracle::Prefixes::None));
    return 0;
}
