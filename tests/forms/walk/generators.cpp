/*
 * Builds random texts for the walk from single UTF-16 units upward. Weighted tables choose the
 * kind of unit or text, and the chosen lambda draws the rest from the same Dice, so the same seed
 * and run give the same texts as long as the order of draws stays as it is. Adding, removing or
 * reordering a draw changes everything drawn after it.
 */
#include "generators.h"

#include "dice.h"

#include <QStringList>

#include <array>
#include <iterator>

using namespace Qt::StringLiterals;

namespace walk {

namespace {

QString unitsOf(Dice &dice, int length)
{
    // The uninitialized buffer holds no usable text until the loop has written every unit; a
    // length of 0 gives an empty string.
    QString text(length, Qt::Uninitialized);
    for (QChar &c : text)
        c = QChar(interestingUnit(dice));
    return text;
}

} // namespace

char16_t blank(Dice &dice)
{
    static const char16_t blanks[]
        = {u' ', u'\t', u'\n', u'\v', u'\f', u'\r', 0x0085, 0x00a0, 0x1680, 0x2000, 0x2002, 0x2003,
            0x2007, 0x2009, 0x200a, 0x2028, 0x2029, 0x202f, 0x205f, 0x3000, 0xfeff, 0x200b, 0x180e};
    return blanks[dice.pick(int(std::size(blanks)))];
}

char16_t interestingUnit(Dice &dice)
{
    using Unit = char16_t (*)(Dice &);
    // The weights add up to 13, so an ASCII digit comes 2 times in 13 and each other kind once.
    // The bound given to pick must match the length of the literal or array it indexes.
    static const Weighted<Unit> kinds[] = {
        {2, [](Dice &d) { return char16_t(u'0' + d.pick(10)); }},
        {1, [](Dice &d) { return u"$xX0+- "[d.pick(7)]; }},
        {1, [](Dice &d) { return blank(d); }},
        {1, [](Dice &) { return char16_t(0); }},
        // A surrogate, high or low, alone.
        {1, [](Dice &d) { return char16_t(0xd800 + d.pick(0x800)); }},
        // Digits that are not ASCII digits.
        {1,
            [](Dice &d) {
                static const char16_t starts[] = {0xff10, 0x0660, 0x06f0, 0x0966, 0x2070, 0x2080};
                // Drawing the start in a statement of its own fixes the order of the two draws;
                // inside one sum the language would leave it open, and a replay could differ
                // between compilers.
                const char16_t start = starts[d.pick(6)];
                return char16_t(start + d.pick(10));
            }},
        {1, [](Dice &d) { return u"abcdefABCDEF"[d.pick(12)]; }},
        {1, [](Dice &d) { return char16_t(0x410 + d.pick(64)); }},
        {1, [](Dice &d) { return u"&<>\"'%.,;:/\\#@!?()[]{}*~|^_=`"[d.pick(29)]; }},
        {1, [](Dice &d) { return char16_t(1 + d.pick(31)); }},
        {1,
            [](Dice &d) {
                static const char16_t marks[] = {
                    0x0301, 0x200e, 0x200f, 0x202a, 0x202e, 0x2066, 0x2069, 0xfffd, 0xfffe, 0xffff};
                return marks[d.pick(10)];
            }},
        {1, [](Dice &d) { return char16_t(d.pick(0x10000)); }},
    };
    return dice.weighted(kinds)(dice);
}

QString numberText(Dice &dice, std::optional<int> shown)
{
    QString text;
    if (dice.chance(20)) {
        const int count = 1 + dice.pick(2);
        for (int i = 0; i < count; ++i)
            text += dice.chance(60) ? QChar(u' ') : QChar(blank(dice));
    }
    if (dice.chance(25))
        text += dice.chance(50) ? u'-' : u'+';
    // The value is held in 64 bits because one of the extremes, 2147483648, lies just above the
    // int range. The coin is tossed even when no number is shown, and then one of the two random
    // ranges is used.
    qint64 value = dice.chance(50) && shown ? *shown
        : dice.pick(3) == 0                 ? dice.pick(100000)
                                            : dice.pick(300);
    static const std::array<qint64, 4> extremes{0, 2147483647, 2147483648LL, 99999};
    if (dice.chance(3))
        value = extremes[size_t(dice.pick(4))];
    if (dice.chance(40)) {
        static const QStringList prefixes{u"$"_s, u"0x"_s, u"0X"_s, u"x"_s, u"X"_s};
        text += prefixes[dice.pick(int(prefixes.size()))];
        // The digits after a prefix are hexadecimal: 200 becomes "$C8" or "0xc8", while the branch
        // without a prefix writes "200".
        const QString digits = QString::number(value, 16);
        text += dice.chance(50) ? digits.toUpper() : digits;
    } else {
        // The draw may give no zeros at all, so at most two stand before the number.
        if (dice.chance(15))
            text += QString(dice.pick(3), u'0');
        text += QString::number(value);
    }
    if (dice.chance(10))
        text += dice.chance(50) ? QChar(blank(dice)) : QChar(interestingUnit(dice));
    if (dice.chance(3))
        text += QString::fromUtf16(u"\U0001F600"); // a character outside the BMP, two units
    return text;
}

QString pasteText(Dice &dice, std::optional<int> shown)
{
    using Paste = QString (*)(Dice &, std::optional<int>);
    // The weights add up to 100 and read as percentages. The runs of units are 1 to 7, 6 to 205,
    // 200 to 5199 and 10000 to 100000 long.
    static const Weighted<Paste> kinds[] = {
        {40, [](Dice &d, std::optional<int> number) { return numberText(d, number); }},
        {35, [](Dice &d, std::optional<int>) { return unitsOf(d, 1 + d.pick(7)); }},
        {14, [](Dice &d, std::optional<int>) { return unitsOf(d, 6 + d.pick(200)); }},
        {8, [](Dice &d, std::optional<int>) { return unitsOf(d, 200 + d.pick(5000)); }},
        {1, [](Dice &d, std::optional<int>) { return unitsOf(d, 10000 + d.pick(90001)); }},
        {2, [](Dice &, std::optional<int>) { return QString(); }},
    };
    return dice.weighted(kinds)(dice, shown);
}

QString typedText(Dice &dice, bool digitsOnly)
{
    using Character = QChar (*)(Dice &);
    // The Cyrillic range from 0x410 covers 64 letters without Ё and ё, which is why these two
    // stand in the punctuation row.
    static const Weighted<Character> kinds[] = {
        {1, [](Dice &d) { return QChar(u'0' + d.pick(10)); }},
        {1, [](Dice &d) { return QChar(u'a' + d.pick(26)); }},
        {1, [](Dice &d) { return QChar(char16_t(0x410 + d.pick(64))); }},
        {1, [](Dice &d) { return QChar(u"Ёё -.,!?&$+"[d.pick(11)]); }},
        {1, [](Dice &d) { return QChar(u'A' + d.pick(26)); }},
    };
    const int length = 1 + dice.pick(digitsOnly ? 7 : 12);
    QString text;
    for (int i = 0; i < length; ++i)
        text += digitsOnly ? QChar(u'0' + dice.pick(10)) : dice.weighted(kinds)(dice);
    return text;
}

} // namespace walk
