#pragma once

#include "platform/form.h"

class QLabel;

// The result window: the student's name and class, the counts and the mark.
class TForm3 : public platform::Form
{
    Q_OBJECT

public:
    explicit TForm3(QWidget *parent = nullptr);

    QLabel *Label1;
    QLabel *Label2;
    QLabel *Label3;
    QLabel *Label4;
    QLabel *Label5;
    QLabel *Label6;
    QLabel *Label7;
    QLabel *Label9;
    QLabel *Label10;
    QLabel *Label11;
    QLabel *Label12;
    QLabel *Label13;
    QLabel *Label15;
    QLabel *Label8;

    void FormCreate();
    void FormShow() override;
    void FormCloseQuery(bool &canClose) override;
};

extern TForm3 *Form3;
