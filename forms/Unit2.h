#pragma once

#include "platform/edit.h"
#include "platform/form.h"

class QLabel;
class QPushButton;

// The question window, where the quiz runs: one number, one answer field.
class TForm2 : public platform::Form
{
    Q_OBJECT

public:
    explicit TForm2(QWidget *parent = nullptr);

    QLabel *Label1;
    QLabel *Label2;
    QLabel *Label3;
    QLabel *Label4;
    QLabel *Label5;
    QLabel *Label6;
    QLabel *Label7;
    QLabel *Label8;
    QLabel *Label9;
    platform::Edit *Edit1;
    QPushButton *Button1;
    QPushButton *Button2;
    QPushButton *Button3;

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
