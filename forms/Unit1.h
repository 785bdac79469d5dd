#pragma once

#include "platform/edit.h"
#include "platform/form.h"

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;

// The start window and main window: takes the student's name and class.
// Closing it ends the program.
class TForm1 : public platform::Form
{
    Q_OBJECT

public:
    explicit TForm1(QWidget *parent = nullptr);

    // The menu bar: «Программа» (N1) with «О программе» (N2), which opens the
    // About window, and «Закрыть» (N3), which closes this window.
    QMenuBar *MainMenu1;
    QMenu *N1;
    QAction *N2;
    QAction *N3;

    QLabel *Label1; // the heading, «СИСТЕМЫ СЧИСЛЕНИЯ»
    QLabel *Label2; // «Как вас зовут? », the caption of Edit1
    QLabel *Label3; // «Из какого вы класса?», the caption of Edit2
    QLabel *Label4; // the credit line

    // The student's name and class. They open with a hint as their text, and
    // keep what the student typed for the whole run: the result window reads
    // them from here.
    platform::Edit *Edit1;
    platform::Edit *Edit2;

    QPushButton *Button1; // «Начать работу»: checks both fields, opens the question window

    void FormCreate();
    void Edit1Click();
    void Edit2Click();
    void Edit1KeyPress(QChar &key);
    void Button1Click();
    void N2Click();
    void N3Click();
};

extern TForm1 *Form1;
