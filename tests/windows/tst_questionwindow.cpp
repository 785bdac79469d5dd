/*
 * Plays the student against the question window with mouse clicks, typed keys and pastes, then
 * checks the field, the buttons, the message boxes, the quiz counters and the result window. Each
 * test creates its own Forms and calls startQuiz(), because the form pointers and the quiz
 * variables are shared globals. The state is read as one Controls snapshot and compared with what
 * expected() builds for one of four button states. Boxes are modal, so an action that may raise
 * one runs inside a support helper that answers it. A failed check in a helper ends only that
 * helper, so callers look at currentTestFailed() before they go on.
 */
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "Unit4.h"
#include "quiz.h"
#include "support.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QWindow>

#include <optional>

using namespace Qt::StringLiterals;
using support::activateAfterBox;
using support::paste;
using support::press;
using support::shownAnswer;
using support::startQuiz;
using support::typeText;

namespace {

const QString answerCaption = u"Ответить"_s;
const QString acceptedCaption = u"Ответ принят"_s;
const QString finishQuestion = u"Вы уверены, что хотите завершить работу?"_s;
// Caption of the boxes that refuse an answer; the question about finishing has "Confirm" instead.
const QString title = u"tst_questionwindow"_s;

// The four states of "Ответить" and "Дальше".
enum class Buttons { Fresh, Ready, Answered, Touched };

// What the student sees of the answer: the field and the two buttons.
struct Controls
{
    QString field;
    // Visible and enabled are kept apart because they vary independently: a fresh question has
    // this button hidden yet enabled, while in the touched state it is shown but disabled.
    bool answerVisible = false;
    bool answerEnabled = false;
    QString answerText;
    bool nextVisible = false;

    // Memberwise, so a field added to the struct takes part in the comparisons at once.
    bool operator==(const Controls &) const = default;
};

// QCOMPARE finds this by argument-dependent lookup, so it has to stay in the namespace of
// Controls. The caller frees the returned string, which is why it comes from QTest::toString().
char *toString(const Controls &c)
{
    // The five values go through one arg() call: text in the field that looks like a place marker
    // is then not expanded a second time.
    return QTest::toString(u"field '%1', Button1 %2 %3 '%4', Button2 %5"_s.arg(c.field,
        c.answerVisible ? u"shown"_s : u"hidden"_s, c.answerEnabled ? u"enabled"_s : u"disabled"_s,
        c.answerText, c.nextVisible ? u"shown"_s : u"hidden"_s));
}

// isVisible() is false for a button whose window is hidden, so a snapshot means something only
// while Form2 is shown.
Controls controls()
{
    return {Form2->Edit1->text(), Form2->Button1->isVisible(), Form2->Button1->isEnabled(),
        Form2->Button1->text(), Form2->Button2->isVisible()};
}

// The state table. Fresh: Button1 hidden and enabled, Button2 hidden. Ready: Button1 shown and
// enabled. Answered: Button1 hidden, disabled and recaptioned, Button2 shown. Touched: as
// Answered, but with Button1 shown again, still disabled.
Controls expected(Buttons state, const QString &field)
{
    const bool answered = state == Buttons::Answered || state == Buttons::Touched;
    return {field, state == Buttons::Ready || state == Buttons::Touched, !answered,
        answered ? acceptedCaption : answerCaption, answered};
}

// Null while no window of the program has the keyboard focus, so comparing it with the field also
// proves that the question window is active.
QWidget *focused()
{
    return QApplication::focusWidget();
}

// Clicks "Ответить"; a box it puts up is answered with OK.
support::Box sendAnswer()
{
    // An accepted answer raises no box and comes back with shown == false, which the tests use as
    // the sign of acceptance.
    return support::clickInBox([] { support::click(Form2->Button1); }, u"OK"_s);
}

// Notes the controls at the moment a message box comes up, before it is answered.
class BoxWatch : public QObject
{
public:
    // The box is created inside the window's own code and cannot be reached beforehand. A filter
    // on the application object sees its events anyway, for as long as this watcher lives.
    BoxWatch() { qApp->installEventFilter(this); }
    ~BoxWatch() override { qApp->removeEventFilter(this); }

    // Holds default values until seen is true; with several boxes the last one counts.
    Controls atBox;
    bool seen = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The Show event arrives before the modal box starts waiting for its answer, so the
        // snapshot has just what the click handler had done up to then. Reading the controls after
        // the answer would mix in what follows the closing.
        if (event->type() == QEvent::Show && qobject_cast<QMessageBox *>(watched)) {
            seen = true;
            atBox = controls();
        }
        // The event goes on to the box; returning true would swallow it.
        return false;
    }
};

// One action of the student, kept as data so that a table row can list the way into a state as
// well as the step under test. perform() carries it out.
struct Step
{
    enum Kind {
        ClickField, // a mouse click into the answer field
        Type,       // keys typed into the field; reached by Shift+Tab if it has no focus
        TypeRight,  // the right answer typed, read from the shown digits and base
        Paste,      // text pasted with Shift+Insert
        Answer,     // a click on "Ответить", any box answered with OK
        Next,       // a click on "Дальше"
    } kind;
    // Read for Type and Paste; the other kinds leave it empty.
    QString text;
};

// Three ways to ask for the end: a click on Button3, close() on the widget, and close() on its
// native window handle.
enum class Finish { Button, Close, WindowClose };

} // namespace

// Lets the test tables carry these types in their columns. The macro specialises a Qt template, so
// it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Buttons)
Q_DECLARE_METATYPE(Step)
Q_DECLARE_METATYPE(Finish)
Q_DECLARE_METATYPE(support::Answer)

class TestQuestionWindow : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs these slots in the order declared and repeats a test for each row of the
    // function with the same name plus "_data", so the two names must be changed together.
    void showStartsQuiz();
    void buttons_data();
    void buttons();
    void keyFilter_data();
    void keyFilter();
    void pasted_data();
    void pasted();
    void shownHexDigitsPasted_data();
    void shownHexDigitsPasted();
    void pasteKeepsOneLine_data();
    void pasteKeepsOneLine();
    void focusOnActivation_data();
    void focusOnActivation();
    void wholeQuiz_data();
    void wholeQuiz();
    void finishEarly_data();
    void finishEarly();

private:
    // Its checks return from perform() alone, so buttons() asks currentTestFailed() after each
    // call.
    void perform(const Step &step);
    // Set by an Answer step and left alone by the others. It therefore keeps an old box until
    // somebody clears it.
    support::Box lastBox;
};

void TestQuestionWindow::showStartsQuiz()
{
    support::Forms forms;
    startQuiz();
    if (QTest::currentTestFailed())
        return;
    QVERIFY(!Form1->isVisible());
    QVERIFY(!Form3->isVisible());
    QCOMPARE(Form2->Label7->text(), u"1"_s);
    // Both are drawn at random, so the test can check the ranges and that the labels agree with
    // the draw, but not fixed digits.
    QVERIFY(quiz::n >= 1 && quiz::n <= 3);
    QVERIFY(quiz::b >= 50 && quiz::b <= 264);
    const int base = quiz::base();
    // QString::number() writes the digits above 9 in lower case, while the window shows capitals:
    // 186 in base 16 gives "ba" and must read "BA", with "(16)" beside it.
    QCOMPARE(Form2->Label3->text(), QString::number(quiz::b, base).toUpper());
    QCOMPARE(Form2->Label4->text(), u"(%1)"_s.arg(base));
    QCOMPARE(controls(), expected(Buttons::Fresh, QString()));
    QVERIFY(Form2->Button3->isVisible());
    QVERIFY(Form2->Button3->isEnabled());
    QCOMPARE(quiz::ball, 0);
}

void TestQuestionWindow::perform(const Step &step)
{
    switch (step.kind) {
    case Step::ClickField:
        support::click(Form2->Edit1);
        break;
    case Step::Type:
    case Step::TypeRight:
        // The field is reached by keyboard because a click into it would itself change the state,
        // from Fresh to Ready or from Answered to Touched. The limit of four makes an unreachable
        // field fail the check below instead of looping forever.
        for (int i = 0; i < 4 && focused() != Form2->Edit1; ++i)
            press(Qt::Key_Backtab, QString(), Qt::ShiftModifier);
        QCOMPARE(focused(), Form2->Edit1);
        // The right answer is read now, not when the table is built, since the question is drawn
        // at the start.
        typeText(step.kind == Step::Type ? step.text : QString::number(shownAnswer()));
        break;
    case Step::Paste:
        // Pasting does not look for the field: the start of the quiz or an earlier step must have
        // left the focus there.
        QCOMPARE(focused(), Form2->Edit1);
        paste(step.text);
        break;
    case Step::Answer:
        lastBox = sendAnswer();
        // Later steps type into the focused window, so Form2 must be active again once the box is
        // gone.
        if (lastBox.shown && Form2->isVisible())
            activateAfterBox(Form2);
        break;
    case Step::Next:
        support::click(Form2->Button2);
        break;
    }
}

// Each row walks a new quiz into a state with the steps in "before", does one more step and names
// the state, box and counters that must follow.
void TestQuestionWindow::buttons_data()
{
    QTest::addColumn<QList<Step>>("before");
    QTest::addColumn<Step>("step");
    QTest::addColumn<Buttons>("state");
    QTest::addColumn<QString>("field"); // %1 stands for the right answer
    QTest::addColumn<QString>("box");
    // Compared only when a box is expected; rows without one carry 0 as filler.
    QTest::addColumn<int>("icon");
    QTest::addColumn<int>("question");
    QTest::addColumn<int>("ball");

    const Step click{Step::ClickField, {}};
    const Step right{Step::TypeRight, {}};
    const Step send{Step::Answer, {}};
    const int plain = QMessageBox::NoIcon;
    const int error = QMessageBox::Critical;

    // A click is enough to offer the answer button, even with nothing typed.
    QTest::newRow("fresh, click into field: ready")
        << QList<Step>{} << click << Buttons::Ready << QString() << QString() << 0 << 1 << 0;
    QTest::newRow("fresh, digit typed: ready")
        << QList<Step>{} << Step{Step::Type, u"7"_s} << Buttons::Ready << u"7"_s << QString() << 0
        << 1 << 0;
    QTest::newRow("ready, empty answer: refused")
        << QList<Step>{click} << send << Buttons::Ready << QString() << u"Введите ответ"_s << plain
        << 1 << 0;
    // Together with the 99999 row this fixes the length limit: five digits are taken as an answer,
    // six are refused and wiped from the field.
    QTest::newRow("ready, six digits: refused, field emptied")
        << QList<Step>{{Step::Type, u"123456"_s}} << send << Buttons::Ready << QString()
        << u"Слишком большое число"_s << plain << 1 << 0;
    QTest::newRow("ready, unreadable paste: error, still ready")
        << QList<Step>{click, {Step::Paste, u"abc"_s}} << send << Buttons::Ready << u"abc"_s
        << u"'abc' is not a valid integer value."_s << error << 1 << 0;
    // A failed conversion must not use up the question. "abc" is refused, three backspaces remove
    // it, and the right answer then still scores 1.
    QTest::newRow("ready, unreadable paste corrected: answered")
        << QList<Step>{click, {Step::Paste, u"abc"_s}, send, {Step::Type, u"\b\b\b"_s}, right}
        << send << Buttons::Answered << u"%1"_s << QString() << 0 << 1 << 1;
    QTest::newRow("ready, five digits: answered, wrong")
        << QList<Step>{{Step::Type, u"99999"_s}} << send << Buttons::Answered << u"99999"_s
        << QString() << 0 << 1 << 0;
    QTest::newRow("ready, right answer: answered")
        << QList<Step>{right} << send << Buttons::Answered << u"%1"_s << QString() << 0 << 1 << 1;
    QTest::newRow("answered, click into field: touched")
        << QList<Step>{right, send} << click << Buttons::Touched << u"%1"_s << QString() << 0 << 1
        << 1;
    // The field ends as "1" alone, not as the answer with a 1 behind it: a QLineEdit entered by
    // Shift+Tab has its text selected, so the digit replaces it. The score of 1 is already booked
    // and stays.
    QTest::newRow("answered, typed: touched")
        << QList<Step>{right, send} << Step{Step::Type, u"1"_s} << Buttons::Touched << u"1"_s
        << QString() << 0 << 1 << 1;
    // The click lands on a disabled button. The score staying at 1 shows that the same answer is
    // not counted twice.
    QTest::newRow("touched, disabled Ответить: no second answer")
        << QList<Step>{right, send, click} << send << Buttons::Touched << u"%1"_s << QString() << 0
        << 1 << 1;
    // Moving on raises the question number to 2, empties the field and keeps the score.
    QTest::newRow("answered, Дальше: fresh question")
        << QList<Step>{right, send} << Step{Step::Next, {}} << Buttons::Fresh << QString()
        << QString() << 0 << 2 << 1;
    QTest::newRow("touched, Дальше: fresh question")
        << QList<Step>{right, send, {Step::Type, u"5"_s}} << Step{Step::Next, {}} << Buttons::Fresh
        << QString() << QString() << 0 << 2 << 1;
}

void TestQuestionWindow::buttons()
{
    QFETCH(QList<Step>, before);
    QFETCH(Step, step);
    QFETCH(Buttons, state);
    QFETCH(QString, field);
    QFETCH(QString, box);
    QFETCH(int, icon);
    QFETCH(int, question);
    QFETCH(int, ball);

    support::Forms forms;
    startQuiz();
    if (QTest::currentTestFailed())
        return;
    // Taken before the steps run, because a Next step draws a new question and the old answer
    // could no longer be read from the window.
    const QString right = QString::number(shownAnswer());
    for (const Step &s : std::as_const(before)) {
        perform(s);
        if (QTest::currentTestFailed())
            return;
    }

    // The state just before the step under test. A box must come up while the controls still look
    // like this.
    const Controls was = controls();
    // Created after the preparing steps, so that a box raised by one of them is not taken for the
    // one under test.
    BoxWatch watch;
    // A preparing Answer step may have left shown == true here, which would pass for a box of a
    // step that raises none.
    lastBox = {};
    perform(step);
    if (QTest::currentTestFailed())
        return;

    QCOMPARE(lastBox.shown, !box.isEmpty());
    if (lastBox.shown) {
        QCOMPARE(lastBox.text, box);
        QCOMPARE(lastBox.caption, title);
        QCOMPARE(int(lastBox.icon), icon);
        QCOMPARE(lastBox.buttons, QStringList{u"OK"_s});
        QCOMPARE(lastBox.modality, Qt::ApplicationModal);
        // Refused before anything changed; a long answer goes only once the box is closed.
        QVERIFY(watch.seen);
        QCOMPARE(watch.atBox, was);
    }
    // With 186 as the right answer "%1" becomes "186", while "99999" has no marker and is used as
    // it stands.
    QCOMPARE(controls(), expected(state, field.contains(u"%1"_s) ? field.arg(right) : field));
    QVERIFY(Form2->Button3->isVisible());
    QVERIFY(Form2->Button3->isEnabled());
    QCOMPARE(Form2->Label7->text(), QString::number(question));
    QCOMPARE(quiz::k, question);
    QCOMPARE(quiz::ball, ball);
    QVERIFY(Form2->isVisible());
    QVERIFY(!Form3->isVisible());
}

// A row presses one key, and "after" is the text the field must then hold. In rows where it equals
// "before", the key has to be refused.
void TestQuestionWindow::keyFilter_data()
{
    QTest::addColumn<QString>("before"); // typed first; empty leaves the question fresh
    QTest::addColumn<bool>("selected");  // the field's text selected before the key
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("after");

    const int none = Qt::NoModifier;
    const int shift = Qt::ShiftModifier;
    const int ctrl = Qt::ControlModifier;
    const int keypad = Qt::KeypadModifier;

    QTest::newRow("letter") << u"12"_s << false << int(Qt::Key_A) << u"a"_s << none << u"12"_s;
    QTest::newRow("capital letter")
        << u"12"_s << false << int(Qt::Key_Z) << u"Z"_s << shift << u"12"_s;
    // Qt::Key has no names for Cyrillic letters, so the key code is given as a number.
    QTest::newRow("Cyrillic letter") << u"12"_s << false << 0x0414 << u"д"_s << none << u"12"_s;
    QTest::newRow("minus") << u"12"_s << false << int(Qt::Key_Minus) << u"-"_s << none << u"12"_s;
    QTest::newRow("keypad minus") << u"12"_s << false << int(Qt::Key_Minus) << u"-"_s << keypad
                                  << u"12"_s;
    QTest::newRow("plus") << u"12"_s << false << int(Qt::Key_Plus) << u"+"_s << shift << u"12"_s;
    QTest::newRow("dollar") << u"12"_s << false << int(Qt::Key_Dollar) << u"$"_s << shift
                            << u"12"_s;
    QTest::newRow("space") << u"12"_s << false << int(Qt::Key_Space) << u" "_s << none << u"12"_s;
    QTest::newRow("Enter") << u"12"_s << false << int(Qt::Key_Return) << u"\r"_s << none << u"12"_s;
    QTest::newRow("keypad Enter") << u"12"_s << false << int(Qt::Key_Enter) << u"\r"_s << keypad
                                  << u"12"_s;
    QTest::newRow("Esc") << u"12"_s << false << int(Qt::Key_Escape) << u"\x1b"_s << none << u"12"_s;
    // Shortcuts come in pairs, with and without text in the key event, so that a filter looking
    // only at the typed character would not pass both.
    QTest::newRow("Ctrl+A") << u"12"_s << false << int(Qt::Key_A) << u"\x01"_s << ctrl << u"12"_s;
    QTest::newRow("Ctrl+A, no text")
        << u"12"_s << false << int(Qt::Key_A) << QString() << ctrl << u"12"_s;
    // The text is selected here because a copy needs something to take: if it got through, "12"
    // would replace the clipboard's content.
    QTest::newRow("Ctrl+C") << u"12"_s << true << int(Qt::Key_C) << u"\x03"_s << ctrl << u"12"_s;
    QTest::newRow("Ctrl+C, no text")
        << u"12"_s << true << int(Qt::Key_C) << QString() << ctrl << u"12"_s;
    QTest::newRow("Ctrl+V") << u"12"_s << false << int(Qt::Key_V) << u"\x16"_s << ctrl << u"12"_s;
    QTest::newRow("Ctrl+V, letter text")
        << u"12"_s << false << int(Qt::Key_V) << u"v"_s << ctrl << u"12"_s;
    QTest::newRow("Ctrl+Z") << u"12"_s << false << int(Qt::Key_Z) << u"\x1a"_s << ctrl << u"12"_s;
    QTest::newRow("Ctrl+Z, no text")
        << u"12"_s << false << int(Qt::Key_Z) << QString() << ctrl << u"12"_s;
    // On a fresh question a refused key must not bring up the answer button either.
    QTest::newRow("fresh: letter")
        << QString() << false << int(Qt::Key_B) << u"b"_s << none << QString();
    QTest::newRow("fresh: minus") << QString() << false << int(Qt::Key_Minus) << u"-"_s << none
                                  << QString();
    QTest::newRow("fresh: Enter") << QString() << false << int(Qt::Key_Return) << u"\r"_s << none
                                  << QString();
    QTest::newRow("fresh: Ctrl+V")
        << QString() << false << int(Qt::Key_V) << u"\x16"_s << ctrl << QString();
    QTest::newRow("digit 0") << u"12"_s << false << int(Qt::Key_0) << u"0"_s << none << u"120"_s;
    QTest::newRow("digit 9") << u"12"_s << false << int(Qt::Key_9) << u"9"_s << none << u"129"_s;
    QTest::newRow("keypad digit") << u"12"_s << false << int(Qt::Key_5) << u"5"_s << keypad
                                  << u"125"_s;
    // An accepted digit behaves as in an ordinary field: it replaces the selected "12", leaving
    // "3".
    QTest::newRow("digit over selection")
        << u"12"_s << true << int(Qt::Key_3) << u"3"_s << none << u"3"_s;
    QTest::newRow("fresh: digit") << QString() << false << int(Qt::Key_4) << u"4"_s << none
                                  << u"4"_s;
    QTest::newRow("backspace") << u"12"_s << false << int(Qt::Key_Backspace) << u"\b"_s << none
                               << u"1"_s;
}

void TestQuestionWindow::keyFilter()
{
    QFETCH(QString, before);
    QFETCH(bool, selected);
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(int, modifiers);
    QFETCH(QString, after);

    support::Forms forms;
    startQuiz();
    if (QTest::currentTestFailed())
        return;
    typeText(before);
    // The cursor stands behind the typed text, so Shift+Home selects all of it.
    if (selected)
        press(Qt::Key_Home, QString(), Qt::ShiftModifier);
    QCOMPARE(Form2->Edit1->hasSelectedText(), selected);
    const QString clipboard = u"77"_s;
    // Differs from the "12" in the field, so both directions show: a paste would give "1277", a
    // copy would change the clipboard.
    QGuiApplication::clipboard()->setText(clipboard);

    // No box is expected, but one raised by mistake, say by Enter, would block the test. Here it
    // is answered and then reported by the check below.
    const support::Box box = support::clickInBox(
        [&] { press(Qt::Key(key), text, Qt::KeyboardModifiers(modifiers)); }, u"OK"_s);

    QVERIFY(!box.shown);
    QCOMPARE(focused(), Form2->Edit1);
    const bool changed = after != before;
    // Fresh survives only when the field was empty and the key was refused. An empty field that
    // takes "4" is Ready, and so is "12" whether or not the key changed it.
    QCOMPARE(controls(),
        expected(before.isEmpty() && !changed ? Buttons::Fresh : Buttons::Ready, after));
    // A refused key leaves no trace: nothing selected, copied, pasted or undone.
    if (!changed) {
        QCOMPARE(Form2->Edit1->hasSelectedText(), selected);
        QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
    }
    QVERIFY(Form2->isVisible());
    QCOMPARE(quiz::k, 1);
    QCOMPARE(quiz::ball, 0);
}

// Pasting gets round the key filter, so these rows show how the window reads text that cannot be
// typed. With 50 as the right answer, a row also tells a correct reading from a merely accepted
// one.
void TestQuestionWindow::pasted_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("box"); // empty when the answer is accepted
    QTest::addColumn<int>("icon");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("right"); // for a question that asks for 50

    const int error = QMessageBox::Critical;
    QTest::newRow("leading zeros") << u"0050"_s << QString() << 0 << 50 << true;
    // Hexadecimal 32 is 50, so a conversion that understood the prefix would score here. It must
    // fail instead, as must the 0x form below.
    QTest::newRow("dollar hex") << u"$32"_s << u"'$32' is not a valid integer value."_s << error
                                << 0 << false;
    QTest::newRow("0x hex") << u"0x32"_s << u"'0x32' is not a valid integer value."_s << error << 0
                            << false;
    QTest::newRow("X hex, lower digits")
        << u"X3a"_s << u"'X3a' is not a valid integer value."_s << error << 0 << false;
    // A sign is read as part of the number: -7 is accepted as an answer and is simply wrong, while
    // "+50" counts as 50.
    QTest::newRow("minus") << u"-7"_s << QString() << 0 << -7 << false;
    QTest::newRow("plus") << u"+50"_s << QString() << 0 << 50 << true;
    // Blanks are treated unevenly: one in front is skipped, one behind makes the text unreadable.
    QTest::newRow("leading blank") << u" 50"_s << QString() << 0 << 50 << true;
    QTest::newRow("trailing blank")
        << u"50 "_s << u"'50 ' is not a valid integer value."_s << error << 0 << false;
    QTest::newRow("inner blank") << u"5 0"_s << u"'5 0' is not a valid integer value."_s << error
                                 << 0 << false;
    QTest::newRow("full-width digits")
        << u"５０"_s << u"'５０' is not a valid integer value."_s << error << 0 << false;
    QTest::newRow("lone prefix") << u"0x"_s << u"'0x' is not a valid integer value."_s << error << 0
                                 << false;
    // The length is judged on the characters, not on the value: this would read as 50 but is
    // refused as too big before any conversion error.
    QTest::newRow("six characters")
        << u"000050"_s << u"Слишком большое число"_s << int(QMessageBox::NoIcon) << 0 << false;
}

void TestQuestionWindow::pasted()
{
    QFETCH(QString, text);
    QFETCH(QString, box);
    QFETCH(int, icon);
    QFETCH(int, value);
    QFETCH(bool, right);

    support::Forms forms;
    startQuiz();
    if (QTest::currentTestFailed())
        return;
    // The question asks for 50 whatever was drawn: its digits are not read here.
    quiz::b = 50;
    // Kept to show that a refused text leaves the last converted answer as it was.
    const qint32 lastAnswer = quiz::answer;
    paste(text);
    QCOMPARE(Form2->Edit1->text(), text);
    QCOMPARE(controls(), expected(Buttons::Ready, text));

    const support::Box seen = sendAnswer();

    QCOMPARE(seen.shown, !box.isEmpty());
    if (seen.shown) {
        QCOMPARE(seen.text, box);
        QCOMPARE(int(seen.icon), icon);
        QCOMPARE(seen.caption, title);
        // The two refusals differ in their icon: the length message has none and empties the
        // field, the conversion error is critical and leaves the text to be corrected.
        const bool tooLong = icon == QMessageBox::NoIcon;
        QCOMPARE(controls(), expected(Buttons::Ready, tooLong ? QString() : text));
        QCOMPARE(quiz::answer, lastAnswer);
        QCOMPARE(quiz::ball, 0);
    } else {
        QCOMPARE(controls(), expected(Buttons::Answered, text));
        QCOMPARE(quiz::answer, value);
        QCOMPARE(quiz::ball, right ? 1 : 0);
    }
}

void TestQuestionWindow::shownHexDigitsPasted_data()
{
    QTest::addColumn<QString>("prefix");

    // Both cases of the letter, with and without the zero, and the dollar sign; the prefix also
    // serves as the row's name.
    for (const char *prefix : {"0x", "0X", "$", "x", "X"})
        QTest::newRow(prefix) << QString::fromLatin1(prefix);
}

// The digits of a base-16 question, copied with a prefix in front, are not
// the decimal answer: the conversion fails and the question stays open.
void TestQuestionWindow::shownHexDigitsPasted()
{
    QFETCH(QString, prefix);

    // A third of the questions are in base 16: a new start draws again.
    std::optional<support::Forms> forms;
    // With a third of the draws in base 16, a hundred misses in a row have a chance of about 2 in
    // 10^18. The loop also stops on a failed start.
    for (int start = 0; start < 100; ++start) {
        forms.reset();
        forms.emplace();
        startQuiz();
        if (QTest::currentTestFailed() || Form2->Label4->text() == u"(16)"_s)
            break;
    }
    if (QTest::currentTestFailed())
        return;
    // Fails clearly if no start gave base 16, instead of testing digits of another base.
    QCOMPARE(Form2->Label4->text(), u"(16)"_s);
    // The longest case is 264, or 108 in base 16: "0x108" has five characters and stays under the
    // length limit, so the refusal comes from the conversion.
    const QString text = prefix + Form2->Label3->text();
    const qint32 lastAnswer = quiz::answer;

    paste(text);
    QCOMPARE(Form2->Edit1->text(), text);
    BoxWatch watch;
    const support::Box seen = sendAnswer();

    QVERIFY(seen.shown);
    QCOMPARE(seen.text, u"'%1' is not a valid integer value."_s.arg(text));
    QCOMPARE(int(seen.icon), int(QMessageBox::Critical));
    QCOMPARE(seen.caption, title);
    QCOMPARE(seen.buttons, QStringList{u"OK"_s});
    QCOMPARE(watch.atBox, expected(Buttons::Ready, text));
    QCOMPARE(controls(), expected(Buttons::Ready, text));
    QCOMPARE(quiz::ball, 0);
    QCOMPARE(quiz::answer, lastAnswer);
    QCOMPARE(quiz::k, 1);

    // Still open: the number written in decimal counts.
    activateAfterBox(Form2);
    // Activation reaches the window through the event loop, so the focus is waited for rather than
    // read once.
    QTRY_COMPARE(focused(), Form2->Edit1);
    // Puts the cursor behind the last character, so that one backspace per character empties the
    // field: four for "0xBA", then "186" is typed.
    press(Qt::Key_End);
    typeText(QString(text.size(), u'\b') + QString::number(shownAnswer()));
    QVERIFY(!sendAnswer().shown);
    QCOMPARE(controls(), expected(Buttons::Answered, QString::number(shownAnswer())));
    QCOMPARE(quiz::ball, 1);
}

void TestQuestionWindow::pasteKeepsOneLine_data()
{
    QTest::addColumn<QString>("typed"); // typed first; the paste goes in before it
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<bool>("right"); // for a question that asks for 50

    QTest::newRow("LF") << QString() << u"50\n1"_s << u"50"_s << true;
    QTest::newRow("CRLF") << QString() << u"50\r\n1"_s << u"50"_s << true;
    QTest::newRow("CR") << QString() << u"50\r1"_s << u"50"_s << true;
    // The escape takes exactly four hex digits, so the final 1 is a character of its own on the
    // second line.
    QTest::newRow("line separator") << QString() << u"50\u20281"_s << u"50"_s << true;
    QTest::newRow("paragraph separator") << QString() << u"50\u20291"_s << u"50"_s << true;
    QTest::newRow("digits on the next line") << QString() << u"5\n0"_s << u"5"_s << false;
    // The first line is empty, so nothing is inserted and the question stays fresh.
    QTest::newRow("break at the start") << QString() << u"\n50"_s << QString() << false;
    QTest::newRow("break at the start, before typed digits")
        << u"50"_s << u"\r\n7"_s << u"50"_s << true;
    // The paste goes in front of the typed "0" and stops at the break: "5" and "0" make 50, and
    // the 9 is dropped.
    QTest::newRow("before typed digits") << u"0"_s << u"5\n9"_s << u"50"_s << true;
    QTest::newRow("no break") << QString() << u"50"_s << u"50"_s << true;
}

// Shift+Insert puts in the clipboard's text up to its first line break.
void TestQuestionWindow::pasteKeepsOneLine()
{
    QFETCH(QString, typed);
    QFETCH(QString, clipboard);
    QFETCH(QString, kept);
    QFETCH(bool, right);

    support::Forms forms;
    startQuiz();
    if (QTest::currentTestFailed())
        return;
    // Set after the start, which draws its own number, so that the "right" column holds whatever
    // is shown.
    quiz::b = 50;
    typeText(typed);
    // Moves the cursor in front of the typed digits, where the paste is to go.
    press(Qt::Key_Home);
    paste(clipboard);

    QCOMPARE(Form2->Edit1->text(), kept);
    // text() is what gets converted, displayText() what the student sees; neither may hold
    // anything from beyond the break.
    QCOMPARE(Form2->Edit1->displayText(), kept);
    if (kept.isEmpty()) {
        // Nothing went in, so nothing changed.
        QCOMPARE(controls(), expected(Buttons::Fresh, QString()));
        return;
    }
    QCOMPARE(controls(), expected(Buttons::Ready, kept));
    QVERIFY(!sendAnswer().shown);
    QCOMPARE(controls(), expected(Buttons::Answered, kept));
    QCOMPARE(quiz::answer, kept.toInt());
    QCOMPARE(quiz::ball, right ? 1 : 0);
}

void TestQuestionWindow::focusOnActivation_data()
{
    QTest::addColumn<QString>("away");

    QTest::newRow("shown") << QString();
    QTest::newRow("after a refused answer") << u"empty answer"_s;
    QTest::newRow("after the error box") << u"unreadable answer"_s;
    QTest::newRow("after No to finishing") << u"finish, No"_s;
    QTest::newRow("after another window") << u"About window"_s;
}

// Whenever the window becomes active again the focus must be in the answer field. Qt by itself
// would give it back to the widget that had it last, so each case first moves it to a button.
void TestQuestionWindow::focusOnActivation()
{
    QFETCH(QString, away);

    support::Forms forms;
    startQuiz();
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(focused(), Form2->Edit1);
    if (away.isEmpty())
        return;

    // With a fresh question the answer button is hidden and Tab goes from the field to Button3.
    // Once the click or paste below makes the question ready, Button1 is shown and comes first.
    QWidget *button = Form2->Button3;
    if (away == u"empty answer"_s) {
        support::click(Form2->Edit1);
        button = Form2->Button1;
    } else if (away == u"unreadable answer"_s) {
        paste(u"abc"_s);
        button = Form2->Button1;
    }
    // The keyboard takes the focus away from the field, to the button.
    press(Qt::Key_Tab, u"\t"_s);
    QTRY_COMPARE(focused(), button);

    if (away == u"About window"_s) {
        Form4->show();
        Form4->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Form4));
        Form2->activateWindow();
    } else {
        // Space presses the focused button. Button3 asks about finishing and is answered No to
        // keep the quiz open; Button1 complains about the answer and offers OK.
        const QString choice = button == Form2->Button3 ? u"&No"_s : u"OK"_s;
        QVERIFY(support::clickInBox([] { press(Qt::Key_Space, u" "_s); }, choice).shown);
        activateAfterBox(Form2);
    }
    QVERIFY(QTest::qWaitForWindowActive(Form2));
    QTRY_COMPARE(focused(), Form2->Edit1);
    QCOMPARE(quiz::k, 1);
}

// The rows cover each mark from 2 to 5: five right give 3, seven give 4, nine and ten both give 5.
void TestQuestionWindow::wholeQuiz_data()
{
    QTest::addColumn<QString>("answers"); // R right, W wrong, one per question
    QTest::addColumn<QString>("percentage");
    QTest::addColumn<QString>("correct");
    QTest::addColumn<QString>("wrong");
    QTest::addColumn<QString>("mark");

    QTest::newRow("none right") << u"WWWWWWWWWW"_s << u"0%"_s << u"0"_s << u"10"_s << u"2"_s;
    QTest::newRow("five right") << u"WRWRWRWRWR"_s << u"50%"_s << u"5"_s << u"5"_s << u"3"_s;
    QTest::newRow("seven right") << u"RRWRRWRRWR"_s << u"70%"_s << u"7"_s << u"3"_s << u"4"_s;
    QTest::newRow("nine right") << u"RRRRRRRRRW"_s << u"90%"_s << u"9"_s << u"1"_s << u"5"_s;
    QTest::newRow("all right") << u"RRRRRRRRRR"_s << u"100%"_s << u"10"_s << u"0"_s << u"5"_s;
}

void TestQuestionWindow::wholeQuiz()
{
    QFETCH(QString, answers);
    QFETCH(QString, percentage);
    QFETCH(QString, correct);
    QFETCH(QString, wrong);
    QFETCH(QString, mark);

    support::Forms forms;
    startQuiz(u"Ann Lee"_s, u"7B"_s);
    if (QTest::currentTestFailed())
        return;
    for (int question = 1; question <= 10; ++question) {
        QCOMPARE(Form2->Label7->text(), QString::number(question));
        QCOMPARE(controls(), expected(Buttons::Fresh, QString()));
        QTRY_COMPARE(focused(), Form2->Edit1);
        const int value = shownAnswer();
        // Also catches the -1 that shownAnswer() returns for unreadable digits.
        QVERIFY2(value >= 50 && value <= 264, qPrintable(Form2->Label3->text()));
        const bool right = answers.at(question - 1) == u'R';
        // One more than the right value is a wrong answer that is still accepted: at most 265,
        // well within five digits.
        typeText(QString::number(right ? value : value + 1));
        QVERIFY(!sendAnswer().shown);
        QCOMPARE(
            controls(), expected(Buttons::Answered, QString::number(right ? value : value + 1)));
        support::click(Form2->Button2);
        // The tenth click leads to the result window, which is checked after the loop.
        if (question < 10) {
            QVERIFY(Form2->isVisible());
            QVERIFY(!Form3->isVisible());
        }
    }

    QVERIFY(Form3->isVisible());
    QVERIFY(!Form2->isVisible());
    QVERIFY(!Form1->isVisible());
    // The counter stops at 10; finishing does not open an eleventh question.
    QCOMPARE(Form2->Label7->text(), u"10"_s);
    QCOMPARE(Form3->Label2->text(), u"Ann Lee"_s);
    QCOMPARE(Form3->Label3->text(), u"7B"_s);
    QCOMPARE(Form3->Label10->text(), percentage);
    QCOMPARE(Form3->Label11->text(), u"10"_s);
    QCOMPARE(Form3->Label12->text(), correct);
    QCOMPARE(Form3->Label13->text(), wrong);
    QCOMPARE(Form3->Label15->text(), mark);
}

void TestQuestionWindow::finishEarly_data()
{
    QTest::addColumn<Finish>("route");
    QTest::addColumn<support::Answer>("answer");
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("finished");

    const auto click = support::Answer::Click;
    const struct
    {
        const char *name;
        Finish route;
    } routes[] = {{"Завершить", Finish::Button}, {"close", Finish::Close},
        {"window close", Finish::WindowClose}};
    // Crosses the three routes with four answers, twelve rows in all. Only Yes ends the quiz; No,
    // Esc and closing the box must all leave it running.
    for (const auto &r : routes) {
        QTest::addRow("%s, Yes", r.name) << r.route << click << u"&Yes"_s << true;
        QTest::addRow("%s, No", r.name) << r.route << click << u"&No"_s << false;
        QTest::addRow("%s, Esc", r.name)
            << r.route << support::Answer::Escape << QString() << false;
        QTest::addRow("%s, box closed", r.name)
            << r.route << support::Answer::Dismiss << QString() << false;
    }
}

void TestQuestionWindow::finishEarly()
{
    QFETCH(Finish, route);
    QFETCH(support::Answer, answer);
    QFETCH(QString, button);
    QFETCH(bool, finished);

    support::Forms forms;
    startQuiz();
    if (QTest::currentTestFailed())
        return;
    // Leaves an answer typed but not sent, so the test can see that No keeps it and that Yes does
    // not count it.
    typeText(u"12"_s);
    const Controls was = controls();
    const QString digits = Form2->Label3->text();
    const QString base = Form2->Label4->text();
    const qint32 b = quiz::b;
    const qint32 n = quiz::n;

    // Stays false on the button route, which has no return value to report; the check further down
    // leaves that route out.
    bool closed = false;
    const support::Box box = support::answerBox(
        [&] {
            switch (route) {
            case Finish::Button:
                support::click(Form2->Button3);
                break;
            case Finish::Close:
                // Returns after the box has been answered, and tells whether the window accepted
                // the close.
                closed = Form2->close();
                break;
            case Finish::WindowClose:
                closed = Form2->windowHandle()->close();
                break;
            }
        },
        answer, button);

    QVERIFY(box.shown);
    QCOMPARE(box.text, finishQuestion);
    QCOMPARE(box.caption, u"Confirm"_s);
    QVERIFY(box.icon == QMessageBox::Question || box.icon == QMessageBox::Information);
    QCOMPARE(box.buttons, (QStringList{u"&Yes"_s, u"&No"_s}));
    // Enter would therefore confirm, although Esc counts as a refusal.
    QCOMPARE(box.defaultButton, u"&Yes"_s);
    QCOMPARE(box.modality, Qt::ApplicationModal);
    // A refused close has to be reported to the caller as well, not just leave the window on the
    // screen.
    if (route != Finish::Button)
        QCOMPARE(closed, finished);

    QVERIFY(!Form1->isVisible());
    if (finished) {
        QVERIFY(Form3->isVisible());
        QVERIFY(!Form2->isVisible());
        // Questions that were not answered count as wrong: finishing at the first one gives 0 of
        // 10 right and the mark 2.
        QCOMPARE(Form3->Label10->text(), u"0%"_s);
        QCOMPARE(Form3->Label11->text(), u"10"_s);
        QCOMPARE(Form3->Label12->text(), u"0"_s);
        QCOMPARE(Form3->Label13->text(), u"10"_s);
        QCOMPARE(Form3->Label15->text(), u"2"_s);
    } else {
        QVERIFY(Form2->isVisible());
        QVERIFY(!Form3->isVisible());
        QCOMPARE(controls(), was);
        QCOMPARE(Form2->Label3->text(), digits);
        QCOMPARE(Form2->Label4->text(), base);
        QCOMPARE(Form2->Label7->text(), u"1"_s);
        QCOMPARE(quiz::k, 1);
        // The same question must still stand: no new number or base is drawn after a refusal.
        QCOMPARE(quiz::b, b);
        QCOMPARE(quiz::n, n);
        QCOMPARE(quiz::ball, 0);
        // Still answerable after the refusal.
        activateAfterBox(Form2);
        QTRY_COMPARE(focused(), Form2->Edit1);
        // Two backspaces remove the "12" typed before the box came up, so the sent answer is the
        // right number alone.
        typeText(u"\b\b"_s + QString::number(shownAnswer()));
        QVERIFY(!sendAnswer().shown);
        QCOMPARE(quiz::ball, 1);
    }
}

int main(int argc, char *argv[])
{
    // The result of the test run becomes the exit code, nonzero when a check failed.
    return support::run<TestQuestionWindow>(argc, argv);
}

#include "tst_questionwindow.moc"
