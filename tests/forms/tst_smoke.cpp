/*
 * Takes the forms through the two basic outcomes: unfilled fields bring a message and keep the
 * start window, while a finished quiz leads to the result and, once its close is confirmed, to the
 * end of the program.
 */
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "support.h"
#include "texts.h"

#include <QPushButton>
#include <QTimer>

using namespace Qt::StringLiterals;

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
    QVERIFY(support::startQuiz(u"Ann"_s, u"8A"_s));
    QVERIFY(!Form1->isVisible());
    QVERIFY(support::clickInBox([] { support::click(Form2->Button3); }, texts::yes).shown);
    QVERIFY(Form3->isVisible());
    // Queued first, so that the close runs while programEnds is waiting.
    QTimer::singleShot(0, [] { support::clickInBox([] { Form3->close(); }, texts::yes); });
    QVERIFY(support::programEnds());
    QVERIFY(!Form1);
    QVERIFY(!Form3);
}

void TestSmoke::refuses()
{
    support::Forms forms;
    const support::Box box = support::clickInBox([] { support::click(Form1->Button1); }, texts::ok);
    QVERIFY(support::expectMessage(box, texts::invalidData));
    QVERIFY(Form1->isVisible());
    QVERIFY(!Form2->isVisible());
}

int main(int argc, char *argv[])
{
    return support::run<TestSmoke>(argc, argv);
}
#include "tst_smoke.moc"
