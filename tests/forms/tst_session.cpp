#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "Unit4.h"
#include "platform/form.h"
#include "quiz.h"
#include "support.h"
#include "texts.h"
#include "walk.h"

#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(support::Answer)

// A log-off asks the open windows as a close would; whatever the answers,
// no result is lost and nothing is counted twice.
class TestSession : public QObject
{
    Q_OBJECT

private slots:
    void startWindowLetsGo();
    void quizAsks_data();
    void quizAsks();
    void askedOverTheFormLeft();
    void boxAlreadyUp();
    void requestUnderBox_data();
    void requestUnderBox();
    void closeFromOutside_data();
    void closeFromOutside();

private:
    static platform::Application *application()
    {
        return static_cast<platform::Application *>(QCoreApplication::instance());
    }
};

void TestSession::startWindowLetsGo()
{
    support::Forms forms;
    bool allowed = false;
    const support::Box box = support::answerBox([&] { allowed = application()->mayEndSession(); });
    QVERIFY(!box.shown);
    QVERIFY(allowed);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(Form1);
    QVERIFY(Form1->isVisible());
}

void TestSession::quizAsks_data()
{
    QTest::addColumn<QString>("finish");
    QTest::addColumn<QString>("closeResult");
    QTest::addColumn<bool>("allowed");
    QTest::addColumn<bool>("inFront");

    // A log-off usually comes from the desktop, with another program in front.
    for (bool inFront : {true, false}) {
        const char *where = inFront ? "in front" : "behind";
        QTest::addRow("%s, finish no", where) << texts::no << QString() << false << inFront;
        QTest::addRow("%s, finish yes, keep the result", where)
            << texts::yes << texts::no << false << inFront;
        QTest::addRow("%s, finish yes, close the result", where)
            << texts::yes << texts::yes << true << inFront;
    }
}

void TestSession::quizAsks()
{
    QFETCH(QString, finish);
    QFETCH(QString, closeResult);
    QFETCH(bool, allowed);
    QFETCH(bool, inFront);

    support::Forms forms;
    QVERIFY(support::startQuiz());
    support::typeText(QString::number(quiz::b));
    support::click(Form2->Button1);
    QCOMPARE(quiz::ball, 1);
    support::OtherProgram other;
    if (!inFront)
        QVERIFY(other.comeInFront());

    // The finish question, then, once the result is up, the result's own.
    QList<support::Reply> replies{{support::Answer::Click, finish}};
    if (!closeResult.isEmpty())
        replies.append({support::Answer::Click, closeResult});
    bool result = !allowed;
    const QList<support::Box> asked
        = support::answerBoxes([&] { result = application()->mayEndSession(); }, replies);

    QCOMPARE(result, allowed);
    QCOMPARE(asked.size(), replies.size());
    QVERIFY(support::expectConfirmation(asked.first(), texts::finishQuestion));
    // Each question stands over the window it is about.
    QCOMPARE(asked.first().owner, Form2);
    if (asked.size() > 1)
        QCOMPARE(asked.last().owner, Form3);
    QCOMPARE(quiz::ball, 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (finish == texts::no) {
        QVERIFY(Form2->isVisible());
        QVERIFY(!Form3->isVisible());
    } else if (!allowed) {
        QVERIFY(support::expectConfirmation(asked.last(), texts::closeResultQuestion));
        QVERIFY(Form3->isVisible());
        // The work is over: no more answers beside the result.
        QVERIFY(!Form2->isVisible());
        QCOMPARE(Form3->Label12->text(), u"1"_s);
    } else {
        QVERIFY(!Form1);
    }
}

// The About window, open beside the work, was the active form until another
// program came in front, and then closed: the log-off's question stands over
// the question window, the form on screen that was active before it.
void TestSession::askedOverTheFormLeft()
{
    support::Forms forms;
    QVERIFY(support::startQuiz());
    // As if opened before the work began, and brought forward.
    platform::showForm(Form4);
    QTRY_COMPARE(QApplication::activeWindow(), Form4);
    support::OtherProgram other;
    QVERIFY(other.comeInFront());
    Form4->close();

    const support::Box box
        = support::answerBox([&] { application()->mayEndSession(); }, support::Answer::Escape);
    QVERIFY(support::expectConfirmation(box, texts::finishQuestion));
    QCOMPARE(box.owner, Form2);
}

// A log-off or a close that comes while a box is up gets no box of its own
// and changes nothing; the box on screen still decides.
void TestSession::boxAlreadyUp()
{
    support::Forms forms;
    QVERIFY(support::startQuiz());
    support::typeText(QString::number(quiz::b));
    support::click(Form2->Button1);
    const qint32 k = quiz::k;

    bool sessionAllowed = true;
    bool closed = true;
    const support::Box box = support::answerBox(
        [&] {
            QTimer::singleShot(0, [&] {
                sessionAllowed = application()->mayEndSession();
                closed = Form2->close();
            });
            support::click(Form2->Button3);
        },
        support::Answer::Click, texts::no);

    QVERIFY(support::expectConfirmation(box, texts::finishQuestion));
    QVERIFY(!sessionAllowed);
    QVERIFY(!closed);
    QVERIFY(Form2->isVisible());
    QVERIFY(!Form3->isVisible());
    QCOMPARE(quiz::ball, 1);
    QCOMPARE(quiz::k, k);
    QCOMPARE(Form2->Button1->text(), texts::acceptedButton);
}

// A close request or a log-off query while a box is up: it asks nothing and
// changes nothing; the box on screen alone decides, and counts once. The
// walk's model judges every step of it.
void TestSession::requestUnderBox_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("logOff");
    QTest::addColumn<bool>("yes");

    for (const QString &box :
        {u"finish"_s, u"empty answer"_s, u"not a number"_s, u"close"_s, u"result close"_s}) {
        const bool question = box == u"finish"_s || box == u"close"_s || box == u"result close"_s;
        for (bool logOff : {false, true}) {
            for (bool yes : {false, true}) {
                if (!question && yes)
                    continue;
                QTest::addRow("%s box, %s under it, %s", qPrintable(box),
                    logOff ? "log-off" : "close", question ? (yes ? "Yes" : "No") : "OK")
                    << box << logOff << yes;
            }
        }
    }
}

void TestSession::requestUnderBox()
{
    QFETCH(QString, box);
    QFETCH(bool, logOff);
    QFETCH(bool, yes);

    using Phase = walk::Model::Phase;
    using Reply = walk::Student::Reply;
    support::Forms forms;
    walk::Walk walk(1);
    walk.beginRun(0);
    walk.fillAndStart(u"Ann"_s, u"8A"_s);
    walk.endStep();
    QVERIFY2(!walk.failed(), qPrintable(walk.report()));
    QCOMPARE(walk.phase(), Phase::Quiz);
    // One right answer, so that a count lost or doubled shows.
    walk.answer(QString::number(quiz::b));
    walk.click(Form2->Button2);
    walk.endStep();
    QVERIFY2(!walk.failed(), qPrintable(walk.report()));
    QCOMPARE(quiz::ball, 1);
    QCOMPARE(walk.question(), 2);

    const bool onResult = box == u"result close"_s;
    if (onResult) {
        walk.script() = {{{}, false, Reply::ClickYes}};
        walk.click(Form2->Button3);
        walk.endStep();
        QVERIFY2(!walk.failed(), qPrintable(walk.report()));
        QCOMPARE(walk.phase(), Phase::Result);
    }
    const walk::Student::Plan request{logOff ? nullptr
            : onResult                       ? static_cast<QWidget *>(Form3)
                                             : Form2,
        logOff, {}};
    const walk::Student::Plan answer{{}, false, yes ? Reply::ClickYes : Reply::ClickNo};
    walk.script() = {request, answer};
    const int mark = walk.boxCount();
    QString expected = texts::finishQuestion;
    if (box == u"finish"_s) {
        walk.click(Form2->Button3);
    } else if (box == u"close"_s) {
        walk.closeRequest(Form2);
    } else if (onResult) {
        expected = texts::closeResultQuestion;
        walk.closeRequest(Form3);
    } else {
        const QString text = box == u"empty answer"_s ? QString() : u"abc"_s;
        expected = text.isEmpty() ? texts::enterAnswer : texts::notAnInteger(text);
        walk.click(Form2->Edit1);
        support::paste(text, Form2);
        walk.click(Form2->Button1);
    }
    walk.endStep();
    QVERIFY2(!walk.failed(), qPrintable(walk.report()));
    QCOMPARE(walk.boxTexts(mark), QStringList{expected});
    QVERIFY(walk.script().empty());
    QCOMPARE(quiz::ball, 1);
    if (onResult) {
        QCOMPARE(walk.phase(), yes ? Phase::Ended : Phase::Result);
        QCOMPARE(Form1 == nullptr, yes);
    } else if (yes) {
        QCOMPARE(walk.phase(), Phase::Result);
        QCOMPARE(walk.resultShows(), 1);
        QCOMPARE(walk.ballAtResult(), 1);
        QCOMPARE(Form3->Label12->text(), u"1"_s);
        QVERIFY(!Form2->isVisible());
    } else {
        QCOMPARE(walk.phase(), Phase::Quiz);
        QCOMPARE(walk.resultShows(), 0);
        QCOMPARE(walk.question(), 2);
        QCOMPARE(Form2->Label7->text(), u"2"_s);
    }
}

// A close sent from outside to a window, hidden or not: to the hidden start
// window it is the close of the window on screen, with its question, and
// only a Yes lets the work or the result go; a hidden question window takes
// none. The start window shown closes at once, as its title bar closes it.
void TestSession::closeFromOutside_data()
{
    QTest::addColumn<QString>("phase");  // before, work or result
    QTest::addColumn<QString>("target"); // start or question
    QTest::addColumn<support::Answer>("answer");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("question"); // the box expected, if any
    QTest::addColumn<QString>("outcome");  // ended, work or result

    using support::Answer;
    QTest::newRow("before the work, start window")
        << u"before"_s << u"start"_s << Answer::Click << QString() << QString() << u"ended"_s;
    QTest::newRow("work, hidden start window, No")
        << u"work"_s << u"start"_s << Answer::Click << texts::no << texts::finishQuestion
        << u"work"_s;
    QTest::newRow("work, hidden start window, Esc")
        << u"work"_s << u"start"_s << Answer::Escape << QString() << texts::finishQuestion
        << u"work"_s;
    QTest::newRow("work, hidden start window, Yes")
        << u"work"_s << u"start"_s << Answer::Click << texts::yes << texts::finishQuestion
        << u"result"_s;
    QTest::newRow("result, hidden start window, No")
        << u"result"_s << u"start"_s << Answer::Click << texts::no << texts::closeResultQuestion
        << u"result"_s;
    QTest::newRow("result, hidden start window, Yes")
        << u"result"_s << u"start"_s << Answer::Click << texts::yes << texts::closeResultQuestion
        << u"ended"_s;
    QTest::newRow("result, hidden question window")
        << u"result"_s << u"question"_s << Answer::Click << QString() << QString() << u"result"_s;
}

void TestSession::closeFromOutside()
{
    QFETCH(QString, phase);
    QFETCH(QString, target);
    QFETCH(support::Answer, answer);
    QFETCH(QString, button);
    QFETCH(QString, question);
    QFETCH(QString, outcome);

    support::Forms forms;
    if (phase != u"before"_s) {
        QVERIFY(support::startQuiz());
        support::typeText(QString::number(quiz::b));
        support::click(Form2->Button1);
        QCOMPARE(quiz::ball, 1);
    }
    if (phase == u"result"_s)
        QCOMPARE(support::clickInBox([] { support::click(Form2->Button3); }, texts::yes).clicked,
            texts::yes);
    const qint32 k = quiz::k;

    QWidget *window = target == u"start"_s ? static_cast<QWidget *>(Form1) : Form2;
    const QList<support::Box> asked
        = support::answerBoxes([window] { support::closeFromOutside(window); },
            question.isEmpty() ? QList<support::Reply>{} : QList<support::Reply>{{answer, button}});
    QCOMPARE(asked.size(), question.isEmpty() ? 0 : 1);
    if (!question.isEmpty()) {
        QVERIFY(support::expectConfirmation(asked.first(), question));
        QCOMPARE(asked.first().owner, phase == u"work"_s ? static_cast<QWidget *>(Form2) : Form3);
    }

    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (outcome == u"ended"_s) {
        QVERIFY(!Form1);
        return;
    }
    QVERIFY(Form1);
    QVERIFY(!Form1->isVisible());
    QCOMPARE(quiz::ball, 1);
    QCOMPARE(quiz::k, k);
    QCOMPARE(Form2->isVisible(), outcome == u"work"_s);
    QCOMPARE(Form3->isVisible(), outcome == u"result"_s);
    if (outcome == u"result"_s)
        QCOMPARE(Form3->Label12->text(), u"1"_s);
}

int main(int argc, char *argv[])
{
    return support::run<TestSession>(argc, argv);
}
#include "tst_session.moc"
