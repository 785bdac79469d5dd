#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "quiz.h"
#include "support.h"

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

    QTest::newRow("finish no") << u"&No"_s << QString() << false;
    QTest::newRow("finish yes, keep the result") << u"&Yes"_s << u"&No"_s << false;
    QTest::newRow("finish yes, close the result") << u"&Yes"_s << u"&Yes"_s << true;
}

void TestSession::quizAsks()
{
    QFETCH(QString, finish);
    QFETCH(QString, closeResult);
    QFETCH(bool, allowed);

    support::Forms forms;
    support::startQuiz();
    support::typeText(QString::number(quiz::b));
    support::click(Form2->Button1);
    QCOMPARE(quiz::ball, 1);

    // The finish question, then, once the result is up, the result's own.
    QStringList asked;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || box->property("answered").toBool())
            return;
        box->setProperty("answered", true);
        asked.append(box->text());
        const QString answer = asked.size() == 1 ? finish : closeResult;
        for (QAbstractButton *button : box->buttons()) {
            if (button->text() == answer)
                QTest::mouseClick(button, Qt::LeftButton);
        }
    });
    poll.start(5);
    const bool result = application()->mayEndSession();
    poll.stop();

    QCOMPARE(result, allowed);
    QCOMPARE(asked.first(), u"Вы уверены, что хотите завершить работу?"_s);
    QCOMPARE(asked.size(), closeResult.isEmpty() ? 1 : 2);
    QCOMPARE(quiz::ball, 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (finish == u"&No"_s) {
        QVERIFY(Form2->isVisible());
        QVERIFY(!Form3->isVisible());
    } else if (!allowed) {
        QCOMPARE(asked.last(), u"Вы уверены, что хотите закрыть результат?"_s);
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
    support::startQuiz();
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
        support::Answer::Click, u"&No"_s);

    QVERIFY(box.shown);
    QVERIFY(!sessionAllowed);
    QVERIFY(!closed);
    QVERIFY(Form2->isVisible());
    QVERIFY(!Form3->isVisible());
    QCOMPARE(quiz::ball, 1);
    QCOMPARE(quiz::k, k);
    QCOMPARE(Form2->Button1->text(), u"Ответ принят"_s);
}

int main(int argc, char *argv[])
{
    return support::run<TestSession>(argc, argv);
}
#include "tst_session.moc"
