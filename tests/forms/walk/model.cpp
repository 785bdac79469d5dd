/*
 * Follows a run of the quiz program beside the real one and reports to the journal where the two
 * differ. Clicks, shown windows and opened addresses reach it through Qt signals, an event filter
 * and URL handlers, while close requests, log-off queries and link actions are called directly.
 * All of them move one shared state: the phase, the question on show, the count of right answers
 * and the list of message boxes kept by the box hand. A run starts with beginRun once the forms
 * exist; beginStep then opens a step, and endStep closes it by checking the boxes and the
 * invariants. A button's press must come before its click is judged, because the press records
 * where the boxes stood.
 */
#include "model.h"

#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "Unit4.h"
#include "boxhand.h"
#include "journal.h"
#include "oracle.h"
#include "platform/application.h"
#include "platform/linklabel.h"
#include "platform/messagebox.h"
#include "platform/mouseposition.h"
#include "quiz.h"
#include "result.h"
#include "settings.h"
#include "texts.h"
#include "warnings.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace walk {

namespace {

// The constructor and the destructor both go through this list, so a scheme added here is taken
// over and given back together. An address with a scheme outside it would not reach openUrl and
// would go uncounted.
const QStringList schemes{u"https"_s, u"http"_s, u"file"_s, u"mailto"_s, u"ftp"_s};

// Counts the live widgets of one form class, hidden ones included, since allWidgets() does not
// look at visibility. This finds a second copy of a window, or one left behind after the global
// form pointer was cleared.
template <typename Form>
int instancesOf()
{
    int count = 0;
    for (QWidget *widget : QApplication::allWidgets())
        if (qobject_cast<Form *>(widget))
            ++count;
    return count;
}

} // namespace

// Qt finds the handler by the name given as a string, so openUrl must stay invokable under that
// name and take a QUrl. Renaming it would still compile and break only when an address is opened.
Model::Model(Journal &journal, const support::BoxHand &hand) : journal(journal), hand(hand)
{
    for (const QString &scheme : schemes)
        QDesktopServices::setUrlHandler(scheme, this, "openUrl");
}

// The handlers point at this object, so they are given up before it goes; afterwards the schemes
// are handled by the platform again.
Model::~Model()
{
    for (const QString &scheme : schemes)
        QDesktopServices::unsetUrlHandler(scheme);
}

void Model::openUrl(const QUrl &url)
{
    // Only collects the address. checkNow compares the collected ones with what linkActed
    // expected, so the order of the two within a step does not matter.
    opened.append(url);
}

bool Model::beginRun()
{
    // Everything a former run left is put back before the forms are looked at, so the model starts
    // from a known state even when the run fails here. The -1 marks figures not yet taken, as 0 is
    // a real score.
    pressMarks.clear();
    beginQuiz(Phase::Start);
    shows = 0;
    ballAtShow = -1;
    countedAtShow = -1;
    opened.clear();
    expectedSiteOpens = 0;
    expectedChannelOpens = 0;
    siteColour = TForm4::link;
    channelColour = TForm4::link;

    if (!Form1 || !Form2 || !Form3 || !Form4) {
        journal.problem(u"the forms were not created"_s);
        return false;
    }
    // Qt calls slots in the order they were connected, and the handlers here judge what the
    // program's own have already done, so these connections must come after the program's. They
    // are made anew on each call, so the forms must be new too: with old ones a click would be
    // handled twice.
    connect(Form1->Button1, &QPushButton::clicked, this, &Model::startClicked);
    connect(Form1->N2, &QAction::triggered, this, &Model::aboutTriggered);
    connect(Form1->N3, &QAction::triggered, this, &Model::closeTriggered);
    // A button emits pressed before clicked, so the mark is taken before any click handler can put
    // up a box or change the answer field.
    for (QPushButton *button : {Form1->Button1, Form2->Button1, Form2->Button2, Form2->Button3})
        connect(button, &QPushButton::pressed, this, [this, button] { markPress(button); });
    connect(Form2->Button1, &QPushButton::clicked, this, &Model::answerClicked);
    connect(Form2->Button2, &QPushButton::clicked, this, &Model::nextClicked);
    connect(Form2->Button3, &QPushButton::clicked, this, &Model::finishClicked);
    // Any change of the text counts as touching the field, whether typed, pasted or made by the
    // program. Handlers that expect the field to count as untouched therefore reset the flag after
    // the program has emptied it.
    connect(Form2->Edit1, &QLineEdit::textChanged, this, [this] { touched = true; });
    Form2->Edit1->installEventFilter(this);
    Form3->installEventFilter(this);
    return true;
}

// Before the quiz no question is shown; with it, the first.
void Model::beginQuiz(Phase phase)
{
    state = phase;
    // Kept apart from the phase: it says whether the question window still runs the quiz, and the
    // click handlers of that window go by it.
    questions = phase == Phase::Quiz;
    shownQuestion = questions ? 1 : 0;
    accepted = false;
    touched = false;
    acceptedCount = 0;
    countedBall = 0;
}

void Model::beginStep()
{
    // A step starts with no button allowed; a click is reported unless its button has been put in
    // this set. The mark is the index of the first box the step can add, from which endStep
    // checks.
    clickable.clear();
    stepBoxMark = int(hand.boxes().size());
}

bool Model::eventFilter(QObject *watched, QEvent *event)
{
    // A left click in the answer field touches it without changing the text, so textChanged would
    // miss it. The release must fall inside the field: a press dragged out of it does not count.
    if (Form2 && watched == Form2->Edit1 && event->type() == QEvent::MouseButtonRelease) {
        const auto *release = static_cast<QMouseEvent *>(event);
        if (release->button() == Qt::LeftButton
            && Form2->Edit1->rect().contains(platform::mousePosition(release)))
            touched = true;
    } else if (Form3 && watched == Form3 && event->type() == QEvent::Show
        && !event->spontaneous()) {
        // The figures are those of this moment.
        ++shows;
        // The score is copied when the result window appears, because later answers or a new quiz
        // could change the live values. A spontaneous show comes from the window system, as when a
        // minimised window is restored, and is not the program showing the result.
        ballAtShow = quiz::ball;
        countedAtShow = countedBall;
        nameAtShow = Form1 ? Form1->Edit1->text() : QString();
        classAtShow = Form1 ? Form1->Edit2->text() : QString();
        if (shows > 1)
            journal.problem(u"the result window was shown a second time"_s);
    }
    // The event is passed on in every case, so watching does not change what the program receives.
    return QObject::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// Boxes: every box must be one of the program's, and each must be explained
// by the action of its step.

Model::BoxNote &Model::boxNote(int index)
{
    // Notes run parallel to the hand's boxes by index and grow on demand, so a box can be claimed
    // before or after noteBox has seen it. The index must not be negative.
    if (index >= int(notes.size()))
        notes.resize(size_t(index) + 1);
    return notes[size_t(index)];
}

void Model::noteBox(int index)
{
    // Makes sure the box has its note, then checks its looks alone. Whether the step had a reason
    // for it is settled by the claim, checked in endStep.
    boxNote(index);
    const support::Box &box = hand.boxes()[index];
    // The conversion failure quotes the typed text, so counting by the message itself would give a
    // separate row for every input. A text that starts with an apostrophe is counted under one
    // name instead.
    journal.count(u"box: "_s
        + (box.text.startsWith(u'\'') ? u"'...' is not a valid integer value."_s : box.text));

    // Only the program's own messages, and the conversion failure for exactly
    // the text in the answer field.
    static const QStringList known{texts::invalidData, texts::enterAnswer, texts::tooBig,
        texts::finishQuestion, texts::closeResultQuestion};
    // Built from the field's text at this moment, so noteBox has to run while the field still
    // holds the answer the message quotes.
    const bool conversion = Form2 && box.text == texts::notAnInteger(Form2->Edit1->text());
    if (!known.contains(box.text) && !conversion)
        journal.problem(u"a box with an unknown text: "_s + shortText(box.text));
    if (box.textFormat != Qt::PlainText)
        journal.problem(u"a box that may draw markup: "_s + shortText(box.text));
    const bool question
        = box.text == texts::finishQuestion || box.text == texts::closeResultQuestion;
    // The two questions share one caption and a Yes/No pair; the other messages carry the
    // program's title and a lone OK. The conversion failure differs from the plain messages by its
    // icon alone.
    const QString caption = question ? texts::confirmCaption : platform::messageTitle();
    const QStringList buttons
        = question ? QStringList{texts::yes, texts::no} : QStringList{texts::ok};
    const QMessageBox::Icon icon = question ? QMessageBox::Question
        : conversion                        ? QMessageBox::Critical
                                            : QMessageBox::NoIcon;
    if (box.caption != caption || box.buttons != buttons || box.icon != icon)
        journal.problem(u"the box %1 has caption \"%2\", buttons %3, icon %4"_s
                            .arg(shortText(box.text), box.caption, box.buttons.join(u','))
                            .arg(int(box.icon)));
    if (box.modality != Qt::ApplicationModal)
        journal.problem(u"the box %1 is not application-modal"_s.arg(shortText(box.text)));
    // A box stands over its window, so it stays in front of it.
    if (!box.owner)
        journal.problem(u"the box %1 stands over no window"_s.arg(shortText(box.text)));
}

// Collects and claims all boxes at one depth, for a request that may rightly ask more than once.
// The caller decides which of them were due, so a surplus is not reported here.
std::vector<int> Model::boxesAfter(int mark, int depth)
{
    std::vector<int> found;
    for (int i = mark; i < int(hand.boxes().size()); ++i) {
        if (hand.boxes()[i].depth == depth) {
            found.push_back(i);
            boxNote(i).claimed = true;
        }
    }
    return found;
}

// Finds the one box that an action put up. With mark 3 and depth 1, and boxes 3, 4 and 5 at depths
// 1, 2 and 1, it returns 3, passes over 4 as belonging to something done under box 3, and reports
// 5 as a second box. Returns -1 when there was none, which may be the right outcome.
int Model::boxAfter(int mark, int depth, const QString &what)
{
    int found = -1;
    for (int i = mark; i < int(hand.boxes().size()); ++i) {
        if (hand.boxes()[i].depth != depth)
            continue;
        if (found >= 0) {
            journal.problem(what + u": a second box "_s + shortText(hand.boxes()[i].text));
            continue;
        }
        found = i;
        boxNote(i).claimed = true;
    }
    return found;
}

// Accepts the -1 of boxAfter as "no box" and reports it, so callers can pass the index on
// unchecked. True means the box exists with this very text, and its answer may be read.
bool Model::expectBox(int index, const QString &text, const QString &what)
{
    if (index < 0) {
        journal.problem(what + u": no box, expected "_s + shortText(text));
        return false;
    }
    if (hand.boxes()[index].text != text) {
        journal.problem(what + u": the box said "_s + shortText(hand.boxes()[index].text)
            + u", expected "_s + shortText(text));
        return false;
    }
    return true;
}

// No box, a No and a box closed without a choice all count as not confirmed; only the Yes button
// confirms.
bool Model::confirmed(int index) const
{
    return index >= 0 && hand.boxes()[index].clicked == texts::yes;
}

// ---------------------------------------------------------------------------
// The model's events: what each click must have done.

void Model::markPress(QPushButton *button)
{
    // Holds the number of boxes so far, how many are open, and the answer text as pressed. The
    // click's own box is then the one from that index on at one level deeper: pressed with nothing
    // open, it is at depth 1.
    pressMarks[button]
        = {int(hand.boxes().size()), hand.open(), Form2 ? Form2->Edit1->text() : QString()};
}

void Model::checkClickable(QObject *button, const QString &what)
{
    // Catches clicks the step did not intend, such as a key that reaches a button through the
    // focus.
    if (!clickable.contains(button))
        journal.problem(what + u" was clicked by an action that does not click it"_s);
}

void Model::startClicked()
{
    // Judges the start by the same two fields the program read. An empty text or one still equal
    // to its hint is refused with a box, and the question window must stay hidden; otherwise there
    // must be no box and the windows must have changed over.
    checkClickable(Form1->Button1, u"\"Начать работу\""_s);
    const PressMark mark = pressMarks.value(Form1->Button1);
    const QString name = Form1->Edit1->text();
    const QString group = Form1->Edit2->text();
    const bool valid = !name.isEmpty() && name != texts::nameHint && !group.isEmpty()
        && group != texts::classHint;
    const int box = boxAfter(mark.boxes, mark.depth + 1, u"\"Начать работу\""_s);
    journal.count(valid ? u"start: valid"_s : u"start: refused"_s);
    if (!valid) {
        expectBox(box, texts::invalidData,
            u"\"Начать работу\" with name %1 and class %2"_s.arg(
                shortText(name), shortText(group)));
        if (Form2->isVisible())
            journal.problem(u"the quiz started with name %1 and class %2"_s.arg(
                shortText(name), shortText(group)));
        return;
    }
    if (box >= 0)
        journal.problem(u"\"Начать работу\" with a valid name and class put up "_s
            + shortText(hand.boxes()[box].text));
    // Reported without touching the counters: calling beginQuiz here would wipe the model's score
    // for the quiz under way and bring false reports in the steps after.
    if (state != Phase::Start) {
        journal.problem(u"\"Начать работу\" was clicked once the quiz had started"_s);
        return;
    }
    if (!Form2->isVisible() || Form1->isVisible()) {
        journal.problem(u"a valid start did not switch to the question window"_s);
        return;
    }
    // The model is reset first, then the engine is held against the same start: no right answers
    // and question 1. The texts of the first question are read last, as they are already on show.
    beginQuiz(Phase::Quiz);
    if (quiz::ball != 0 || quiz::k != 1)
        journal.problem(u"quiz start left ball %1 and k %2"_s.arg(quiz::ball).arg(quiz::k));
    readQuestion();
}

void Model::readQuestion()
{
    // The digits and the base are remembered even when they prove faulty, because checkQuestion
    // compares the window with them until the next question.
    digits = Form2->Label3->text();
    base = Form2->Label4->text();
    // A base label outside the three gives radix 0, which leaves ok false, so the question is
    // reported rather than converted.
    const int radix = base == u"(2)"_s ? 2 : base == u"(8)"_s ? 8 : base == u"(16)"_s ? 16 : 0;
    bool ok = false;
    // The value comes from the shown digits and not from the engine, so a wrong answer key in the
    // engine shows up as a score that differs. For C8 with (16) it is 12 × 16 + 8 = 200.
    number = radix ? digits.toInt(&ok, radix) : 0;
    static const QRegularExpression written(u"^[1-9A-F][0-9A-F]*$"_s);
    // Reading back alone would let through spaces, a prefix or small letters, which toInt accepts.
    // The pattern refuses these and leading zeros, and writing the number out again must give the
    // same digits: 200 in base 16 gives c8, in capitals C8.
    if (!ok || number < 50 || number > 264 || !written.match(digits).hasMatch()
        || QString::number(number, radix).toUpper() != digits)
        journal.problem(u"question %1 shows %2 %3"_s.arg(shownQuestion)
                            .arg(shortText(digits), shortText(base)));
    journal.count(u"question base "_s + base);
}

void Model::answerClicked()
{
    checkClickable(Form2->Button1, u"\"Ответить\""_s);
    const PressMark mark = pressMarks.value(Form2->Button1);
    // Judged by the text as it was at the press, because by now the program may have emptied the
    // field. The reading comes from the oracle and not from the program, and decides which box is
    // due.
    const oracle::Answer reading = readAnswer(mark.text);
    const QString what = u"\"Ответить\" with "_s + shortText(mark.text);
    const int box = boxAfter(mark.boxes, mark.depth + 1, what);
    if (!questions) {
        journal.problem(what + u" clicked outside the quiz"_s);
        return;
    }
    if (accepted)
        journal.problem(what + u": clicked after the answer was accepted"_s);
    switch (reading.verdict) {
    case oracle::Verdict::Empty:
        journal.count(u"answer: empty"_s);
        expectBox(box, texts::enterAnswer, what);
        break;
    case oracle::Verdict::TooLong:
        journal.count(u"answer: too long"_s);
        expectBox(box, texts::tooBig, what);
        // Here the field is read as it is now, after the program's handler: a too long answer must
        // be gone from it, while mark.text still holds it for the report.
        if (!Form2->Edit1->text().isEmpty())
            journal.problem(what + u": the field was not emptied"_s);
        break;
    case oracle::Verdict::NotANumber:
        journal.count(u"answer: not a number"_s);
        expectBox(box, texts::notAnInteger(mark.text), what);
        break;
    case oracle::Verdict::Accepted:
        journal.count(u"answer: accepted"_s);
        if (box >= 0)
            journal.problem(
                what + u": an accepted answer put up "_s + shortText(hand.boxes()[box].text));
        // A second acceptance leaves before the counters, so one question cannot add two right
        // answers to the model's score.
        if (accepted) {
            journal.problem(what + u": a second answer was accepted for question "_s
                + QString::number(shownQuestion));
            return;
        }
        accepted = true;
        // Accepting hides the answer button until the field is touched again, and checkQuestion
        // expects its visibility to equal this flag.
        touched = false;
        ++acceptedCount;
        // The model keeps its own score from the oracle's value and the shown number. checkNow
        // compares it with quiz::ball after the step.
        if (reading.value == number) {
            ++countedBall;
            journal.count(u"answer: right"_s);
        }
        if (quiz::answer != reading.value)
            journal.problem(
                what + u": answer is %1, expected %2"_s.arg(quiz::answer).arg(reading.value));
        break;
    }
}

void Model::nextClicked()
{
    checkClickable(Form2->Button2, u"\"Дальше\""_s);
    const PressMark mark = pressMarks.value(Form2->Button2);
    const int box = boxAfter(mark.boxes, mark.depth + 1, u"\"Дальше\""_s);
    if (box >= 0)
        journal.problem(u"\"Дальше\" put up "_s + shortText(hand.boxes()[box].text));
    if (!questions) {
        journal.problem(u"\"Дальше\" clicked outside the quiz"_s);
        return;
    }
    if (!accepted)
        journal.problem(u"\"Дальше\" clicked before an answer to question %1 was accepted"_s.arg(
            shownQuestion));
    // The program has already moved on, so the flags are set for the new question. Clearing
    // touched here also undoes the textChanged sent when the program emptied the field.
    accepted = false;
    touched = false;
    // The tenth question has no successor: the counter goes to 11, as quiz::k must, and the result
    // takes over. No new question is read, since the labels still show the tenth.
    if (shownQuestion == 10) {
        shownQuestion = 11;
        if (quiz::k != 11)
            journal.problem(u"after the tenth question k is %1"_s.arg(quiz::k));
        journal.count(u"quiz: all ten questions"_s);
        enterResult(u"\"Дальше\" after the tenth question"_s);
        return;
    }
    // The model counts on by itself, and checkQuestion later holds both the window's counter and
    // quiz::k against it.
    ++shownQuestion;
    if (!Form2->Edit1->text().isEmpty())
        journal.problem(
            u"\"Дальше\" left the answer field holding "_s + shortText(Form2->Edit1->text()));
    readQuestion();
}

void Model::finishClicked()
{
    checkClickable(Form2->Button3, u"\"Завершить\""_s);
    const PressMark mark = pressMarks.value(Form2->Button3);
    const int box = boxAfter(mark.boxes, mark.depth + 1, u"\"Завершить\""_s);
    // Without the right question its answer means nothing, so the phase is left as it was.
    if (!expectBox(box, texts::finishQuestion, u"\"Завершить\""_s))
        return;
    // By the time the click arrives here the box has been answered and the program has acted on
    // it, so a Yes must already have brought up the result.
    if (confirmed(box)) {
        journal.count(u"quiz: finished early"_s);
        enterResult(u"\"Завершить\" answered Yes"_s);
    } else if (!Form2->isVisible()) {
        journal.problem(u"\"Завершить\" not answered Yes hid the question window"_s);
    }
}

void Model::aboutTriggered()
{
    journal.count(u"menu: О программе"_s);
    if (!Form4->isVisible())
        journal.problem(u"\"О программе\" did not show the About window"_s);
}

void Model::closeTriggered()
{
    journal.count(u"menu: Закрыть"_s);
    if (state != Phase::Start)
        journal.problem(u"\"Закрыть\" chosen outside the start window"_s);
    // Set even after a fault, because the choice ends the program in any case; endStep then
    // expects all forms to be gone.
    state = Phase::Ending;
}

// The result is up; the question window stays with it only after a log-off
// query, which asks without closing.
void Model::enterResult(const QString &how, bool questionsStay)
{
    // The phase Result is let through as well as Quiz, so a repeated arrival is judged by the
    // number of shows below and not refused here.
    if (state != Phase::Quiz && state != Phase::Result) {
        journal.problem(how + u": the result came outside the quiz"_s);
        return;
    }
    state = Phase::Result;
    questions = questionsStay;
    // The event filter has counted the show before this runs, so exactly one is due: 0 means the
    // window did not appear, 2 that it was shown again.
    if (shows != 1)
        journal.problem(how + u": the result window was shown %1 times"_s.arg(shows));
    expectWindows(how + u": after it"_s, false, questionsStay, true);
}

// Which of the start, question and result windows are up.
void Model::expectWindows(const QString &when, bool start, bool question, bool result)
{
    // Compares all three at once and names them in a single report, so a wrong switch between two
    // windows gives one fault and not two.
    if (Form1->isVisible() != start || Form2->isVisible() != question
        || Form3->isVisible() != result)
        journal.problem(u"%1: Form1 %2 Form2 %3 Form3 %4"_s.arg(when)
                            .arg(Form1->isVisible())
                            .arg(Form2->isVisible())
                            .arg(Form3->isVisible()));
}

// ---------------------------------------------------------------------------
// Requests from outside the windows.

// A close request through the title bar, for the window given.
void Model::closeRequest(QWidget *form)
{
    // Both are taken before close(), which may ask a question and return only once it is answered.
    // Taken afterwards, the mark would lie behind the very box to be found.
    const int mark = int(hand.boxes().size());
    const int depth = hand.open();
    const QString what = u"closing "_s + formName(form);
    // Becomes null if closing deletes the window, so the code below can tell before it uses the
    // form again.
    QPointer<QWidget> guard(form);
    const bool wasVisible = form->isVisible();
    const bool isQuestion = form == Form2;
    const bool isResult = form == Form3;
    const bool isStart = form == Form1;
    form->close();
    const int box = boxAfter(mark, depth + 1, what);
    // Closing the start window ends the program, so it must ask nothing. This comes before the
    // guard check because here the window is allowed to go.
    if (isStart) {
        journal.count(u"close: start window"_s);
        if (box >= 0)
            journal.problem(what + u" asked "_s + shortText(hand.boxes()[box].text));
        state = Phase::Ending;
        return;
    }
    if (!guard) {
        journal.problem(what + u" destroyed the window"_s);
        return;
    }
    // The About window is left out: it asks nothing on closing, so it is expected to close even
    // while a box is open and is checked in the last branch.
    if (depth > 0 && form != Form4) {
        // One question at a time: under a box the request is refused unasked.
        journal.count(u"close: under a box"_s);
        if (box >= 0)
            journal.problem(what + u" under a box asked "_s + shortText(hand.boxes()[box].text));
        if (form->isVisible() != wasVisible)
            journal.problem(what + u" under a box changed its visibility"_s);
        return;
    }
    if (isQuestion) {
        if (!expectBox(box, texts::finishQuestion, what))
            return;
        journal.count(confirmed(box) ? u"close: question window, Yes"_s
                                     : u"close: question window, not Yes"_s);
        // Visibility is compared with the state before the request, as a window that was already
        // hidden cannot have been hidden by it.
        if (confirmed(box))
            enterResult(what + u" answered Yes"_s);
        else if (wasVisible && !Form2->isVisible())
            journal.problem(what + u" not answered Yes hid the window"_s);
    } else if (isResult) {
        if (!expectBox(box, texts::closeResultQuestion, what))
            return;
        journal.count(confirmed(box) ? u"close: result, Yes"_s : u"close: result, not Yes"_s);
        // Confirming the result's closing ends the program; endStep then expects the forms to be
        // deleted, and not just hidden.
        if (confirmed(box)) {
            state = Phase::Ending;
            questions = false;
        } else if (!Form3->isVisible() || !Form1) {
            journal.problem(what + u" not answered Yes let the result go"_s);
        }
    } else {
        journal.count(u"close: About window"_s);
        if (box >= 0)
            journal.problem(what + u" asked "_s + shortText(hand.boxes()[box].text));
        if (Form4->isVisible())
            journal.problem(what + u" left it open"_s);
    }
}

// The session asks whether it may end: each open window is asked as a close
// would ask it, in the order the windows were made, and one refusal refuses.
void Model::linkActed(bool site, LinkAction action)
{
    // Bound to the site's or the channel's pair, so one switch serves both links. It only records
    // what is due; checkNow compares it with the addresses opened and the colours shown.
    QRgb &colour = site ? siteColour : channelColour;
    int &opens = site ? expectedSiteOpens : expectedChannelOpens;
    switch (action) {
    case LinkAction::Click:
    case LinkAction::DoubleClick:
    case LinkAction::SlowClick:
    case LinkAction::ScreenReaderPress:
    case LinkAction::EnterOrSpace:
        // One opening for the whole action, a double click included: two addresses from it would
        // be reported as one too many.
        ++opens;
        colour = TForm4::vlink;
        break;
    // Any button's release over the link marks it visited; only the left
    // button's click opens it. The left button holds the mouse, so its release
    // outside still reaches the link.
    case LinkAction::RightClick:
    case LinkAction::MiddleClick:
    case LinkAction::LeftPressDraggedOut:
        colour = TForm4::vlink;
        break;
    // The right button does not hold the mouse: the link keeps the colour of
    // its press.
    case LinkAction::RightPressDraggedOut:
        colour = TForm4::alink;
        break;
    // A press that began elsewhere is no press of the link's.
    case LinkAction::LeftPressDraggedIn:
        break;
    }
}

void Model::sessionQuery()
{
    // Taken before the query, which puts up its boxes and may show the result window before it
    // returns. Reading visibility afterwards would make the model expect questions in the wrong
    // order.
    const int mark = int(hand.boxes().size());
    const int depth = hand.open();
    const bool questionsShown = Form2->isVisible();
    const bool result = Form3->isVisible();
    // The cast is unchecked, so the test must run on a platform::Application. The call returns
    // once the questions it raised have been answered.
    const bool allowed
        = static_cast<platform::Application *>(QCoreApplication::instance())->mayEndSession();
    // Claims the whole list, because two questions in a row can be right here. Any left over are
    // found at the end by comparing next with the size.
    const std::vector<int> asked = boxesAfter(mark, depth + 1);
    const QString what = u"log-off query"_s;
    // With a box already open the query must be refused without a further question, and the
    // model's phase stays as it is.
    if (depth > 0) {
        journal.count(u"log-off: under a box"_s);
        if (allowed || !asked.empty())
            journal.problem(
                what + u" under a box: allowed %1, %2 boxes"_s.arg(allowed).arg(asked.size()));
        return;
    }
    size_t next = 0;
    // Takes the boxes in the order they came. Nothing is returned when a box is missing or has the
    // wrong text; the fault is then already reported and the caller stops, as the rest could not
    // be matched.
    const auto ask = [&](const QString &text) -> std::optional<bool> {
        if (next >= asked.size()) {
            journal.problem(what + u": no box, expected "_s + shortText(text));
            return std::nullopt;
        }
        const int index = asked[next++];
        if (!expectBox(index, text, what))
            return std::nullopt;
        return confirmed(index);
    };
    // With neither window up nothing is asked, and the session must be allowed to end. If the
    // question window is up and is answered No, expected turns false, the result is not asked,
    // next ends at 1, and a second box or a permission is a fault.
    bool expected = true;
    bool finished = false;
    if (questionsShown) {
        const std::optional<bool> finish = ask(texts::finishQuestion);
        if (!finish)
            return;
        finished = *finish;
        expected = finished;
        if (!finished && !Form2->isVisible())
            journal.problem(what + u": finishing not answered Yes hid the question window"_s);
    }
    // A Yes to finishing shows the result, which is then asked in turn.
    if (expected && (result || finished)) {
        const std::optional<bool> close = ask(texts::closeResultQuestion);
        if (!close)
            return;
        expected = *close;
        if (*close) {
            if (state == Phase::Quiz && shows != 1)
                journal.problem(what + u": the result window was shown %1 times"_s.arg(shows));
            state = Phase::Ending;
            questions = false;
        } else if (finished) {
            // The query closes nothing: the question window stays.
            enterResult(what + u": finishing answered Yes, the result kept"_s, false);
        }
    }
    // Boxes beyond those asked for above are reported here, since boxesAfter has claimed them and
    // endStep would let them pass.
    if (next != asked.size())
        journal.problem(what + u": %1 boxes, expected %2"_s.arg(asked.size()).arg(next));
    if (allowed != expected)
        journal.problem(what + u": allowed %1, expected %2"_s.arg(allowed).arg(expected));
    journal.count(allowed ? u"log-off: allowed"_s : u"log-off: refused"_s);
}

// ---------------------------------------------------------------------------
// Invariants after every step.

void Model::endStep()
{
    // Lets posted events and queued signals arrive first, so that the checks see the state after
    // the step has settled.
    QCoreApplication::processEvents();
    if (state == Phase::Ending) {
        // The program ends without an event loop: the main form goes as a
        // deferred delete and takes the others with it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (Form1 || Form2 || Form3 || Form4)
            journal.problem(
                u"the program ended but a form is left: Form1 %1 Form2 %2 Form3 %3 Form4 %4"_s
                    .arg(Form1 != nullptr)
                    .arg(Form2 != nullptr)
                    .arg(Form3 != nullptr)
                    .arg(Form4 != nullptr));
        // The pointers above can be null while an object lives on, so the widgets themselves are
        // counted too.
        if (instancesOf<TForm1>() + instancesOf<TForm2>() + instancesOf<TForm3>()
                + instancesOf<TForm4>()
            != 0)
            journal.problem(u"the program ended but window objects are left"_s);
        // Moved on after one check, so a later step does not look for the end of the program
        // again.
        state = Phase::Ended;
        journal.count(u"runs ended by the program"_s);
    }
    // Looks at this step's boxes only. Each must be closed, claimed by a handler and answered as
    // predicted; a box of an earlier step has had its turn.
    for (int i = stepBoxMark; i < int(hand.boxes().size()); ++i) {
        const support::Box &box = hand.boxes()[i];
        BoxNote &note = boxNote(i);
        if (!box.closed)
            journal.problem(u"the box %1 is still up after the step"_s.arg(shortText(box.text)));
        if (!note.claimed)
            journal.problem(u"a box that nothing in the step explains: "_s + shortText(box.text));
        // An open box has no answer to compare yet. The flag makes the comparison happen once, and
        // a missing prediction stands for a box expected to close with no button chosen.
        if (!note.verified && box.closed) {
            note.verified = true;
            if (note.predicted.value_or(QString()) != box.clicked)
                journal.problem(u"the box %1 answered by %2 chose \"%3\", expected \"%4\""_s.arg(
                    shortText(box.text), note.reply, box.clicked,
                    note.predicted.value_or(u"nothing"_s)));
        }
    }
    checkNow();
}

// The question window's state, while it runs the quiz.
void Model::checkQuestion()
{
    // Label text, model and engine must name the same question. A label that is not a number
    // leaves ok false and is reported with its text.
    bool ok = false;
    const int counter = Form2->Label7->text().toInt(&ok);
    if (!ok || counter < 1 || counter > 10 || counter != shownQuestion)
        journal.problem(
            u"the counter shows %1 on question %2"_s.arg(shortText(Form2->Label7->text()))
                .arg(shownQuestion));
    if (quiz::k != shownQuestion)
        journal.problem(u"k is %1 on question %2"_s.arg(quiz::k).arg(shownQuestion));
    if (Form2->Label3->text() != digits || Form2->Label4->text() != base)
        journal.problem(u"the number changed within question %1"_s.arg(shownQuestion));
    // Read once before the comparisons, so the report prints the same values that were judged.
    const bool b1Visible = Form2->Button1->isVisible();
    const bool b1Enabled = Form2->Button1->isEnabled();
    const QString b1Text = Form2->Button1->text();
    const bool b2Visible = Form2->Button2->isVisible();
    if (b1Text == texts::acceptedButton && !accepted)
        journal.problem(
            u"\"Ответ принят\" shown with no answer accepted for question %1"_s.arg(shownQuestion));
    if (accepted) {
        // Once accepted, the button is disabled, carries the accepted caption and the next button
        // is up. It shows only after the field is touched again: right after accepting, touched is
        // false and the button must be hidden.
        if (b1Enabled || b1Text != texts::acceptedButton || !b2Visible || b1Visible != touched)
            journal.problem(
                u"answered: Button1 visible %1 enabled %2 \"%3\", Button2 visible %4, field touched %5"_s
                    .arg(b1Visible)
                    .arg(b1Enabled)
                    .arg(b1Text)
                    .arg(b2Visible)
                    .arg(touched));
    } else if (!b1Enabled || b1Text != texts::answerButton || b2Visible || b1Visible != touched) {
        // Before an answer the rule is the other way round: the button is enabled with its answer
        // caption and the next button is hidden, but its visibility still follows touched.
        journal.problem(
            u"not answered: Button1 visible %1 enabled %2 \"%3\", Button2 visible %4, field touched %5"_s
                .arg(b1Visible)
                .arg(b1Enabled)
                .arg(b1Text)
                .arg(b2Visible)
                .arg(touched));
    }
    if (!Form2->Button3->isVisible() || !Form2->Button3->isEnabled())
        journal.problem(u"\"Завершить\" is not available"_s);
}

void Model::checkNow()
{
    // Taking the warnings also empties the store, so a warning is reported in the step that caused
    // it. It comes before the phase is looked at, so those given while the program ends are caught
    // too.
    for (const QString &message : takeWarnings())
        journal.problem(u"a warning: "_s + message);

    const QUrl site(settings::siteUrl());
    const QUrl channel(settings::channelUrl());
    int siteOpens = 0;
    int channelOpens = 0;
    for (const QUrl &url : std::as_const(opened)) {
        if (url == site)
            ++siteOpens;
        else if (url == channel)
            ++channelOpens;
        else
            journal.problem(u"an address other than the two links was opened: "_s + url.toString());
    }
    opened.clear();
    // What is left is the difference between due and done: one expected and two opened leaves -1,
    // which the report turns into 1 more than expected.
    expectedSiteOpens -= siteOpens;
    expectedChannelOpens -= channelOpens;
    if (expectedSiteOpens != 0 || expectedChannelOpens != 0)
        journal.problem(u"links opened %1 and %2 times more than expected"_s.arg(-expectedSiteOpens)
                            .arg(-expectedChannelOpens));
    // Cleared even after a fault, so that one wrong opening is not reported again in every later
    // step.
    expectedSiteOpens = expectedChannelOpens = 0;
    if (state == Phase::Ended)
        return;

    // The checks below use the forms directly. A missing one therefore ends the run for the model,
    // which also keeps later steps from reaching through a null pointer.
    if (!Form1 || !Form2 || !Form3 || !Form4) {
        journal.problem(u"a form went while the program runs"_s);
        state = Phase::Ended;
        return;
    }
    if (QApplication::activeModalWidget())
        journal.problem(u"a modal window is still up after the step"_s);
    if (instancesOf<TForm1>() != 1 || instancesOf<TForm2>() != 1 || instancesOf<TForm3>() != 1
        || instancesOf<TForm4>() != 1)
        journal.problem(u"window objects: %1 start, %2 question, %3 result, %4 About"_s
                            .arg(instancesOf<TForm1>())
                            .arg(instancesOf<TForm2>())
                            .arg(instancesOf<TForm3>())
                            .arg(instancesOf<TForm4>()));

    // Whatever was pasted, a field holds one line.
    const std::pair<QLineEdit *, QString> fields[] = {{Form1->Edit1, u"the name"_s},
        {Form1->Edit2, u"the class"_s}, {Form2->Edit1, u"the answer"_s}};
    for (const auto &[field, what] : fields) {
        const QString text = field->text();
        // Besides the two ASCII breaks, the Unicode line and paragraph separators count as well,
        // since pasted text can carry them.
        for (QChar lineBreak : {u'\n', u'\r', u'\u2028', u'\u2029'}) {
            if (text.contains(lineBreak))
                journal.problem(u"%1 field holds a line break: %2"_s.arg(what, shortText(text)));
        }
    }

    // The engine's state is the last quiz's until this run starts one.
    if (state != Phase::Start) {
        // The engine cannot have more right answers than were accepted: with 3 accepted, a ball of
        // 4 is a fault whatever the model's own score says.
        if (quiz::ball < 0 || quiz::ball > 10 || quiz::ball > acceptedCount)
            journal.problem(
                u"ball is %1 after %2 accepted answers"_s.arg(quiz::ball).arg(acceptedCount));
        if (quiz::ball != countedBall)
            journal.problem(u"ball is %1, the walk counted %2 right answers"_s.arg(quiz::ball)
                                .arg(countedBall));
    }
    // After the tenth question shownQuestion is 11 though there are only ten to answer, hence the
    // limit: at question 4 at most 4 answers, at 11 at most 10.
    if (acceptedCount > std::min(shownQuestion, 10))
        journal.problem(
            u"%1 answers accepted by question %2"_s.arg(acceptedCount).arg(shownQuestion));

    // The colours are read from the palettes, as drawn, and held against the last action that
    // linkActed recorded for each link.
    const QColor site4 = Form4->Label4->palette().color(QPalette::WindowText);
    const QColor channel7 = Form4->Label7->palette().color(QPalette::WindowText);
    if (site4.rgb() != siteColour || channel7.rgb() != channelColour)
        journal.problem(u"link colours %1 and %2, expected %3 and %4"_s.arg(site4.name(),
            channel7.name(), QColor(siteColour).name(), QColor(channelColour).name()));

    // Each phase allows one set of windows. In the first two the result must not have been shown
    // at all, which a look at its visibility now would miss if it had come and gone.
    switch (state) {
    case Phase::Start:
        expectWindows(u"before the quiz"_s, true, false, false);
        if (shows != 0)
            journal.problem(u"the result window was shown before the quiz"_s);
        break;
    case Phase::Quiz:
        expectWindows(u"during the quiz"_s, false, true, false);
        if (shows != 0)
            journal.problem(u"the result window was shown during the quiz"_s);
        checkQuestion();
        break;
    case Phase::Result: {
        expectWindows(u"with the result"_s, false, questions, true);
        if (questions) {
            // Only a log-off query leaves the questions beside the result;
            // answers given from here on never reach the result shown.
            if (besideResult.isEmpty())
                besideResult
                    = u"seed %1 run %2 step %3: the question window still takes answers beside the "
                      "result of %4 right answers"_s.arg(journal.seed())
                          .arg(journal.run())
                          .arg(journal.step())
                          .arg(ballAtShow);
            checkQuestion();
        }
        if (shows != 1)
            journal.problem(u"the result window was shown %1 times"_s.arg(shows));
        // The figures are worked out twice, by the engine from its score and by the model from its
        // own count, both as they stood when the window appeared. The labels must agree with both,
        // so a fault in the engine's sums is found even when window and engine agree.
        const quiz::Result engine = quiz::result(ballAtShow);
        const Figures own = figuresFor(countedAtShow);
        const QStringList shown{Form3->Label10->text(), Form3->Label12->text(),
            Form3->Label13->text(), Form3->Label15->text()};
        if (shown != QStringList{engine.percentage, engine.correct, engine.wrong, engine.mark}
            || shown != QStringList{own.percentage, own.correct, own.wrong, own.mark})
            journal.problem(u"the result shows %1 for ball %2 (counted %3)"_s.arg(shown.join(u' '))
                                .arg(ballAtShow)
                                .arg(countedAtShow));
        // The name and class are compared with the copies taken at the show, so the result must
        // keep what was entered then.
        if (Form3->Label11->text() != u"10"_s || Form3->Label2->text() != nameAtShow
            || Form3->Label3->text() != classAtShow)
            journal.problem(
                u"the result shows %1 questions, name %2, class %3"_s.arg(Form3->Label11->text(),
                    shortText(Form3->Label2->text()), shortText(Form3->Label3->text())));
        break;
    }
    // Nothing to compare: endStep has checked the end, and an ended run has already returned
    // above.
    case Phase::Ending:
    case Phase::Ended:
        break;
    }
}

} // namespace walk
