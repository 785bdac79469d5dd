/*
 * Takes the windows through a refused start and through one whole run, from the start form to the
 * quiz and on to the result, whose confirmed close ends the event loop.
 */
#include "Unit1.h"
#include "Unit2.h"
#include "support.h"

#include "Unit3.h"
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

class TestSmoke : public QObject
{
    Q_OBJECT
private slots:
    void refuses();
    void endsAfterResult();
};

void TestSmoke::endsAfterResult()
{
    support::Forms forms;
    QTest::keyClicks(Form1->Edit1, u"Ann"_qs);
    QTest::keyClick(Form1->Edit1, Qt::Key_Tab);
    QTest::keyClicks(Form1->Edit2, u"8A"_qs);
    support::click(Form1->Button1);
    QVERIFY(Form2->isVisible());
    QVERIFY(!Form1->isVisible());
    QVERIFY(support::clickInBox([] { support::click(Form2->Button3); }, u"&Yes"_qs).shown);
    QVERIFY(Form3->isVisible());
    // Queued before exec() because that call blocks: the zero timer fires once the loop is
    // running, and the confirmed close then lets exec() return.
    QTimer::singleShot(0, [] { support::clickInBox([] { Form3->close(); }, u"&Yes"_qs); });
    QCOMPARE(QCoreApplication::exec(), 0);
    QVERIFY(!Form1);
    QVERIFY(!Form3);
}

void TestSmoke::refuses()
{
    support::Forms forms;
    // Nothing has been typed yet, so the press must bring up the message, not the quiz.
    const support::Box box = support::clickInBox([] { support::click(Form1->Button1); }, u"OK"_qs);
    QVERIFY(box.shown);
    QCOMPARE(box.text, u"Некорректные данные"_qs);
    QCOMPARE(box.caption, u"tst_smoke"_qs);
    QVERIFY(Form1->isVisible());
    QVERIFY(!Form2->isVisible());
}

int main(int argc, char *argv[])
{
    return support::run<TestSmoke>(argc, argv);
}
#include "tst_smoke.moc"
