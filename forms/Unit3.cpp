#include "Unit3.h"

#include "Unit1.h"
#include "Unit2.h"
#include "platform/fixedsize.h"
#include "platform/look.h"
#include "platform/messagebox.h"
#include "quiz.h"
#include "result.h"
#include "settings.h"

#include <QLabel>

using namespace Qt::StringLiterals;

TForm3 *Form3 = nullptr;

TForm3::TForm3(QWidget *parent) : platform::Form(parent)
{
    setWindowTitle(u"Результат работы"_s);

    const auto label = [this](int left, int top, const QString &text) {
        return platform::addLabel(this, left, top, 19, text);
    };
    Label1 = label(216, 48, u"Результат Работы"_s);
    Label2 = label(16, 96, QString());
    Label3 = label(16, 136, QString());
    Label4 = label(16, 176, u"Ваш результат: "_s);
    Label5 = label(16, 216, u"Всего вопросов: "_s);
    Label6 = label(16, 256, u"Из них правильных"_s);
    Label7 = label(16, 296, u"Из них неправильных или нерешенных "_s);
    Label9 = label(16, 336, u"Ваша оценка"_s);
    Label10 = label(424, 187, QString());
    Label11 = label(424, 216, QString::number(quiz::questionCount));
    Label12 = label(424, 256, QString());
    Label13 = label(424, 296, QString());
    Label15 = label(424, 333, QString());
    Label8 = platform::addCreditLine(this, 8, 402, settings::creditLine());

    // A screen reader hears each figure with its caption,
    Label4->setBuddy(Label10);
    Label5->setBuddy(Label11);
    Label6->setBuddy(Label12);
    Label7->setBuddy(Label13);
    Label9->setBuddy(Label15);
    // and reads it right after that caption.
    Label10->stackUnder(Label5);
    Label11->stackUnder(Label6);
    Label12->stackUnder(Label7);
    Label13->stackUnder(Label9);

    FormCreate();
}

void TForm3::FormCreate()
{
    platform::fixOuterSize(this, 700, 470);
}

void TForm3::FormShow()
{
    const quiz::Result result = quiz::result(quiz::ball);
    platform::fitLabel(Label2, Form1->Edit1->text());
    platform::fitLabel(Label3, Form1->Edit2->text());
    // Takes the place of the "10" set in the constructor.
    platform::fitLabel(Label11, result.total);
    platform::fitLabel(Label12, result.correct);
    platform::fitLabel(Label13, result.wrong);
    platform::fitLabel(Label15, result.mark);
    platform::fitLabel(Label10, result.percentage);
}

// The result is the only record of the work: only a Yes lets it go.
void TForm3::FormCloseQuery(bool &canClose)
{
    canClose = platform::confirm(u"Вы уверены, что хотите закрыть результат?"_s);
    if (canClose) {
        Form2->hide();
        // Form1 is the main form and owns this one. Its close deletes both only at a later turn of
        // the event loop, so this handler can still return to a living object.
        Form1->close();
    }
}
