/*
 * Walks the real forms from the start window to the result and checks what the result window shows
 * and how it closes. Each test first builds a support::Forms, then gets the result on screen,
 * mostly through reachResult, and reads the labels of Form3. closeResult closes the window by one
 * of two routes, while support::answerBox or clickInBox answers the question that this brings up.
 * Closing must come after the result is shown, and the test of a real end has to start it from a
 * timer, because it is to happen while support::programEnds is waiting.
 */
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "Unit4.h"
#include "support.h"
#include "texts.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

using namespace Qt::StringLiterals;
using support::activateAfterBox;

namespace {

// Read anew at each call, so QTRY_COMPARE can poll it until the focus has arrived.
QWidget *focused()
{
    return QApplication::focusWidget();
}

// The student starts the work, answers and finishes: the result is up.
bool reachResult(const QString &name, const QString &group, const QString &answers,
    support::Ending ending = support::Ending::Finish)
{
    // The order matters: if the start fails, && skips workThrough, which would otherwise work on a
    // question window that never came up.
    return support::startQuiz(name, group) && support::workThrough(answers, ending);
}

// The order is that of the "shown" column in wholeQuiz_data: percentage, total, correct, wrong,
// mark. Both lists are compared whole, so a change here needs the same change in the rows.
QStringList figures()
{
    return {Form3->Label10->text(), Form3->Label11->text(), Form3->Label12->text(),
        Form3->Label13->text(), Form3->Label15->text()};
}

// Close calls QWidget::close() on the form. WindowClose goes through the QWindow behind it, the
// way a close from the window system comes in. Both have to lead to the same question.
enum class Route { Close, WindowClose };

// Returns whether the close was accepted. windowHandle() is null until the form has its native
// window, so the result has to be on screen before the second route is used.
bool closeResult(Route route)
{
    return route == Route::Close ? Form3->close() : Form3->windowHandle()->close();
}

} // namespace

// Lets the data tables carry these types in their columns. The macro specialises a Qt template, so
// it stands outside the unnamed namespace, although Route is declared inside it.
Q_DECLARE_METATYPE(Route)
Q_DECLARE_METATYPE(support::Answer)
Q_DECLARE_METATYPE(support::Ending)

class TestResultWindow : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls a slot ending in _data first and then runs its partner once for each row; the
    // two are tied together by name alone.
    void wholeQuiz_data();
    void wholeQuiz();
    void nameAndClass_data();
    void nameAndClass();
    void nameAndClassOnOneLine_data();
    void nameAndClassOnOneLine();
    void closeRefused_data();
    void closeRefused();
    void closeEndsProgram_data();
    void closeEndsProgram();
};

void TestResultWindow::wholeQuiz_data()
{
    QTest::addColumn<QString>("answers"); // R right, W wrong; the rest left unanswered
    QTest::addColumn<support::Ending>("ending");
    QTest::addColumn<QStringList>("shown"); // percentage, total, correct, wrong, mark

    const auto next = support::Ending::Next;
    const auto finish = support::Ending::Finish;
    // The mark at each threshold is tst_result's; here the window shows the
    // count of either ending, with what is left unanswered counted wrong.
    QTest::newRow("finished at once")
        << QString() << finish << QStringList{u"0%"_s, u"10"_s, u"0"_s, u"10"_s, u"2"_s};
    QTest::newRow("one right of ten, finished")
        << u"WWWWRWWWWW"_s << finish << QStringList{u"10%"_s, u"10"_s, u"1"_s, u"9"_s, u"2"_s};
    // Nine answers for ten questions: 7 right and 2 wrong, and the one left open makes it 3 wrong.
    // Correct and wrong thus still add up to the total of 10.
    QTest::newRow("seven right, two wrong, finished")
        << u"RRRRWRRWR"_s << finish << QStringList{u"70%"_s, u"10"_s, u"7"_s, u"3"_s, u"4"_s};
    QTest::newRow("none right of ten")
        << u"WWWWWWWWWW"_s << next << QStringList{u"0%"_s, u"10"_s, u"0"_s, u"10"_s, u"2"_s};
    QTest::newRow("five right of ten")
        << u"WRWRWRWRWR"_s << next << QStringList{u"50%"_s, u"10"_s, u"5"_s, u"5"_s, u"3"_s};
    QTest::newRow("ten right of ten")
        << u"RRRRRRRRRR"_s << next << QStringList{u"100%"_s, u"10"_s, u"10"_s, u"0"_s, u"5"_s};
}

// The work ends after the tenth question or early, and the result counts
// every question not answered right as wrong.
void TestResultWindow::wholeQuiz()
{
    QFETCH(QString, answers);
    QFETCH(support::Ending, ending);
    QFETCH(QStringList, shown);

    // Declared before anything touches Form1 to Form4 and kept to the end of the function, so each
    // row works on newly opened forms.
    support::Forms forms;
    QVERIFY(reachResult(u"Ann Lee"_s, u"7B"_s, answers, ending));
    QCOMPARE(Form3->Label2->text(), u"Ann Lee"_s);
    QCOMPARE(Form3->Label3->text(), u"7B"_s);
    QCOMPARE(::figures(), shown);
}

// Texts that a label could alter on the way to the screen. The labels must hold them unchanged and
// also be wide enough to draw them as plain characters.
void TestResultWindow::nameAndClass_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("group");

    QTest::newRow("ampersand") << u"Tom & Jerry"_s << u"8&A"_s;
    QTest::newRow("markup") << u"<b>x</b>"_s << u"<i>7</i>"_s;
    // Where ampersands mark accelerators, two in a row are drawn as one, and the label would come
    // out narrower than the text measured in the test.
    QTest::newRow("double ampersand") << u"&&"_s << u"&&"_s;
    QTest::newRow("spaces kept") << u"  Ann   Lee  "_s << u" 8  A "_s;
    QTest::newRow("Cyrillic") << u"Иван Петров"_s << u"8А"_s;
}

void TestResultWindow::nameAndClass()
{
    QFETCH(QString, name);
    QFETCH(QString, group);

    support::Forms forms;
    QVERIFY(reachResult(name, group, QString()));

    const std::pair<QLabel *, QString> shown[] = {{Form3->Label2, name}, {Form3->Label3, group}};
    for (const auto &[label, typed] : shown) {
        QCOMPARE(label->text(), typed);
        // Drawn as typed: wide enough for every character, none taken as markup
        // or as an accelerator. Blanks at the end take no width in a label.
        QString drawn = typed;
        // Only blanks at the end go: the row "spaces kept" loses its last two and is still
        // measured with the two in front and the three in the middle. An empty text ends the loop
        // too.
        while (drawn.endsWith(u' '))
            drawn.chop(1);
        const int needed = QFontMetrics(label->font()).horizontalAdvance(drawn);
        // The hint tells what the label asks for, the width what the form gives it. Checking the
        // hint alone would miss a label that is cut off by its place in the layout.
        QVERIFY2(label->sizeHint().width() >= needed && label->width() >= needed,
            qPrintable(u"%1 px for '%2'"_s.arg(label->sizeHint().width()).arg(typed)));
    }
}

void TestResultWindow::nameAndClassOnOneLine_data()
{
    QTest::addColumn<bool>("pasted"); // else set past the field's own rule
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("shownName");
    QTest::addColumn<QString>("shownGroup");

    // A "5" of hashes on the lines below the name, drawn over the mark.
    const QString indent(46, u' ');
    const QString forged = u"Анна\n\n\n\n\n\n"_s + indent + u"###\n"_s + indent + u"#\n"_s + indent
        + u"###\n"_s + indent + u"  #\n"_s + indent + u"###"_s;
    // The forged text with each line feed turned into one space: the six after the name become six
    // spaces, those between the rows of hashes one each. Nothing is dropped, so the length stays
    // the same.
    const QString forgedLine = u"Анна      "_s + indent + u"### "_s + indent + u"# "_s + indent
        + u"### "_s + indent + u"  # "_s + indent + u"###"_s;
    // A paste stops at the first break, so the name keeps its first four letters and the hashes
    // never get into the field.
    QTest::newRow("pasted, LF") << true << forged << u"8А\n"_s << u"Анна"_s << u"8А"_s;
    QTest::newRow("pasted, CRLF") << true << u"Анна\r\nПетрова"_s << u"8А\r\nБ"_s << u"Анна"_s
                                  << u"8А"_s;
    QTest::newRow("pasted, separators")
        << true << u"Анна\u2028Петрова"_s << u"8А\u2029Б"_s << u"Анна"_s << u"8А"_s;
    QTest::newRow("past the field, LF") << false << forged << u"8А\nБ"_s << forgedLine << u"8А Б"_s;
    // Each break gives one space, also at the very start or end: the name ends in a space and the
    // class begins with one. Nothing is trimmed.
    QTest::newRow("past the field, CR and separators")
        << false << u"Анна\rПетрова\u2028"_s << u"\u20298А"_s << u"Анна Петрова "_s << u" 8А"_s;
}

// The name and the class take one line each, whatever the fields hold.
void TestResultWindow::nameAndClassOnOneLine()
{
    QFETCH(bool, pasted);
    QFETCH(QString, name);
    QFETCH(QString, group);
    QFETCH(QString, shownName);
    QFETCH(QString, shownGroup);

    support::Forms forms;
    QVERIFY(QTest::qWaitForWindowActive(Form1));
    const std::pair<QLineEdit *, QString> entries[] = {{Form1->Edit1, name}, {Form1->Edit2, group}};
    for (const auto &[field, text] : entries) {
        if (pasted) {
            support::click(field);
            QTRY_COMPARE(focused(), field);
            // Puts the cursor at the end and drops any selection, so the paste adds to the field
            // instead of replacing part of it.
            support::press(Qt::Key_End);
            support::paste(text);
        } else {
            // However such a text might still come in, the result holds it to one line.
            field->setValidator(nullptr);
            field->setText(text);
            // Proves that the breaks really are in the field. Had it cut them already, the row
            // would pass without testing the result window.
            QCOMPARE(field->text(), text);
        }
    }
    support::click(Form1->Button1);
    QVERIFY(QTest::qWaitForWindowActive(Form2));
    QVERIFY(support::workThrough(QString()));

    // The heading above them is one line in the same font.
    const int lineHeight = Form3->Label1->sizeHint().height();
    const std::pair<QLabel *, QString> shown[]
        = {{Form3->Label2, shownName}, {Form3->Label3, shownGroup}};
    for (const auto &[label, text] : shown) {
        // A break left in the text would raise the hint to several lines, and a taller label would
        // reach over the figures below it.
        QCOMPARE(label->sizeHint().height(), lineHeight);
        QCOMPARE(label->height(), lineHeight);
        // With wrapping on, the long line of spaces and hashes could be folded into several lines
        // even without a break in it.
        QCOMPARE(label->wordWrap(), false);
        QCOMPARE(label->text(), text);
    }
    QCOMPARE(Form3->Label15->text(), u"2"_s);
}

void TestResultWindow::closeRefused_data()
{
    QTest::addColumn<Route>("route");
    QTest::addColumn<support::Answer>("answer");
    // Empty where the box is left by Esc or by closing it, since no button is clicked then.
    QTest::addColumn<QString>("button");

    QTest::newRow("close, No") << Route::Close << support::Answer::Click << texts::no;
    QTest::newRow("close, Esc") << Route::Close << support::Answer::Escape << QString();
    QTest::newRow("close, box closed") << Route::Close << support::Answer::Dismiss << QString();
    QTest::newRow("window close, No") << Route::WindowClose << support::Answer::Click << texts::no;
    QTest::newRow("window close, Esc")
        << Route::WindowClose << support::Answer::Escape << QString();
    QTest::newRow("window close, box closed")
        << Route::WindowClose << support::Answer::Dismiss << QString();
}

void TestResultWindow::closeRefused()
{
    QFETCH(Route, route);
    QFETCH(support::Answer, answer);
    QFETCH(QString, button);

    support::Forms forms;
    QVERIFY(reachResult(u"Ann Lee"_s, u"8A"_s, u"RW"_s));
    QVERIFY(QTest::qWaitForWindowActive(Form3));
    const QStringList before = ::figures();

    // Starts as true, so that a close which never ran cannot pass for a refused one.
    // closeEndsProgram starts it as false for the same reason.
    bool closed = true;
    const support::Box box
        = support::answerBox([&] { closed = closeResult(route); }, answer, button);
    QVERIFY(support::expectConfirmation(box, texts::closeResultQuestion));
    QVERIFY(!closed);

    // Nothing is on its way out: the program goes on with the result on screen.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A deletion posted by the close would have been carried out by now and Form1 would be null,
    // as it is at the end of closeEndsProgram.
    QVERIFY(Form1);
    QVERIFY(Form3->isVisible());
    QVERIFY(!Form2->isVisible());
    QVERIFY(!Form1->isVisible());
    QCOMPARE(::figures(), before);
    QCOMPARE(Form3->Label2->text(), u"Ann Lee"_s);

    // And the question comes again at the next close.
    QVERIFY(activateAfterBox(Form3));
    QVERIFY(support::expectConfirmation(
        support::clickInBox([&] { closed = closeResult(route); }, texts::no),
        texts::closeResultQuestion));
    QVERIFY(!closed);
    QVERIFY(Form3->isVisible());
}

void TestResultWindow::closeEndsProgram_data()
{
    QTest::addColumn<Route>("route");
    QTest::addColumn<QString>("answers");

    QTest::newRow("close") << Route::Close << u"RRW"_s;
    QTest::newRow("window close") << Route::WindowClose << u"RRW"_s;
    QTest::newRow("close, finished at once") << Route::Close << QString();
}

void TestResultWindow::closeEndsProgram()
{
    QFETCH(Route, route);
    QFETCH(QString, answers);

    support::Forms forms;
    QVERIFY(reachResult(u"Ann Lee"_s, u"8A"_s, answers));
    QVERIFY(QTest::qWaitForWindowActive(Form3));

    support::Box box;
    bool closed = false;
    bool handlerRanToItsEnd = false;
    // Queued, so that the close runs while programEnds waits below. The lambda writes to locals of
    // this function, which stay alive throughout. It makes no checks itself: a failing QVERIFY
    // would leave only the lambda, not the test.
    QTimer::singleShot(0, Form3, [&] {
        box = support::clickInBox([&] { closed = closeResult(route); }, texts::yes);
        // The program ends only once the handler is done: nothing is gone yet.
        handlerRanToItsEnd = Form1 && Form3 && !Form3->isVisible();
    });
    QVERIFY(support::programEnds());

    QVERIFY(support::expectConfirmation(box, texts::closeResultQuestion));
    QVERIFY(closed);
    QVERIFY(handlerRanToItsEnd);
    QVERIFY(!Form1);
    QVERIFY(!Form2);
    QVERIFY(!Form3);
    QVERIFY(!Form4);
    // The four pointers are null by now, so QApplication is asked for what is left. Hidden
    // top-level widgets may remain; one still on screen is a failure.
    const QWidgetList left = QApplication::topLevelWidgets();
    for (const QWidget *widget : left)
        QVERIFY2(!widget->isVisible(), widget->metaObject()->className());
}

int main(int argc, char *argv[])
{
    return support::run<TestResultWindow>(argc, argv);
}

#include "tst_resultwindow.moc"
