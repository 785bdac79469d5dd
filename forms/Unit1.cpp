#include "Unit1.h"

#include "Unit2.h"
#include "Unit4.h"
#include "platform/edit.h"
#include "platform/fixedsize.h"
#include "platform/look.h"
#include "platform/messagebox.h"
#include "settings.h"

#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TForm1 *Form1 = nullptr;

namespace {

// The fields open with these texts in place of hints; they count as empty.
const QString nameHint = u"Имя и фамилия"_s;
const QString classHint = u"Введите класс"_s;

} // namespace

TForm1::TForm1(QWidget *parent) : platform::Form(parent)
{
    setWindowTitle(settings::title());

    MainMenu1 = new QMenuBar(this);
    N1 = MainMenu1->addMenu(u"Программа"_s);
    N2 = N1->addAction(u"О программе"_s);
    N3 = N1->addAction(u"Закрыть"_s);

    // The designed positions are those of the area below the menu bar.
    auto *client = new QWidget(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setMenuBar(MainMenu1);
    layout->addWidget(client);

    Label1 = platform::addLabel(client, 176, 40, 32, u"СИСТЕМЫ СЧИСЛЕНИЯ"_s);
    Label2 = platform::addLabel(client, 96, 144, 21, u"Как вас зовут? "_s);
    Label3 = platform::addLabel(client, 96, 200, 21, u"Из какого вы класса?"_s);
    Label4 = platform::addCreditLine(client, 8, 331, settings::creditLine());

    Edit1 = platform::addField(client, QRect(344, 141, 225, 33), 21, nameHint);
    Edit2 = platform::addField(client, QRect(344, 197, 225, 33), 21, classHint);
    Button1 = platform::addButton(client, QRect(391, 280, 178, 41), 21, u"Начать работу"_s);

    Label2->setBuddy(Edit1);
    Label3->setBuddy(Edit2);
    Edit1->setAccessibleName(Label2->text().trimmed());
    Edit2->setAccessibleName(Label3->text());
    setTabOrder(Edit1, Edit2);
    setTabOrder(Edit2, Button1);

    // The window opens in the name field with its start text selected, so
    // typing replaces it.
    Edit1->selectAll();
    Edit1->setFocus();

    connectHandler(Edit1, &platform::Edit::clicked, &TForm1::Edit1Click);
    connectHandler(Edit2, &platform::Edit::clicked, &TForm1::Edit2Click);
    connectHandler(Edit1, &platform::Edit::keyPress, &TForm1::Edit1KeyPress);
    connectHandler(Button1, &QPushButton::clicked, &TForm1::Button1Click);
    connectHandler(N2, &QAction::triggered, &TForm1::N2Click);
    connectHandler(N3, &QAction::triggered, &TForm1::N3Click);

    FormCreate();
}

void TForm1::FormCreate()
{
    platform::fixOuterSize(this, 700, 400);
}

// A click clears the start text, never what the student has typed.
void TForm1::Edit1Click()
{
    if (Edit1->text() == nameHint)
        Edit1->clear();
}

void TForm1::Edit2Click()
{
    if (Edit2->text() == classHint)
        Edit2->clear();
}

// Names have no digits; pasted text is not filtered.
void TForm1::Edit1KeyPress(QChar &key)
{
    if (key >= u'0' && key <= u'9')
        key = QChar();
}

void TForm1::Button1Click()
{
    const QString name = Edit1->text();
    const QString group = Edit2->text();
    if (name.isEmpty() || name == nameHint || group.isEmpty() || group == classHint) {
        platform::showMessage(u"Некорректные данные"_s);
        return;
    }
    platform::showForm(Form2);
}

void TForm1::N2Click()
{
    platform::showForm(Form4);
}

void TForm1::N3Click()
{
    close();
}
