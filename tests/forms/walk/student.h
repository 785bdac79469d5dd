#pragma once

#include "model.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QTest>

#include <deque>
#include <optional>

class QLabel;
class QWidget;

namespace support {
class BoxHand;
}

namespace walk {

class Dice;
class Journal;

// What a student can do with keyboard and mouse, picked at random: one
// action a step on whichever window is up, and an answer to every box. Each
// action tells the model what it is about to click and what it did to a
// link; the model works out what must come of it, and judges what did.
class Student
{
public:
    enum class Reply {
        ClickYes,
        ClickNo,
        ClickOk,
        Escape,
        Enter,
        Space,
        LetterY,
        LetterN,
        AltY,
        AltN,
        Dismiss
    };

    // What to do with the next box: first a close request or a log-off
    // query under it, or else an answer.
    struct Plan
    {
        QPointer<QWidget> closeFirst;
        bool endSessionFirst = false;
        Reply reply = Reply::ClickOk;
    };

    Student(Dice &dice, Journal &journal, Model &model, support::BoxHand &hand);

    // A run mostly patient or mostly hasty to finish.
    void beginRun();
    bool isPatient() const { return patient; }

    // One action, on whichever window the student turns to.
    void act();
    // The box at index is up: answer it, or first make a request under it.
    void decide(int index);

    // Box decisions for scripted tests, taken before any of chance.
    std::deque<Plan> script;

    // Single actions, for scripted tests and the walk alike.
    void fillAndStart(const QString &name, const QString &group);
    void answer(const QString &text);
    void click(QWidget *widget);

private:
    void reply(int index, Reply how);
    Reply randomReply(int index);

    QWidget *pickForm();
    void popupStep(QWidget *popup);
    void startStep();
    void questionStep();
    void resultStep();
    void aboutStep();
    void commonStep(QWidget *form, const QList<QWidget *> &targets);
    void randomKey(QWidget *form);
    void typeText(QWidget *form, const QString &text);
    void paste(QWidget *form);
    // A click or a double click of a button of the mouse.
    struct Mouse
    {
        Qt::MouseButton button;
        QTest::MouseAction action;
    };
    Mouse pickMouse();
    void mouseOn(QWidget *form, QWidget *target, Mouse kind);
    void linkAction(QLabel *link, Model::LinkAction action);
    void keyOnLink(QWidget *form, Qt::Key code, Qt::KeyboardModifiers modifiers);
    void doubleClick(QWidget *widget, Qt::MouseButton button, QPoint local);
    void menuByMouse();
    void menuByKeyboard();
    void clearAnswerField();
    QPoint somewhereIn(QSize size);
    std::optional<QPoint> inView(QWidget *form);
    std::optional<int> shownNumber() const;

    Dice &dice;
    Journal &journal;
    Model &model;
    support::BoxHand &hand;
    bool patient = false; // a run that mostly refuses to finish early
};

} // namespace walk
