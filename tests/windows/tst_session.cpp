#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "quiz.h"
#include "support.h"
#include "texts.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using namespace Qt::StringLiterals;

// A log-off asks the open windows as a close would; whatever the answers,
// no result is lost and nothing is counted twice.
class TestSession : public QObject
{
    Q_OBJECT

private slots:
    void startWindowLetsGo();
    void quizAsks_data();
    void quizAsks();
    void boxAlreadyUp();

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

    QTest::newRow("finish no") << texts::no << QString() << false;
    QTest::newRow("finish yes, keep the result") << texts::yes << texts::no << false;
    QTest::newRow("finish yes, close the result") << texts::yes << texts::yes << true;
}

void TestSession::quizAsks()
{
    QFETCH(QString, finish);
    QFETCH(QString, closeResult);
    QFETCH(bool, allowed);

    support::Forms forms;
    QVERIFY(support::startQuiz());
    support::typeText(QString::number(quiz::b));
    support::click(Form2->Button1);
    QCOMPARE(quiz::ball, 1);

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

int main(int argc, char *argv[])
{
    return support::run<TestSession>(argc, argv);
}
#include "tst_session.moc"
