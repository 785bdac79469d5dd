#include "look.h"

#include "edit.h"
#include "settings.h"

#include <QFontDatabase>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace platform {
namespace {

QString tahomaFamily()
{
    // families() rather than hasFamily(): the latter resolves aliases through
    // fontconfig, which costs more than all the rest of the start-up's fonts.
    const QString tahoma = u"Tahoma"_s;
    if (QFontDatabase::families().contains(tahoma))
        return tahoma;
#ifdef Q_OS_WIN
    // Windows has its own; a system without it is not patched from elsewhere.
    return QString();
#else
    // Wine's metric-compatible Tahoma with Cyrillic, which fontconfig does not list.
    const int id = QFontDatabase::addApplicationFont(u"/usr/share/wine/fonts/tahoma.ttf"_s);
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    return families.isEmpty() ? QString() : families.first();
#endif
}

} // namespace

Qt::WindowFlags formFlags(const QWidget *owner)
{
    // The window system marks only dialog-like windows as transient.
    if (!owner)
        return Qt::Window;
    return Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
        | Qt::WindowCloseButtonHint;
}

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
