#include "look.h"

#include "settings.h"

#include <QFontDatabase>
#include <QLabel>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace platform {
namespace {

QString tahomaFamily()
{
    const QString tahoma = u"Tahoma"_s;
    if (QFontDatabase::hasFamily(tahoma))
        return tahoma;
    // Wine's metric-compatible Tahoma with Cyrillic, which fontconfig does not list.
    const int id = QFontDatabase::addApplicationFont(u"/usr/share/wine/fonts/tahoma.ttf"_s);
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    return families.isEmpty() ? QString() : families.first();
}

} // namespace

QFont tahoma(int pixelSize)
{
    static const QString family = tahomaFamily();
    QFont font = family.isEmpty() ? QFont() : QFont(family);
    font.setPixelSize(pixelSize);
    return font;
}

void applyFormLook(QWidget *form)
{
    QPalette palette = form->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Button));
    form->setPalette(palette);
    form->setFont(tahoma(11));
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
    label->setText(text);
    label->adjustSize();
}

QLabel *addCreditLine(QWidget *parent, int left, int top)
{
    return addLabel(parent, left, top, 13, QString::fromUtf8(settings::creditLine));
}

void showForm(QWidget *form)
{
    form->show();
    form->raise();
    form->activateWindow();
}

} // namespace platform
