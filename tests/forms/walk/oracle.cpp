/*
 * Judges answers with the tests' own reader and turns a score out of ten into figures.
 */
#include "oracle.h"

#include <string_view>

using namespace Qt::StringLiterals;

namespace walk {

oracle::Answer readAnswer(const QString &text)
{
    return oracle::readAnswer(
        std::u16string_view(reinterpret_cast<const char16_t *>(text.utf16()), size_t(text.size())));
}

Figures figuresFor(int ball)
{
    // Seven right answers give 7, 3, 70% and the mark 4.
    const QString mark = ball < 5 ? u"2"_s : ball <= 6 ? u"3"_s : ball <= 8 ? u"4"_s : u"5"_s;
    return {
        QString::number(ball), QString::number(10 - ball), QString::number(ball * 10) + u'%', mark};
}

} // namespace walk
