#pragma once

#include "platform/form.h"

class QLabel;

// The result window: the student's name and class, the counts and the mark.
// Closing it, unless the student says No, ends the program.
class TForm3 : public platform::Form
{
    Q_OBJECT

public:
    explicit TForm3(QWidget *parent = nullptr);

    QLabel *Label1; // the heading, «Результат Работы»

    // The name and the class, as they stand in the start window's fields.
    QLabel *Label2;
    QLabel *Label3;

    // The captions down the left: «Ваш результат: », «Всего вопросов: »,
    // «Из них правильных», «Из них неправильных или нерешенных », «Ваша оценка».
    QLabel *Label4;
    QLabel *Label5;
    QLabel *Label6;
    QLabel *Label7;
    QLabel *Label9;

    // The figures, each on its caption's line: the percentage, the questions
    // in all (10), the right answers, the wrong or unsolved ones, the mark.
    // There is no Label14.
    QLabel *Label10;
    QLabel *Label11;
    QLabel *Label12;
    QLabel *Label13;
    QLabel *Label15;

    QLabel *Label8; // the credit line

    void FormCreate();
    void FormShow() override;
    void FormCloseQuery(bool &canClose) override;
};

extern TForm3 *Form3;
