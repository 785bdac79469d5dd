#include "messagebox.h"

#include "activeform.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace platform {
namespace {

// A box over the active form, so the window manager keeps it in front; that
// form is active again once the box is answered, even where no window
// manager hands the activation back. The box is the form's child: a form
// deleted while the box is up takes the box with it, unanswered. Runs and
// deletes the box; returns the role of the button that answered it, or
// InvalidRole.
QMessageBox::ButtonRole run(QMessageBox *box)
{
    const QPointer<QWidget> owner = ActiveForm::current();
    const QPointer<QMessageBox> guard = box;
    box->setParent(owner, box->windowFlags());
    box->setWindowModality(Qt::ApplicationModal);
    box->setTextFormat(Qt::PlainText);
    box->exec();
    QMessageBox::ButtonRole role = QMessageBox::InvalidRole;
    if (guard) {
        role = guard->buttonRole(guard->clickedButton());
        delete guard.data();
    }
    if (owner && owner->isVisible())
        owner->activateWindow();
    return role;
}

void inform(QMessageBox::Icon icon, const QString &text)
{
    auto *box = new QMessageBox(icon, messageTitle(), text, QMessageBox::NoButton);
    box->addButton(u"OK"_s, QMessageBox::AcceptRole);
    run(box);
}

} // namespace

void showMessage(const QString &text)
{
    inform(QMessageBox::NoIcon, text);
}

bool confirm(const QString &text)
{
    // One question at a time: a close that arrives while a box is up, from
    // the session or the program itself, is answered no without a second box.
    if (QApplication::activeModalWidget())
        return false;
    auto *box = new QMessageBox(QMessageBox::Question, u"Confirm"_s, text, QMessageBox::NoButton);
    box->setDefaultButton(box->addButton(u"&Yes"_s, QMessageBox::YesRole));
    box->setEscapeButton(box->addButton(u"&No"_s, QMessageBox::NoRole));
    return run(box) == QMessageBox::YesRole;
}

void showError(const QString &text)
{
    inform(QMessageBox::Critical, withFullStop(text));
}

QString messageTitle()
{
    return titleFromFileName(QCoreApplication::applicationFilePath());
}

QString titleFromFileName(const QString &filePath)
{
    QString name = filePath.mid(filePath.lastIndexOf(u'/') + 1);
    name = name.mid(name.lastIndexOf(u'\\') + 1);
    if (const qsizetype dot = name.indexOf(u'.'); dot >= 0)
        name.truncate(dot);
    return name.left(1) + name.mid(1).toLower();
}

QString withFullStop(const QString &text)
{
    if (text.isEmpty() || text.back() <= u'.')
        return text;
    return text + u'.';
}

} // namespace platform
