#include "look.h"

#include "edit.h"
#include "fontfamilies.h"
#include "oneline.h"
#include "tahomafile.h"

#include <QFontDatabase>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace platform {
namespace {

QString tahomaFamily()
{
    // families() rather than hasFamily(): the latter resolves aliases through
    // fontconfig, which costs more than all the rest of the start-up's fonts.
    const QString tahoma = u"Tahoma"_s;
    if (fontFamilies().contains(tahoma))
        return tahoma;
#ifdef Q_OS_WIN
    // Windows has its own; a system without it is not patched from elsewhere.
    return QString();
#else
    const int id = QFontDatabase::addApplicationFont(tahomaFile());
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    return families.isEmpty() ? QString() : families.first();
#endif
}

} // namespace

QFont tahoma(int pixelSize)
{
    static const QString family = tahomaFamily();
    QFont font = family.isEmpty() ? QFont() : QFont(family);
    font.setPixelSize(pixelSize);
    return font;
}

QLabel *addLabel(QWidget *parent, int left, int top, int pixelSize, const QString &text)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(tahoma(pixelSize));
    label->move(left, top);
    fitLabel(label, text);
    return label;
}

void fitLabel(QLabel *label, const QString &text)
{
    // A label draws one line: a line break in its text shows as a blank, so
    // whatever a text holds it cannot reach the lines of other labels.
    QString line = text;
    std::replace_if(line.begin(), line.end(), isLineBreak, QChar(u' '));
    label->setText(line);
    label->adjustSize();
}

// The font goes first, so the text is laid out once, in its own font.
Edit *addField(QWidget *parent, const QRect &geometry, int pixelSize, const QString &text)
{
    auto *field = new Edit(parent);
    field->setFont(tahoma(pixelSize));
    field->setGeometry(geometry);
    field->setText(text);
    return field;
}

QPushButton *addButton(QWidget *parent, const QRect &geometry, int pixelSize, const QString &text)
{
    auto *button = new QPushButton(parent);
    button->setFont(tahoma(pixelSize));
    button->setGeometry(geometry);
    button->setText(text);
    button->setAutoDefault(false);
    return button;
}

QLabel *addCreditLine(QWidget *parent, int left, int top, const QString &text)
{
    return addLabel(parent, left, top, 13, text);
}

} // namespace platform
