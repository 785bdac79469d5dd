#include "messagebox.h"

#include "application.h"

#include <QMessageBox>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace platform {
namespace {

// A box over the active window, so the window manager keeps it in front.
int run(QMessageBox &box)
{
    box.setParent(QApplication::activeWindow(), box.windowFlags());
    box.setWindowModality(Qt::ApplicationModal);
    box.setTextFormat(Qt::PlainText);
    return box.exec();
}

void inform(QMessageBox::Icon icon, const QString &text)
{
    QMessageBox box(icon, Application::title(), text, QMessageBox::NoButton);
    box.addButton(u"OK"_s, QMessageBox::AcceptRole);
    run(box);
}

} // namespace

void showMessage(const QString &text)
{
    inform(QMessageBox::NoIcon, text);
}

bool confirm(const QString &text)
{
    QMessageBox box(QMessageBox::Question, u"Confirm"_s, text, QMessageBox::NoButton);
    QPushButton *yes = box.addButton(u"&Yes"_s, QMessageBox::YesRole);
    QPushButton *no = box.addButton(u"&No"_s, QMessageBox::NoRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(no);
    run(box);
    return box.clickedButton() == yes;
}

void showError(const QString &text)
{
    inform(QMessageBox::Critical, withFullStop(text));
}

QString withFullStop(const QString &text)
{
    if (text.isEmpty() || text.back() <= u'.')
        return text;
    return text + u'.';
}

} // namespace platform
