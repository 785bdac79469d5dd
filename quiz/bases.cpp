#include "bases.h"

namespace quiz {
namespace {

QString digitText(qint32 remainder)
{
    if (remainder < 10)
        return QString::number(remainder);
    return QString(QChar(u'A' + (remainder - 10)));
}

// Collects the digits least significant first, then reads them backwards.
QString render(qint32 x, qint32 base)
{
    QString s;
    QString s1;
    while (x > 0) {
        s += digitText(x % base);
        x /= base;
    }
    for (auto i = s.size(); i > 0; --i)
        s1 += s[i - 1];
    return s1;
}

} // namespace

QString bin(qint32 x)
{
    return render(x, 2);
}

QString oct(qint32 x)
{
    return render(x, 8);
}

QString hex(qint32 x)
{
    return render(x, 16);
}

} // namespace quiz
