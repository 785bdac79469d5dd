#pragma once

#include "boxhand.h"
#include "dice.h"
#include "journal.h"
#include "model.h"
#include "student.h"

#include <QString>
#include <QStringList>

// A random walk through the real windows: long seeded sequences of what a
// student can do with keyboard and mouse, with the quiz's invariants checked
// after every step. Every key and click goes through the window system layer,
// so modality, focus, popups and mouse grabs decide where it lands.
namespace walk {

// The student, the model that judges what the student's actions did, and the
// hand that puts the student's answers into the boxes, for one seed.
class Walk
{
public:
    explicit Walk(quint32 seed);
    ~Walk();

    // Fresh forms, as the program starts, and the run's own chance.
    void beginRun(int run);
    void step();
    void endStep();

    bool failed() const { return journal.failed(); }
    QString report() const { return journal.report(); }
    QString statistics() const { return journal.statistics(); }
    Model::Phase phase() const { return model.phase(); }
    int resultShows() const { return model.resultShows(); }
    int ballAtResult() const { return model.ballAtResult(); }
    int question() const { return model.question(); }
    QString questionsBesideResult() const { return model.questionsBesideResult(); }
    QStringList boxTexts(int from) const;
    int boxCount() const { return int(hand.boxes().size()); }

    // Scripted use: box decisions taken from here first, and single actions.
    std::deque<Student::Plan> &script() { return student.script; }
    void fillAndStart(const QString &name, const QString &group)
    {
        student.fillAndStart(name, group);
    }
    void answer(const QString &text) { student.answer(text); }
    void click(QWidget *widget) { student.click(widget); }
    void closeRequest(QWidget *form) { model.closeRequest(form); }

private:
    Journal journal;
    Dice dice;
    support::BoxHand hand;
    Model model;
    Student student;
};

} // namespace walk
