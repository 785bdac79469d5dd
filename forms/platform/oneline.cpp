#include "oneline.h"

#include <algorithm>

namespace platform {

bool isLineBreak(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

QValidator::State OneLine::validate(QString &input, int &pos) const
{
    const qsizetype cut = std::find_if(input.cbegin(), input.cend(), isLineBreak) - input.cbegin();
    if (cut == input.size())
        return Acceptable;
    // The field held no break before, so this one came with the text just put
    // in, which ends at the cursor: the rest of that text goes, and what
    // stood after it stays. Without a cursor past the break the line ends there.
    input.remove(cut, (pos > cut ? pos : input.size()) - cut);
    const qsizetype left = std::find_if(input.cbegin(), input.cend(), isLineBreak) - input.cbegin();
    input.truncate(left);
    pos = int(cut);
    return Acceptable;
}

} // namespace platform
