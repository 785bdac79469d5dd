#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "Unit4.h"
#include "quiz.h"
#include "support.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

using namespace Qt::StringLiterals;
using support::shownAnswer;
using support::typeText;

// Input aimed at a window that is gone: a press on a control of a window no
// longer shown.
namespace {

// What a press could change: the quiz, the windows on screen, the answer.
struct State
{
    qint32 k = 0;
    qint32 ball = 0;
    qint32 b = 0;
    QList<bool> shown; // Form1 to Form4
    QWidget *active = nullptr;
    QString field;
    QString counter;
    QString correct; // the result window's count of right answers

    bool operator==(const State &) const = default;
};

char *toString(const State &s)
{
    QStringList shown;
    for (bool visible : s.shown)
        shown.append(visible ? u"shown"_s : u"hidden"_s);
    const QString active
        = s.active ? QString::fromLatin1(s.active->metaObject()->className()) : u"none"_s;
    const QString counts = u"k %1, ball %2, b %3"_s.arg(s.k).arg(s.ball).arg(s.b);
    return QTest::toString(u"%1, forms %2, active %3, field '%4', counter '%5', correct '%6'"_s.arg(
        counts, shown.join(u' '), active, s.field, s.counter, s.correct));
}

State state()
{
    return {quiz::k, quiz::ball, quiz::b,
        {Form1->isVisible(), Form2->isVisible(), Form3->isVisible(), Form4->isVisible()},
        QApplication::activeWindow(), Form2->Edit1->text(), Form2->Label7->text(),
        Form3->Label12->text()};
}

QAbstractButton *button(const QString &name)
{
    if (name == u"Начать работу")
        return Form1->Button1;
    if (name == u"Ответить")
        return Form2->Button1;
    if (name == u"Дальше")
        return Form2->Button2;
    if (name == u"Завершить")
        return Form2->Button3;
    return nullptr;
}

} // namespace

class TestStrayInput : public QObject
{
    Q_OBJECT

private slots:
    void hiddenControls_data();
    void hiddenControls();
};

void TestStrayInput::hiddenControls_data()
{
    QTest::addColumn<bool>("result"); // the result is up; else the quiz, with About in front
    QTest::addColumn<QString>("control");

    QTest::newRow("Начать работу during the quiz") << false << u"Начать работу"_s;
    QTest::newRow("Начать работу after the result") << true << u"Начать работу"_s;
    QTest::newRow("Ответить after the result") << true << u"Ответить"_s;
    QTest::newRow("Дальше after the result") << true << u"Дальше"_s;
    QTest::newRow("Завершить after the result") << true << u"Завершить"_s;
}

void TestStrayInput::hiddenControls()
{
    QFETCH(bool, result);
    QFETCH(QString, control);

    support::Forms forms;
    // The About window, opened first, stays open through the work.
    support::chooseInMenu(Form1->N2);
    QVERIFY(Form4->isVisible());
    Form1->activateWindow();
    support::startQuiz();
    if (QTest::currentTestFailed())
        return;
    typeText(QString::number(shownAnswer()));
    QVERIFY(!support::clickInBox([] { support::click(Form2->Button1); }, u"OK"_s).shown);
    support::click(Form2->Button2);
    QCOMPARE(quiz::k, 2);
    // The right answer to the second question waits in the field, unsent.
    typeText(QString::number(shownAnswer()));
    QVERIFY(Form2->Button1->isVisible());

    if (result) {
        QVERIFY(support::clickInBox([] { support::click(Form2->Button3); }, u"&Yes"_s).shown);
        QVERIFY(QTest::qWaitForWindowActive(Form3));
        QCOMPARE(Form3->Label12->text(), u"1"_s);
    } else {
        Form4->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), Form4);
    }
    QAbstractButton *target = button(control);
    QVERIFY(target);
    QVERIFY(!target->window()->isVisible());
    const State before = state();

    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(target);
    QVERIFY(accessible);
    QAccessibleActionInterface *actions = accessible->actionInterface();
    QVERIFY(actions);
    QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    QSignalSpy clicked(target, &QAbstractButton::clicked);
    const support::Box box = support::answerBox(
        [&] {
            actions->doAction(QAccessibleActionInterface::pressAction());
            QTRY_COMPARE(clicked.size(), 1);
            // What the press set in motion, an activation for one, has come through.
            QCoreApplication::processEvents();
        },
        support::Answer::Escape);
    if (QTest::currentTestFailed())
        return;

    QVERIFY(!box.shown);
    QCOMPARE(state(), before);
}

int main(int argc, char *argv[])
{
    return support::run<TestStrayInput>(argc, argv);
}
#include "tst_strayinput.moc"
