/*
 * Drives the question window as a student would, with clicks, keys, input method commits and
 * pastes, and checks what it shows against the quiz's own variables. controls() takes a snapshot
 * of the answer field and its two buttons, expected() builds the one a given state should show,
 * and the tests compare the two. Each test makes its support::Forms and then calls startQuiz, in
 * that order, before it touches Form2. Right answers are worked out by shownAnswer from the digits
 * on the screen, except where a test sets quiz::b to 50 itself.
 */
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "Unit4.h"
#include "quiz.h"
#include "support.h"
#include "texts.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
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

// The four states of "Ответить" and "Дальше".
enum class Buttons { Fresh, Ready, Answered, Touched };

// What the student sees of the answer: the field and the two buttons.
struct Controls
{
    QString field;
    bool answerVisible = false;
    bool answerEnabled = false;
    QString answerText;
    bool nextVisible = false;

    // Compares member by member, so a new field joins the comparisons by itself; toString,
    // controls() and expected() have to be extended by hand.
    bool operator==(const Controls &) const = default;
};

// QCOMPARE finds this through the namespace of its argument, so it must stay in the same namespace
// as Controls. All five values go into one arg call, which fills the places in a single pass: a
// field that holds "%2" is printed as it is.
char *toString(const Controls &c)
{
    return QTest::toString(u"field '%1', Button1 %2 %3 '%4', Button2 %5"_s.arg(c.field,
        c.answerVisible ? u"shown"_s : u"hidden"_s, c.answerEnabled ? u"enabled"_s : u"disabled"_s,
        c.answerText, c.nextVisible ? u"shown"_s : u"hidden"_s));
}

// The values follow the order of the fields in Controls. isVisible is also false when the window
// itself is hidden, so a snapshot means something only while Form2 is on the screen.
Controls controls()
{
    return {Form2->Edit1->text(), Form2->Button1->isVisible(), Form2->Button1->isEnabled(),
        Form2->Button1->text(), Form2->Button2->isVisible()};
}

// Fresh: Button1 hidden but enabled, Button2 hidden. Ready: Button1 shown and enabled. Answered:
// Button1 hidden and disabled, Button2 shown. Touched: Button1 shown again but still disabled,
// Button2 shown. Button1's text changes once an answer has been accepted.
Controls expected(Buttons state, const QString &field)
{
    const bool answered = state == Buttons::Answered || state == Buttons::Touched;
    return {field, state == Buttons::Ready || state == Buttons::Touched, !answered,
        answered ? texts::acceptedButton : texts::answerButton, answered};
}

QWidget *focused()
{
    return QApplication::focusWidget();
}

// Runs action; a box it puts up is answered with OK, and the controls are
// noted as they were when it came up, before the answer.
support::Box answeredNoting(Controls *atBox, const std::function<void()> &action)
{
    // noting takes the snapshot when the box comes up and then leaves the answer to inTurn, which
    // has one answer ready, for one box. The hand must be in place before action runs, as a modal
    // box does not let action return until it is answered.
    support::BoxHand hand(support::noting(
        [atBox] {
            if (atBox)
                *atBox = controls();
        },
        support::inTurn({{support::Answer::Click, texts::ok}})));
    action();
    // With no box the list is empty, and value(0) then gives a default Box where an index would
    // fail; callers look at shown to tell the two apart.
    return hand.boxes().value(0);
}

// Clicks "Ответить"; a box it puts up is answered with OK.
support::Box sendAnswer(Controls *atBox = nullptr)
{
    return answeredNoting(atBox, [] { support::click(Form2->Button1); });
}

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
    // Used by Type and Paste; the other kinds ignore it.
    QString text;
};

// The three ways out of the quiz tried by finishEarly: the form's own button, a close of the
// widget, and a close of the native window under it.
enum class Finish { Button, Close, WindowClose };

// Where the focus goes before the question window is active again.
enum class Away { Nowhere, RefusedAnswer, ErrorBox, FinishRefused, OtherWindow };

} // namespace

// addColumn needs these types declared. The column of QList<Step> needs no line of its own, since
// Qt declares a list of a declared type by itself.
Q_DECLARE_METATYPE(Buttons)
Q_DECLARE_METATYPE(Step)
Q_DECLARE_METATYPE(Finish)
Q_DECLARE_METATYPE(Away)
Q_DECLARE_METATYPE(support::Answer)

class TestQuestionWindow : public QObject
{
    Q_OBJECT

private slots:
    void showStartsQuiz();
    void numberReadWithItsBase();
    void buttons_data();
    void buttons();
    void keyFilter_data();
    void keyFilter();
    void composed_data();
    void composed();
    void pasted_data();
    void pasted();
    void shownHexDigitsPasted_data();
    void shownHexDigitsPasted();
    void pasteKeepsOneLine_data();
    void pasteKeepsOneLine();
    void focusOnActivation_data();
    void focusOnActivation();
    void finishEarly_data();
    void finishEarly();

private:
    bool perform(const Step &step);
    support::Box lastBox; // the box of the last step, if it put one up
    // lastBox is replaced at each step, but this is written only when a box comes up, so it is
    // worth reading only while lastBox.shown is true.
    Controls atBox;       // the controls when that box came up
};

void TestQuestionWindow::showStartsQuiz()
{
    support::Forms forms;
    QVERIFY(startQuiz());
    QVERIFY(!Form1->isVisible());
    QVERIFY(!Form3->isVisible());
    QCOMPARE(Form2->Label7->text(), u"1"_s);
    // The question is drawn at random, so the test checks ranges here and compares the labels with
    // whatever was drawn.
    QVERIFY(quiz::n >= 1 && quiz::n <= 3);
    QVERIFY(quiz::b >= 50 && quiz::b <= 264);
    const int base = quiz::base();
    // QString::number writes letter digits small, while the window shows capitals: 250 in base 16
    // comes out as "fa" and must be shown as "FA".
    QCOMPARE(Form2->Label3->text(), QString::number(quiz::b, base).toUpper());
    QCOMPARE(Form2->Label4->text(), u"(%1)"_s.arg(base));
    QCOMPARE(controls(), expected(Buttons::Fresh, QString()));
    QVERIFY(Form2->Button3->isVisible());
    QVERIFY(Form2->Button3->isEnabled());
    QCOMPARE(quiz::ball, 0);
}

// A screen reader hears the number with its base, which is only drawn in
// brackets after it; a Windows reader reads it as the help text, which is all
// Windows 7's readers and Narrator read.
void TestQuestionWindow::numberReadWithItsBase()
{
    support::Forms forms;
    QVERIFY(startQuiz());
    QAccessibleInterface *number = QAccessible::queryAccessibleInterface(Form2->Label3);
    QVERIFY(number);
    // Built from the label's own text, so the digits heard are the digits shown: "32" in base 16
    // is read as "32, основание 16".
    const QString spoken
        = Form2->Label3->text() + u", основание "_s + QString::number(quiz::base());
    QCOMPARE(number->role(), QAccessible::StaticText);
    // The name stays the bare digits; the base goes into the description.
    QCOMPARE(number->text(QAccessible::Name), Form2->Label3->text());
    QCOMPARE(number->text(QAccessible::Description), spoken);
#ifdef Q_OS_WIN
    QCOMPARE(number->text(QAccessible::Help), spoken);
#endif
}

// One step, with any box it puts up answered with OK.
bool TestQuestionWindow::perform(const Step &step)
{
    bool done = false;
    lastBox = answeredNoting(&atBox, [&] {
        // A failed QCOMPARE returns from the innermost lambda and not from perform. checked hands
        // the outcome on as a bool, so the caller's QVERIFY can stop the test.
        done = support::checked([&] {
            switch (step.kind) {
            case Step::ClickField:
                support::click(Form2->Edit1);
                break;
            case Step::Type:
            case Step::TypeRight:
                // Walks the focus back from a button to the field. The limit of four keeps the
                // loop from running on if the field cannot be reached, and the comparison after it
                // then reports the failure.
                for (int i = 0; i < 4 && focused() != Form2->Edit1; ++i)
                    press(Qt::Key_Backtab, QString(), Qt::ShiftModifier);
                QCOMPARE(focused(), Form2->Edit1);
                typeText(step.kind == Step::Type ? step.text : QString::number(shownAnswer()));
                break;
            case Step::Paste:
                // The paste is made with keys, which go to whatever has the focus, so a step that
                // pastes needs one before it that puts the focus in the field.
                QCOMPARE(focused(), Form2->Edit1);
                paste(step.text);
                break;
            case Step::Answer:
                support::click(Form2->Button1);
                break;
            case Step::Next:
                support::click(Form2->Button2);
                break;
            }
        });
    });
    // Once the box has closed, Form2 may not be the active window again at once, and keys of the
    // next step would miss it. If Form2 has gone there is nothing to wait for.
    if (done && lastBox.shown && Form2->isVisible())
        return activateAfterBox(Form2);
    return done;
}

// A row gives the steps that lead up to a state, the one step under test, and what must stand
// after it. The last two columns are compared with quiz::k and quiz::ball; an empty box means that
// none may come up.
void TestQuestionWindow::buttons_data()
{
    QTest::addColumn<QList<Step>>("before");
    QTest::addColumn<Step>("step");
    QTest::addColumn<Buttons>("state");
    QTest::addColumn<QString>("field"); // %1 stands for the right answer
    QTest::addColumn<QString>("box");
    QTest::addColumn<QMessageBox::Icon>("icon");
    QTest::addColumn<int>("question");
    QTest::addColumn<int>("ball");

    const Step click{Step::ClickField, {}};
    const Step right{Step::TypeRight, {}};
    const Step send{Step::Answer, {}};
    const QMessageBox::Icon none = QMessageBox::NoIcon;
    const QMessageBox::Icon error = QMessageBox::Critical;

    QTest::newRow("fresh, click into field: ready")
        << QList<Step>{} << click << Buttons::Ready << QString() << QString() << none << 1 << 0;
    QTest::newRow("fresh, digit typed: ready")
        << QList<Step>{} << Step{Step::Type, u"7"_s} << Buttons::Ready << u"7"_s << QString()
        << none << 1 << 0;
    // The click alone makes the question ready with nothing in the field, which is how an empty
    // answer can be sent at all.
    QTest::newRow("ready, empty answer: refused")
        << QList<Step>{click} << send << Buttons::Ready << QString() << texts::enterAnswer << none
        << 1 << 0;
    // Six characters are too many, while five pass, as the row with 99999 shows. This refusal
    // empties the field; an unreadable text stays there to be corrected.
    QTest::newRow("ready, six digits: refused, field emptied")
        << QList<Step>{{Step::Type, u"123456"_s}} << send << Buttons::Ready << QString()
        << texts::tooBig << none << 1 << 0;
    QTest::newRow("ready, unreadable paste: error, still ready")
        << QList<Step>{click, {Step::Paste, u"abc"_s}} << send << Buttons::Ready << u"abc"_s
        << texts::notAnInteger(u"abc"_s) << error << 1 << 0;
    // The first send fails and its box is closed by perform. Three backspaces then wipe "abc"
    // before the right answer is typed, and the point is still given in full.
    QTest::newRow("ready, unreadable paste corrected: answered")
        << QList<Step>{click, {Step::Paste, u"abc"_s}, send, {Step::Type, u"\b\b\b"_s}, right}
        << send << Buttons::Answered << u"%1"_s << QString() << none << 1 << 1;
    QTest::newRow("ready, five digits: answered, wrong")
        << QList<Step>{{Step::Type, u"99999"_s}} << send << Buttons::Answered << u"99999"_s
        << QString() << none << 1 << 0;
    QTest::newRow("ready, right answer: answered")
        << QList<Step>{right} << send << Buttons::Answered << u"%1"_s << QString() << none << 1
        << 1;
    QTest::newRow("answered, click into field: touched")
        << QList<Step>{right, send} << click << Buttons::Touched << u"%1"_s << QString() << none
        << 1 << 1;
    // The field ends up with "1" alone, not the old answer with a 1 behind it: the typed digit
    // takes the place of the accepted text.
    QTest::newRow("answered, typed: touched")
        << QList<Step>{right, send} << Step{Step::Type, u"1"_s} << Buttons::Touched << u"1"_s
        << QString() << none << 1 << 1;
    // The button is on the screen but disabled, so the click does nothing and quiz::ball stays at
    // 1 in spite of the right answer still in the field.
    QTest::newRow("touched, disabled Ответить: no second answer")
        << QList<Step>{right, send, click} << send << Buttons::Touched << u"%1"_s << QString()
        << none << 1 << 1;
    QTest::newRow("answered, Дальше: fresh question")
        << QList<Step>{right, send} << Step{Step::Next, {}} << Buttons::Fresh << QString()
        << QString() << none << 2 << 1;
    // Text typed after the answer is dropped with the old question and costs nothing: the field is
    // empty and quiz::ball is still 1.
    QTest::newRow("touched, Дальше: fresh question")
        << QList<Step>{right, send, {Step::Type, u"5"_s}} << Step{Step::Next, {}} << Buttons::Fresh
        << QString() << QString() << none << 2 << 1;
}

void TestQuestionWindow::buttons()
{
    QFETCH(QList<Step>, before);
    QFETCH(Step, step);
    QFETCH(Buttons, state);
    QFETCH(QString, field);
    QFETCH(QString, box);
    QFETCH(QMessageBox::Icon, icon);
    QFETCH(int, question);
    QFETCH(int, ball);

    support::Forms forms;
    QVERIFY(startQuiz());
    // Read before the steps are made, because after "Дальше" the window shows the digits of
    // another question.
    const QString right = QString::number(shownAnswer());
    for (const Step &s : std::as_const(before))
        QVERIFY(perform(s));

    // Taken just before the step, to be compared with the snapshot made when the box came up.
    const Controls was = controls();
    QVERIFY(perform(step));

    QCOMPARE(lastBox.shown, !box.isEmpty());
    if (lastBox.shown) {
        QVERIFY(support::expectMessage(lastBox, box, icon));
        // Refused before anything changed; a long answer goes only once the box is closed.
        QCOMPARE(atBox, was);
    }
    // The place is filled only where the row has one, as QString::arg warns about a text without a
    // place marker.
    QCOMPARE(controls(), expected(state, field.contains(u"%1"_s) ? field.arg(right) : field));
    QVERIFY(Form2->Button3->isVisible());
    QVERIFY(Form2->Button3->isEnabled());
    QCOMPARE(Form2->Label7->text(), QString::number(question));
    QCOMPARE(quiz::k, question);
    QCOMPARE(quiz::ball, ball);
    QVERIFY(Form2->isVisible());
    QVERIFY(!Form3->isVisible());
}

// A row gives a key together with the text a keyboard sends along with it. Digits and Backspace
// act on the field; the other keys listed must leave it as it was.
void TestQuestionWindow::keyFilter_data()
{
    QTest::addColumn<QString>("before"); // typed first; empty leaves the question fresh
    QTest::addColumn<bool>("selected");  // the field's text selected before the key
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("after");

    // The columns are plain int, so the modifiers are converted here and turned back into Qt types
    // in keyFilter.
    const int none = Qt::NoModifier;
    const int shift = Qt::ShiftModifier;
    const int ctrl = Qt::ControlModifier;
    const int keypad = Qt::KeypadModifier;

    QTest::newRow("letter") << u"12"_s << false << int(Qt::Key_A) << u"a"_s << none << u"12"_s;
    QTest::newRow("capital letter")
        << u"12"_s << false << int(Qt::Key_Z) << u"Z"_s << shift << u"12"_s;
    // 0x0414 is the code of the capital Д: for letters that have no name in Qt::Key, the key value
    // is the Unicode character itself.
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
    // With Ctrl held, a key can arrive with a control character as its text or with no text, so
    // the shortcuts are tried both ways.
    QTest::newRow("Ctrl+A") << u"12"_s << false << int(Qt::Key_A) << u"\x01"_s << ctrl << u"12"_s;
    QTest::newRow("Ctrl+A, no text")
        << u"12"_s << false << int(Qt::Key_A) << QString() << ctrl << u"12"_s;
    // The text is selected so that there would be something to copy; keyFilter then looks whether
    // the clipboard still holds its own text.
    QTest::newRow("Ctrl+C") << u"12"_s << true << int(Qt::Key_C) << u"\x03"_s << ctrl << u"12"_s;
    QTest::newRow("Ctrl+C, no text")
        << u"12"_s << true << int(Qt::Key_C) << QString() << ctrl << u"12"_s;
    QTest::newRow("Ctrl+V") << u"12"_s << false << int(Qt::Key_V) << u"\x16"_s << ctrl << u"12"_s;
    QTest::newRow("Ctrl+V, letter text")
        << u"12"_s << false << int(Qt::Key_V) << u"v"_s << ctrl << u"12"_s;
    QTest::newRow("Ctrl+Z") << u"12"_s << false << int(Qt::Key_Z) << u"\x1a"_s << ctrl << u"12"_s;
    QTest::newRow("Ctrl+Z, no text")
        << u"12"_s << false << int(Qt::Key_Z) << QString() << ctrl << u"12"_s;
    // In a fresh question a refused key must also leave the state alone: "Ответить" stays hidden,
    // where an accepted digit would bring it up.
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
    // The digit replaces what is selected, so "12" with all of it marked becomes "3", not "123".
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
    QVERIFY(startQuiz());
    typeText(before);
    // Typing leaves the cursor at the end, so Shift+Home marks the whole text.
    if (selected)
        press(Qt::Key_Home, QString(), Qt::ShiftModifier);
    QCOMPARE(Form2->Edit1->hasSelectedText(), selected);
    // Digits on purpose: a paste that got through would show in the field even if letters were
    // filtered out, and a copy would overwrite them.
    const QString clipboard = u"77"_s;
    QGuiApplication::clipboard()->setText(clipboard);

    // No box is expected. The helper is there so that a key that does raise one gets it answered,
    // and the test fails on the next line instead of hanging.
    const support::Box box = support::clickInBox(
        [&] { press(Qt::Key(key), text, Qt::KeyboardModifiers(modifiers)); }, texts::ok);

    QVERIFY(!box.shown);
    QCOMPARE(focused(), Form2->Edit1);
    const bool changed = after != before;
    // The question is still fresh only if nothing was typed first and the key was refused;
    // otherwise a digit has already made it ready.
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

// left and marked place the cursor and the selection. With "123", one Left and one Shift+Left put
// the cursor after the 1 with the 2 selected; committing "é9" then drops the é, replaces the 2 and
// gives "193" with the cursor at 2.
void TestQuestionWindow::composed_data()
{
    QTest::addColumn<QString>("before");  // typed first; empty leaves the question fresh
    QTest::addColumn<int>("left");        // then Left pressed so often
    QTest::addColumn<int>("marked");      // then Shift+Left pressed so often
    QTest::addColumn<QString>("preedit"); // shown while composing; empty for a plain commit
    QTest::addColumn<QString>("commit");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("cursor");

    const QString none;
    QTest::newRow("dead acute, e") << none << 0 << 0 << u"´"_s << u"é"_s << none << 0;
    QTest::newRow("é committed") << none << 0 << 0 << none << u"é"_s << none << 0;
    QTest::newRow("digit committed") << none << 0 << 0 << none << u"5"_s << u"5"_s << 1;
    QTest::newRow("fullwidth digit composed, digit committed")
        << none << 0 << 0 << u"５"_s << u"5"_s << u"5"_s << 1;
    // Unicode calls this a digit too, but only 0 to 9 are let in.
    QTest::newRow("fullwidth digit committed") << none << 0 << 0 << none << u"５"_s << none << 0;
    // This character takes two UTF-16 units; neither half may be left in the field.
    QTest::newRow("digit beyond the BMP") << none << 0 << 0 << none << u"\U0001D7D3"_s << none << 0;
    QTest::newRow("digits and a letter") << none << 0 << 0 << none << u"1é2"_s << u"12"_s << 2;
    QTest::newRow("digits and a letter, composed")
        << none << 0 << 0 << u"1é2"_s << u"1é2"_s << u"12"_s << 2;
    // A commit is filtered character by character, so the digits on both sides of the break stay.
    // A paste differs: it ends at its first line break.
    QTest::newRow("digits around a line break")
        << none << 0 << 0 << none << u"4\n2"_s << u"42"_s << 2;
    QTest::newRow("Cyrillic letter after digits")
        << u"12"_s << 0 << 0 << none << u"д"_s << u"12"_s << 2;
    QTest::newRow("in the middle") << u"12"_s << 1 << 0 << none << u"é3"_s << u"132"_s << 2;
    QTest::newRow("dead acute, e, in the middle")
        << u"12"_s << 1 << 0 << u"´"_s << u"é"_s << u"12"_s << 1;
    // Nothing of the commit goes in, so the selection must not be deleted for it either: "12"
    // stays, still marked, with the cursor at 0.
    QTest::newRow("é over a selection") << u"12"_s << 0 << 2 << none << u"é"_s << u"12"_s << 0;
    QTest::newRow("digit and letter over a selection")
        << u"123"_s << 1 << 1 << none << u"é9"_s << u"193"_s << 2;
    QTest::newRow("digit composed over a selection")
        << u"123"_s << 1 << 1 << u"９"_s << u"9"_s << u"193"_s << 2;
}

// What an input method commits is typed: only digits go in, wherever the
// cursor stands, and a refused commit leaves the field as it was, with
// nothing of its composition left.
void TestQuestionWindow::composed()
{
    QFETCH(QString, before);
    QFETCH(int, left);
    QFETCH(int, marked);
    QFETCH(QString, preedit);
    QFETCH(QString, commit);
    QFETCH(QString, after);
    QFETCH(int, cursor);

    support::Forms forms;
    QVERIFY(startQuiz());
    typeText(before);
    for (int i = 0; i < left; ++i)
        press(Qt::Key_Left);
    for (int i = 0; i < marked; ++i)
        press(Qt::Key_Left, QString(), Qt::ShiftModifier);
    QLineEdit *field = Form2->Edit1;
    QCOMPARE(focused(), field);
    const QString selected = field->selectedText();
    // Where the field draws its cursor: after any text being composed.
    const auto cursorRect
        = [field] { return field->inputMethodQuery(Qt::ImCursorRectangle).toRect(); };
    // The drawn cursor is measured as well as its position, because text still being composed
    // moves the first and not the second.
    const QRect cursorBefore = cursorRect();

    support::compose(commit, preedit);

    const bool changed = after != before;
    QCOMPARE(controls(),
        expected(before.isEmpty() && !changed ? Buttons::Fresh : Buttons::Ready, after));
    QCOMPARE(field->cursorPosition(), cursor);
    // A commit that goes in replaces the selection and leaves none; a refused one must leave the
    // same text selected.
    QCOMPARE(field->selectedText(), changed ? QString() : selected);
    if (!changed)
        QCOMPARE(cursorRect(), cursorBefore);
    // No composition is left: ending one now moves nothing.
    const QRect cursorAfter = cursorRect();
    // A default event has neither composed nor committed text, so it would clear away anything
    // left over from composing, and the drawn cursor would jump back.
    QInputMethodEvent ending;
    QCoreApplication::sendEvent(field, &ending);
    QCOMPARE(cursorRect(), cursorAfter);
    QCOMPARE(field->text(), after);
    QCOMPARE(quiz::k, 1);
    QCOMPARE(quiz::ball, 0);
}

// A paste is not filtered like keys: the text goes in as it is and is judged when it is sent. A
// leading blank, a sign and leading zeros are read; a trailing or inner blank, a prefix or a digit
// other than 0 to 9 fails.
void TestQuestionWindow::pasted_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("box"); // empty when the answer is accepted
    QTest::addColumn<QMessageBox::Icon>("icon");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("right"); // for a question that asks for 50

    const QMessageBox::Icon none = QMessageBox::NoIcon;
    const QMessageBox::Icon error = QMessageBox::Critical;
    const auto failed = texts::notAnInteger;
    QTest::newRow("leading zeros") << u"0050"_s << QString() << none << 50 << true;
    QTest::newRow("dollar hex") << u"$32"_s << failed(u"$32"_s) << error << 0 << false;
    QTest::newRow("0x hex") << u"0x32"_s << failed(u"0x32"_s) << error << 0 << false;
    QTest::newRow("X hex, lower digits") << u"X3a"_s << failed(u"X3a"_s) << error << 0 << false;
    // Read as a number and accepted, so it counts as a wrong answer and no box comes up.
    QTest::newRow("minus") << u"-7"_s << QString() << none << -7 << false;
    QTest::newRow("plus") << u"+50"_s << QString() << none << 50 << true;
    QTest::newRow("leading blank") << u" 50"_s << QString() << none << 50 << true;
    QTest::newRow("trailing blank") << u"50 "_s << failed(u"50 "_s) << error << 0 << false;
    QTest::newRow("inner blank") << u"5 0"_s << failed(u"5 0"_s) << error << 0 << false;
    QTest::newRow("full-width digits") << u"５０"_s << failed(u"５０"_s) << error << 0 << false;
    QTest::newRow("lone prefix") << u"0x"_s << failed(u"0x"_s) << error << 0 << false;
    // Its value would be 50, but the length is judged before the value, and six characters are too
    // many.
    QTest::newRow("six characters") << u"000050"_s << texts::tooBig << none << 0 << false;
}

void TestQuestionWindow::pasted()
{
    QFETCH(QString, text);
    QFETCH(QString, box);
    QFETCH(QMessageBox::Icon, icon);
    QFETCH(int, value);
    QFETCH(bool, right);

    support::Forms forms;
    QVERIFY(startQuiz());
    // The question asks for 50 whatever was drawn: its digits are not read here.
    quiz::b = 50;
    // Kept to show that a refused answer does not reach quiz::answer.
    const qint32 lastAnswer = quiz::answer;
    paste(text);
    QCOMPARE(Form2->Edit1->text(), text);
    QCOMPARE(controls(), expected(Buttons::Ready, text));

    const support::Box seen = sendAnswer();

    QCOMPARE(seen.shown, !box.isEmpty());
    if (seen.shown) {
        QVERIFY(support::expectMessage(seen, box, icon));
        // Of the two refusals in the table only the one for length has no icon, so the icon tells
        // which one is expected: too long empties the field, unreadable keeps the text.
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
    // With a third of the questions in base 16, the chance that 100 starts bring none is (2/3) to
    // the power of 100, far below one in a million billion. The limit just keeps the loop from
    // running for ever.
    for (int start = 0; start < 100; ++start) {
        // The old set of windows goes before a new one is made, so that two sets do not stand at
        // the same time.
        forms.reset();
        forms.emplace();
        QVERIFY(startQuiz());
        if (Form2->Label4->text() == u"(16)"_s)
            break;
    }
    // Checked again, because the loop also ends when its starts run out.
    QCOMPARE(Form2->Label4->text(), u"(16)"_s);
    // The number is at most 264, which is 108 in base 16; with "0x" in front that makes five
    // characters, still within the length allowed. So it is the conversion that refuses the text
    // and not its length.
    const QString text = prefix + Form2->Label3->text();
    const qint32 lastAnswer = quiz::answer;

    paste(text);
    QCOMPARE(Form2->Edit1->text(), text);
    Controls whenShown;
    const support::Box seen = sendAnswer(&whenShown);

    QVERIFY(support::expectMessage(seen, texts::notAnInteger(text), QMessageBox::Critical));
    QCOMPARE(whenShown, expected(Buttons::Ready, text));
    QCOMPARE(controls(), expected(Buttons::Ready, text));
    QCOMPARE(quiz::ball, 0);
    QCOMPARE(quiz::answer, lastAnswer);
    QCOMPARE(quiz::k, 1);

    // Still open: the number written in decimal counts.
    QVERIFY(activateAfterBox(Form2));
    QTRY_COMPARE(focused(), Form2->Edit1);
    // Puts the cursor at the end and drops any selection, so that each backspace below takes away
    // one character.
    press(Qt::Key_End);
    // One backspace for each character pasted, four for "0x32", and then the same number in
    // decimal, 50.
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

    // Every kind of line break is tst_platform's; here what the answer makes
    // of the line kept, and of a paste that brings nothing.
    QTest::newRow("before typed digits") << u"0"_s << u"5\n9"_s << u"50"_s << true;
    // The 0 after the break is lost, so 5 is sent, which is a valid answer but wrong for 50.
    QTest::newRow("digits on the next line") << QString() << u"5\n0"_s << u"5"_s << false;
    // The line kept is empty: nothing goes in and the question stays fresh, as if no paste had
    // been made.
    QTest::newRow("break at the start") << QString() << u"\n50"_s << QString() << false;
}

// Shift+Insert puts in the clipboard's text up to its first line break.
void TestQuestionWindow::pasteKeepsOneLine()
{
    QFETCH(QString, typed);
    QFETCH(QString, clipboard);
    QFETCH(QString, kept);
    QFETCH(bool, right);

    support::Forms forms;
    QVERIFY(startQuiz());
    // Set after startQuiz, which draws a question of its own. The window still shows the digits of
    // that one, so shownAnswer would be wrong here.
    quiz::b = 50;
    typeText(typed);
    // Puts the paste before what was typed: "5" goes in front of "0" and makes 50.
    press(Qt::Key_Home);
    paste(clipboard);

    QCOMPARE(Form2->Edit1->text(), kept);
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
    QTest::addColumn<Away>("away");

    QTest::newRow("shown") << Away::Nowhere;
    QTest::newRow("after a refused answer") << Away::RefusedAnswer;
    QTest::newRow("after the error box") << Away::ErrorBox;
    QTest::newRow("after No to finishing") << Away::FinishRefused;
    QTest::newRow("after another window") << Away::OtherWindow;
}

void TestQuestionWindow::focusOnActivation()
{
    QFETCH(Away, away);

    support::Forms forms;
    QVERIFY(startQuiz());
    // For the "shown" row this is the whole check; the other rows need it as the place from which
    // Tab starts.
    QCOMPARE(focused(), Form2->Edit1);
    if (away == Away::Nowhere)
        return;

    // The button that one Tab from the field reaches. In a fresh question Button1 is hidden, so it
    // is Button3; the two branches below make the question ready, which brings up Button1 in
    // between.
    QWidget *button = Form2->Button3;
    if (away == Away::RefusedAnswer) {
        support::click(Form2->Edit1);
        button = Form2->Button1;
    } else if (away == Away::ErrorBox) {
        // Makes the question ready and, since "abc" is no number, makes sure that sending it
        // raises the error box.
        paste(u"abc"_s);
        button = Form2->Button1;
    }
    // The keyboard takes the focus away from the field, to the button.
    press(Qt::Key_Tab, u"\t"_s);
    QTRY_COMPARE(focused(), button);

    // Here no box is involved: another window of the program takes over and Form2 is then
    // activated directly.
    if (away == Away::OtherWindow) {
        Form4->show();
        Form4->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Form4));
        Form2->activateWindow();
    } else {
        // Button3 asks whether to finish, and No keeps the quiz going; Button1 raises a refusal
        // that has just OK.
        const QString choice = button == Form2->Button3 ? texts::no : texts::ok;
        QVERIFY(support::clickInBox([] { press(Qt::Key_Space, u" "_s); }, choice).shown);
        QVERIFY(activateAfterBox(Form2));
    }
    QVERIFY(QTest::qWaitForWindowActive(Form2));
    // The focus was on the button when the window lost it, so finding it in the field shows that
    // activation moved it there.
    QTRY_COMPARE(focused(), Form2->Edit1);
    QCOMPARE(quiz::k, 1);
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
    // Three ways out with four answers each make 12 rows, and only Yes finishes the quiz.
    for (const auto &r : routes) {
        QTest::addRow("%s, Yes", r.name) << r.route << click << texts::yes << true;
        QTest::addRow("%s, No", r.name) << r.route << click << texts::no << false;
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
    QVERIFY(startQuiz());
    // Typed but not sent, so there is something to lose if a refused finish disturbs the question.
    typeText(u"12"_s);
    const Controls was = controls();
    const QString digits = Form2->Label3->text();
    const QString base = Form2->Label4->text();
    const qint32 b = quiz::b;
    const qint32 n = quiz::n;

    bool closed = false;
    const support::Box box = support::answerBox(
        [&] {
            switch (route) {
            case Finish::Button:
                support::click(Form2->Button3);
                break;
            case Finish::Close:
                closed = Form2->close();
                break;
            case Finish::WindowClose:
                closed = Form2->windowHandle()->close();
                break;
            }
        },
        answer, button);

    QVERIFY(support::expectConfirmation(box, texts::finishQuestion));
    // Both close calls tell whether the window closed, and that must match the answer in the box.
    // A click on the button has no such result, and closed keeps its starting value.
    if (route != Finish::Button)
        QCOMPARE(closed, finished);

    QVERIFY(!Form1->isVisible());
    if (finished) {
        QVERIFY(Form3->isVisible());
        QVERIFY(!Form2->isVisible());
        // The typed 12 was never sent, so it earns nothing and the result is 0%.
        QCOMPARE(Form3->Label10->text(), u"0%"_s);
        QCOMPARE(Form3->Label11->text(), u"10"_s);
        QCOMPARE(Form3->Label12->text(), u"0"_s);
        QCOMPARE(Form3->Label13->text(), u"10"_s);
        QCOMPARE(Form3->Label15->text(), u"2"_s);
    } else {
        QVERIFY(Form2->isVisible());
        QVERIFY(!Form3->isVisible());
        // After a refusal the same question must stand as it was, in what is shown and in the
        // quiz's variables alike.
        QCOMPARE(controls(), was);
        QCOMPARE(Form2->Label3->text(), digits);
        QCOMPARE(Form2->Label4->text(), base);
        QCOMPARE(Form2->Label7->text(), u"1"_s);
        QCOMPARE(quiz::k, 1);
        QCOMPARE(quiz::b, b);
        QCOMPARE(quiz::n, n);
        QCOMPARE(quiz::ball, 0);
        // Still answerable after the refusal.
        QVERIFY(activateAfterBox(Form2));
        QTRY_COMPARE(focused(), Form2->Edit1);
        // Two backspaces take away the 12 before the right answer is typed.
        typeText(u"\b\b"_s + QString::number(shownAnswer()));
        QVERIFY(!sendAnswer().shown);
        QCOMPARE(quiz::ball, 1);
    }
}

int main(int argc, char *argv[])
{
    return support::run<TestQuestionWindow>(argc, argv);
}

#include "tst_questionwindow.moc"
