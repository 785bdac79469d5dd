#include "oracle.h"

#include "result.h"

#include <string_view>

namespace walk {

oracle::Answer readAnswer(const QString &text)
{
    return oracle::readAnswer(
        std::u16string_view(reinterpret_cast<const char16_t *>(text.utf16()), size_t(text.size())));
}

// The engine's figures: that they are right for every count is tst_result's
// to hold, the walk's that the window shows them for the count it made.
Figures figuresFor(int ball)
{
    const quiz::Result figures = quiz::result(ball);
    return {figures.correct, figures.wrong, figures.percentage, figures.mark};
}

} // namespace walk
