#include "walk.h"

#include "quiz.h"

using namespace Qt::StringLiterals;

namespace walk {

Walk::Walk(quint32 seed)
    : journal(seed),
      hand(
          [this](support::BoxHand &, int index) {
              if (!model.knows(index))
                  model.noteBox(index);
              student.decide(index);
          },
          [this](const QString &fault) { journal.problem(fault); }, std::chrono::milliseconds(1)),
      model(journal, hand), student(dice, journal, model, hand)
{ }

Walk::~Walk()
{
    quiz::setStartSeed(std::nullopt);
}

void Walk::beginRun(int run)
{
    journal.beginRun(run);
    dice.seed(journal.seed(), run);
    // The program seeds its questions from the clock as the question window
    // shows; from the run's seed instead, a replay asks the same questions.
    quiz::setStartSeed(dice.quizSeed());
    student.beginRun();
    if (!model.beginRun())
        return;
    journal.count(student.isPatient() ? u"runs, patient"_s : u"runs, hasty"_s);
    model.checkNow();
}

void Walk::step()
{
    journal.beginStep();
    model.beginStep();
    student.act();
    journal.count(u"steps"_s);
    endStep();
}

void Walk::endStep()
{
    model.endStep();
    journal.endStep();
}

QStringList Walk::boxTexts(int from) const
{
    QStringList texts;
    for (int i = from; i < int(hand.boxes().size()); ++i)
        texts.append(hand.boxes()[i].text);
    return texts;
}

} // namespace walk
