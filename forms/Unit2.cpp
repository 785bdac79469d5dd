#include "Unit2.h"

#include "Unit1.h"
#include "Unit3.h"
#include "convert.h"
#include "platform/edit.h"
#include "platform/fixedsize.h"
#include "platform/look.h"
#include "platform/messagebox.h"
#include "quiz.h"
#include "settings.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

TForm2 *Form2 = nullptr;

namespace {

const QString answerCaption = u"Ответить"_s;
const QString acceptedCaption = u"Ответ принят"_s;
const QString finishQuestion = u"Вы уверены, что хотите завершить работу?"_s;

} // namespace

TForm2::TForm2(QWidget *parent) : platform::Form(parent)
{
    setWindowTitle(settings::title());

    Label1 = platform::addLabel(
        this, 32, 32, 21, u"Переведите число в десятичную систему счисления "_s);
    Label2 = platform::addLabel(
        this, 36, 80, 21, u"(Основание системы счисления записано в скобках)"_s);
    Label3 = platform::addLabel(this, 56, 200, 21, QString());
    Label4 = platform::addLabel(this, 200, 200, 21, QString());
    Label5 = platform::addLabel(this, 344, 168, 16, u"Введите ответ сюда"_s);
    Label6 = platform::addLabel(this, 32, 336, 16, u"Вы отвечаете на "_s);
    Label7 = platform::addLabel(this, 187, 336, 16, QString());
    Label8 = platform::addLabel(this, 234, 336, 16, u"вопрос из %1"_s.arg(quiz::questionCount));
    Label9 = platform::addCreditLine(this, 8, 374, settings::creditLine());

    Edit1 = platform::addField(this, QRect(344, 197, 153, 33), 21, QString());
    Button1 = platform::addButton(this, QRect(32, 280, 137, 33), 19, answerCaption);
    Button2 = platform::addButton(this, QRect(216, 280, 113, 33), 19, u"Дальше"_s);
    Button3 = platform::addButton(this, QRect(384, 280, 113, 33), 19, u"Завершить"_s);

    Label5->setBuddy(Edit1);
    Edit1->setAccessibleName(Label5->text());
    setTabOrder(Edit1, Button1);
    setTabOrder(Button1, Button2);
    setTabOrder(Button2, Button3);

    connectHandler(Edit1, &platform::Edit::clicked, &TForm2::Edit1Click);
    connectHandler(Edit1, &platform::Edit::keyPress, &TForm2::Edit1KeyPress);
    connectHandler(Edit1, &QLineEdit::textChanged, &TForm2::Edit1Change);
    connectHandler(Button1, &QPushButton::clicked, &TForm2::Button1Click);
    connectHandler(Button2, &QPushButton::clicked, &TForm2::Button2Click);
    connectHandler(Button3, &QPushButton::clicked, &TForm2::Button3Click);

    FormCreate();
}

void TForm2::FormCreate()
{
    platform::fixOuterSize(this, 700, 400);
}

bool TForm2::event(QEvent *event)
{
    // Every activation puts the student back in the answer field.
    if (event->type() == QEvent::WindowActivate)
        Edit1->setFocus(Qt::ActiveWindowFocusReason);
    return platform::Form::event(event);
}

// Showing the window starts the quiz, with the start window out of sight
// until the program ends.
void TForm2::FormShow()
{
    Form1->hide();
    Button1->hide();
    Button2->hide();
    quiz::start();
    showQuestion();
}

void TForm2::showQuestion()
{
    const QString digits = quiz::digits();
    platform::fitLabel(Label3, digits);
    platform::fitLabel(Label4, quiz::baseLabel());
    platform::fitLabel(Label7, QString::number(quiz::k));
    // A screen reader hears the base with the number; the brackets are only drawn.
    Label3->setAccessibleDescription(digits + u", основание "_s + QString::number(quiz::base()));
}

void TForm2::FormCloseQuery(bool &canClose)
{
    canClose = platform::confirm(finishQuestion);
    if (canClose) {
        // The window hides as it closes, once this has returned.
        platform::showForm(Form3);
        Form1->hide();
    } else {
        // A refused close keeps the window on screen.
        setVisible(true);
    }
}

void TForm2::Edit1Click()
{
    Button1->show();
}

void TForm2::Edit1Change()
{
    Button1->show();
}

// Only digits and backspace can be typed; pasted text is judged on answering.
void TForm2::Edit1KeyPress(QChar &key)
{
    if (key != QChar(8) && (key < u'0' || key > u'9'))
        key = QChar();
}

void TForm2::Button1Click()
{
    const QString text = Edit1->text();
    switch (quiz::check(text)) {
    case quiz::Verdict::Empty:
        platform::showMessage(u"Введите ответ"_s);
        break;
    case quiz::Verdict::TooLong:
        platform::showMessage(u"Слишком большое число"_s);
        Edit1->clear();
        break;
    case quiz::Verdict::NotANumber:
        platform::showError(quiz::notAnIntegerMessage(text));
        break;
    case quiz::Verdict::Accepted:
        Button2->show();
        Button1->setText(acceptedCaption);
        Button1->hide();
        Button1->setEnabled(false);
        break;
    }
}

void TForm2::Button2Click()
{
    // Emptying a field that held text fires Edit1Change, which shows Button1:
    // Button1 is hidden after the field is emptied, not before.
    Edit1->clear();
    Button2->hide();
    Button1->hide();
    Button1->setEnabled(true);
    Button1->setText(answerCaption);
    Edit1->setFocus();
    if (quiz::advance()) {
        platform::showForm(Form3);
        hide();
        Form1->hide();
        return;
    }
    showQuestion();
}

void TForm2::Button3Click()
{
    if (!platform::confirm(finishQuestion))
        return;
    platform::showForm(Form3);
    Form1->hide();
    hide();
}
