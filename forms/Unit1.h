#pragma once

#include "platform/edit.h"
#include "platform/form.h"

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;

// The start window and main window: takes the student's name and class.
class TForm1 : public platform::Form
{
    Q_OBJECT

public:
    explicit TForm1(QWidget *parent = nullptr);

    QMenuBar *MainMenu1;
    QMenu *N1;
    QAction *N2;
    QAction *N3;
    QLabel *Label1;
    QLabel *Label2;
    QLabel *Label3;
    QLabel *Label4;
    platform::Edit *Edit1;
    platform::Edit *Edit2;
    QPushButton *Button1;

    void FormCreate();
    void Edit1Click();
    void Edit2Click();
    void Edit1KeyPress(QChar &key);
    void Button1Click();
    void N2Click();
    void N3Click();
};

extern TForm1 *Form1;
