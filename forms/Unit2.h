#pragma once

#include "platform/edit.h"
#include "platform/form.h"

class QLabel;
class QPushButton;

// The question window, where the quiz runs: one number, one answer field.
// Showing it starts the quiz; its handlers alone write the quiz state.
class TForm2 : public platform::Form
{
    Q_OBJECT

public:
    explicit TForm2(QWidget *parent = nullptr);

    // The task: «Переведите число в десятичную систему счисления » and
    // «(Основание системы счисления записано в скобках)».
    QLabel *Label1;
    QLabel *Label2;

    // The question: the number in its base's digits, and to their right
    // the base in brackets, «(16)».
    QLabel *Label3;
    QLabel *Label4;

    QLabel *Label5; // «Введите ответ сюда», the caption of Edit1

    // The bottom line, «Вы отвечаете на » k «вопрос из 10»: Label7 is the
    // question's number.
    QLabel *Label6;
    QLabel *Label7;
    QLabel *Label8;

    QLabel *Label9; // the credit line

    platform::Edit *Edit1; // the answer; only digits and backspace can be typed

    // Both hidden at each new question. Button1, «Ответить», sends the answer;
    // a click into Edit1 or a change of its text shows it. A taken answer
    // hides and disables it, captioned «Ответ принят», and shows Button2,
    // «Дальше», which moves on.
    QPushButton *Button1;
    QPushButton *Button2;

    QPushButton *Button3; // «Завершить»: ends the work early, once confirmed

    void FormCreate();
    void FormShow() override;
    void FormCloseQuery(bool &canClose) override;
    void Edit1Click();
    void Edit1Change();
    void Edit1KeyPress(QChar &key);
    void Button1Click();
    void Button2Click();
    void Button3Click();

protected:
    bool event(QEvent *event) override;

private:
    void showQuestion();
};

extern TForm2 *Form2;
