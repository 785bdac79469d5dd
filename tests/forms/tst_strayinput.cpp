#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "Unit4.h"
#include "quiz.h"
#include "support.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleEditableTextInterface>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyleHints>
#include <QWindow>

using namespace Qt::StringLiterals;
using support::press;
using support::shownAnswer;
using support::typeText;

// Input aimed at a window that is gone: the second click of the double click
// that replaced it, a press on a control of a window no longer shown.
namespace {

const QString finishQuestion = u"Вы уверены, что хотите завершить работу?"_s;

// The platform's double-click interval during these tests, in milliseconds.
constexpr int interval = 400;

// A press or release at a point of the screen as the window system delivers
// it: to the window under the pointer, stamped by the mouse's clock.
void mouseAt(
    QEvent::Type type, QPoint global, int timestamp, Qt::MouseButton button = Qt::LeftButton)
{
    QWindow *window = QGuiApplication::topLevelAt(global);
    QVERIFY(window);
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? button : Qt::NoButton;
    qt_handleMouseEvent(window, window->mapFromGlobal(global), global, held, button, type,
        Qt::NoModifier, timestamp);
    QCoreApplication::processEvents();
}

// A valid name and class in the start window, typed; nothing pressed yet.
void enterNameAndClass()
{
    QVERIFY(QTest::qWaitForWindowActive(Form1));
    QTRY_COMPARE(QApplication::focusWidget(), Form1->Edit1);
    typeText(u"Ann Lee"_s);
    press(Qt::Key_Tab, u"\t"_s);
    typeText(u"8A"_s);
}

// Counts the double clicks the platform makes of the clicks, before the
// program sees them.
class DoubleClicks : public QObject
{
public:
    DoubleClicks() { qApp->installEventFilter(this); }
    ~DoubleClicks() override { qApp->removeEventFilter(this); }

    int count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonDblClick && watched->isWindowType())
            ++count;
        return false;
    }
};

// Where the work stands when a control not shown is pressed.
enum class Scene {
    NewQuestion,  // the second question, nothing typed in it yet
    AboutInFront, // its right answer typed, unsent, the About window in front
    Result,       // the work finished after that, the result window up
};

// What a press could change: the quiz, the windows on screen, the answer.
struct State
{
    qint32 k = 0;
    qint32 ball = 0;
    qint32 b = 0;
    QList<bool> shown;   // Form1 to Form4
    QList<bool> buttons; // the question window's Ответить and Дальше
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
    QStringList buttons;
    for (bool visible : s.buttons)
        buttons.append(visible ? u"shown"_s : u"hidden"_s);
    const QString active
        = s.active ? QString::fromLatin1(s.active->metaObject()->className()) : u"none"_s;
    const QString counts = u"k %1, ball %2, b %3"_s.arg(s.k).arg(s.ball).arg(s.b);
    return QTest::toString(
        u"%1, forms %2, buttons %3, active %4, field '%5', counter '%6', correct '%7'"_s.arg(
            counts, shown.join(u' '), buttons.join(u' '), active, s.field, s.counter, s.correct));
}

State state()
{
    return {quiz::k, quiz::ball, quiz::b,
        {Form1->isVisible(), Form2->isVisible(), Form3->isVisible(), Form4->isVisible()},
        {Form2->Button1->isVisible(), Form2->Button2->isVisible()}, QApplication::activeWindow(),
        Form2->Edit1->text(), Form2->Label7->text(), Form3->Label12->text()};
}

// What a screen reader does to a field.
enum class Reader { SetValue, Insert, Delete, Replace };

// The start window's menu item of that name, as a screen reader finds it
// below the menu bar.
QAccessibleInterface *menuItem(const QString &name)
{
    QList<QAccessibleInterface *> next{QAccessible::queryAccessibleInterface(Form1->MainMenu1)};
    while (!next.isEmpty()) {
        QAccessibleInterface *node = next.takeFirst();
        if (node->role() == QAccessible::MenuItem && node->text(QAccessible::Name) == name)
            return node;
        for (int i = 0; i < node->childCount(); ++i)
            next.append(node->child(i));
    }
    return nullptr;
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

Q_DECLARE_METATYPE(Scene)
Q_DECLARE_METATYPE(Reader)

class TestStrayInput : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void secondClickOnNewWindow_data();
    void secondClickOnNewWindow();
    void restOfTheClick_data();
    void restOfTheClick();
    void hiddenControls_data();
    void hiddenControls();
    void hiddenFields_data();
    void hiddenFields();
    void hiddenMenu_data();
    void hiddenMenu();
};

void TestStrayInput::initTestCase()
{
    QGuiApplication::styleHints()->setMouseDoubleClickInterval(interval);
}

void TestStrayInput::secondClickOnNewWindow_data()
{
    QTest::addColumn<bool>("byKey"); // Space opens the question window, not a first click
    QTest::addColumn<int>("after");  // from the first release to the second press, in ms
    QTest::addColumn<bool>("doubleClick");
    QTest::addColumn<bool>("pressed");

    QTest::newRow("double click") << false << 80 << true << false;
    QTest::newRow("second click late in the interval") << false << interval - 1 << false << false;
    QTest::newRow("second click after the interval") << false << interval << false << true;
    // No click of a double click can follow a key.
    QTest::newRow("opened by Space, a click at once") << true << 80 << false << true;
}

void TestStrayInput::secondClickOnNewWindow()
{
    QFETCH(bool, byKey);
    QFETCH(int, after);
    QFETCH(bool, doubleClick);
    QFETCH(bool, pressed);

    support::Forms forms;
    enterNameAndClass();

    // The question window opens where the start window is, "Завершить" under
    // a part of "Начать работу"; the clicks land on that part.
    Form2->move(Form1->pos());
    const QRect start(Form1->Button1->mapToGlobal(QPoint()), Form1->Button1->size());
    const QRect finish(Form1->geometry().topLeft() + Form2->Button3->pos(), Form2->Button3->size());
    const QPoint at = (start & finish).center();
    QVERIFY(!(start & finish).isEmpty());

    DoubleClicks doubleClicks;
    const int t = QTest::lastMouseTimestamp + QTest::mouseDoubleClickInterval;
    const int second = t + 60 + after;
    const support::Box box = support::answerBox(
        [&] {
            if (byKey) {
                // A click just before, into the class field.
                const QPoint field = Form1->Edit2->mapToGlobal(Form1->Edit2->rect().center());
                mouseAt(QEvent::MouseButtonPress, field, t);
                mouseAt(QEvent::MouseButtonRelease, field, t + 60);
                QCOMPARE(Form1->Edit2->text(), u"8A"_s);
                press(Qt::Key_Tab, u"\t"_s);
                QTRY_COMPARE(QApplication::focusWidget(), Form1->Button1);
                press(Qt::Key_Space, u" "_s);
            } else {
                mouseAt(QEvent::MouseButtonPress, at, t);
                mouseAt(QEvent::MouseButtonRelease, at, t + 60);
            }
            QVERIFY(Form2->isVisible());
            QCOMPARE(QApplication::widgetAt(at), Form2->Button3);
            mouseAt(QEvent::MouseButtonPress, at, second);
            mouseAt(QEvent::MouseButtonRelease, at, second + 60);
        },
        support::Answer::Click, u"&No"_s);
    QTest::lastMouseTimestamp = second + 60 + QTest::mouseDoubleClickInterval;
    if (QTest::currentTestFailed())
        return;

    QCOMPARE(doubleClicks.count, doubleClick ? 1 : 0);
    QCOMPARE(box.shown, pressed);
    if (pressed) {
        QCOMPARE(box.text, finishQuestion);
        QCOMPARE(box.defaultButton, u"&Yes"_s);
    }
    QVERIFY(Form2->isVisible());
    QVERIFY(!Form1->isVisible());
    QVERIFY(!Form3->isVisible());
    QVERIFY(!Form2->Button3->isDown());
    QCOMPARE(quiz::k, 1);
    QCOMPARE(Form2->Label7->text(), u"1"_s);
    QCOMPARE(quiz::ball, 0);

    // Once the interval is over, a click on the new window presses as always.
    support::activateAfterBox(Form2);
    const support::Box later = support::answerBox(
        [&] {
            QTest::mouseClick(
                Form2->windowHandle(), Qt::LeftButton, Qt::NoModifier, Form2->mapFromGlobal(at));
        },
        support::Answer::Click, u"&No"_s);
    QVERIFY(later.shown);
    QCOMPARE(later.text, finishQuestion);
    QCOMPARE(later.defaultButton, u"&Yes"_s);
    QVERIFY(Form2->isVisible());
    QVERIFY(!Form3->isVisible());
    QCOMPARE(quiz::k, 1);
}

void TestStrayInput::restOfTheClick_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<int>("held"); // from the second press to its release, in ms

    QTest::newRow("left, held past the interval") << Qt::LeftButton << interval + 100;
    QTest::newRow("right") << Qt::RightButton << 60;
}

// The second click lands on the answer field, which reports a click on its
// release and opens its menu on a right click.
void TestStrayInput::restOfTheClick()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(int, held);

    support::Forms forms;
    enterNameAndClass();
    const QPoint at = Form1->Button1->mapToGlobal(Form1->Button1->rect().center());
    Form2->move(Form1->pos() + Form1->mapFromGlobal(at) - Form2->Edit1->geometry().center());

    const int t = QTest::lastMouseTimestamp + QTest::mouseDoubleClickInterval;
    mouseAt(QEvent::MouseButtonPress, at, t);
    mouseAt(QEvent::MouseButtonRelease, at, t + 60);
    QVERIFY(Form2->isVisible());
    QCOMPARE(QApplication::widgetAt(at), Form2->Edit1);
    mouseAt(QEvent::MouseButtonPress, at, t + 140, button);
    mouseAt(QEvent::MouseButtonRelease, at, t + 140 + held, button);
    QTest::lastMouseTimestamp = t + 140 + held + QTest::mouseDoubleClickInterval;

    QCOMPARE(QApplication::activePopupWidget(), nullptr);
    QVERIFY(!Form2->Button1->isVisible());
    QCOMPARE(quiz::k, 1);

    // The field answers the next click as always.
    QTest::mouseClick(
        Form2->windowHandle(), Qt::LeftButton, Qt::NoModifier, Form2->mapFromGlobal(at));
    QVERIFY(Form2->Button1->isVisible());
}

void TestStrayInput::hiddenControls_data()
{
    QTest::addColumn<Scene>("scene");
    QTest::addColumn<QString>("control");

    QTest::newRow("Начать работу during the quiz") << Scene::AboutInFront << u"Начать работу"_s;
    QTest::newRow("Начать работу after the result") << Scene::Result << u"Начать работу"_s;
    QTest::newRow("Ответить after the result") << Scene::Result << u"Ответить"_s;
    QTest::newRow("Дальше after the result") << Scene::Result << u"Дальше"_s;
    QTest::newRow("Завершить after the result") << Scene::Result << u"Завершить"_s;
    // A control hidden on the window that is shown.
    QTest::newRow("Дальше in a new question") << Scene::NewQuestion << u"Дальше"_s;
    QTest::newRow("Ответить in a new question") << Scene::NewQuestion << u"Ответить"_s;
    QTest::newRow("Дальше, an answer typed") << Scene::AboutInFront << u"Дальше"_s;
}

void TestStrayInput::hiddenControls()
{
    QFETCH(Scene, scene);
    QFETCH(QString, control);

    support::Forms forms;
    // The About window, opened first, stays open through the work.
    support::chooseInMenu(Form1->N2);
    QVERIFY(Form4->isVisible());
    Form1->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Form1));
    QVERIFY(support::startQuiz());
    typeText(QString::number(shownAnswer()));
    QVERIFY(!support::clickInBox([] { support::click(Form2->Button1); }, u"OK"_s).shown);
    support::click(Form2->Button2);
    QCOMPARE(quiz::k, 2);
    if (scene != Scene::NewQuestion) {
        // The right answer to the second question waits in the field, unsent.
        typeText(QString::number(shownAnswer()));
        QVERIFY(Form2->Button1->isVisible());
    }

    switch (scene) {
    case Scene::NewQuestion:
        QCOMPARE(QApplication::activeWindow(), Form2);
        QVERIFY(Form2->Edit1->text().isEmpty());
        break;
    case Scene::AboutInFront:
        Form4->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), Form4);
        break;
    case Scene::Result:
        QVERIFY(support::clickInBox([] { support::click(Form2->Button3); }, u"&Yes"_s).shown);
        // Under Wine the box hands the activation back to the question window,
        // hidden by then, before the result window takes it, and Qt's wait for
        // the result window's activation may end in between.
        QTRY_COMPARE(QApplication::activeWindow(), Form3);
        QCOMPARE(Form3->Label12->text(), u"1"_s);
        break;
    }
    QAbstractButton *target = button(control);
    QVERIFY(target);
    QVERIFY(!target->isVisible());
    QVERIFY(target->isEnabled());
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

void TestStrayInput::hiddenFields_data()
{
    QTest::addColumn<Reader>("reader");
    QTest::addColumn<bool>("shownAgain");
    QTest::addColumn<QString>("name"); // the name field's text after

    const struct
    {
        const char *name;
        Reader reader;
        QString edited;
    } edits[] = {{"set the value", Reader::SetValue, u"Подделка"_s},
        {"insert", Reader::Insert, u"ПодделкаAnn Lee"_s}, {"delete", Reader::Delete, u"Lee"_s},
        {"replace", Reader::Replace, u"Подделка Lee"_s}};
    for (const auto &e : edits) {
        QTest::addRow("%s, hidden", e.name) << e.reader << false << u"Ann Lee"_s;
        QTest::addRow("%s, shown again", e.name) << e.reader << true << e.edited;
    }
}

// The start window's fields keep the name and class for the result window
// through the work, with the window hidden; a screen reader still finds them.
void TestStrayInput::hiddenFields()
{
    QFETCH(Reader, reader);
    QFETCH(bool, shownAgain);
    QFETCH(QString, name);

    support::Forms forms;
    QVERIFY(support::startQuiz(u"Ann Lee"_s));
    QVERIFY(!Form1->isVisible());
    if (shownAgain) {
        Form1->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form1));
    }
    QAccessibleInterface *field = QAccessible::queryAccessibleInterface(Form1->Edit1);
    QVERIFY(field);
    QAccessibleEditableTextInterface *editable = field->editableTextInterface();
    QVERIFY(editable);

    const QString forged = u"Подделка"_s;
    switch (reader) {
    case Reader::SetValue:
        field->setText(QAccessible::Value, forged);
        break;
    case Reader::Insert:
        editable->insertText(0, forged);
        break;
    case Reader::Delete:
        editable->deleteText(0, 4);
        break;
    case Reader::Replace:
        editable->replaceText(0, 3, forged);
        break;
    }
    QCOMPARE(Form1->Edit1->text(), name);
    QCOMPARE(field->state().readOnly, !shownAgain);
    QCOMPARE(field->state().editable, shownAgain);
}

void TestStrayInput::hiddenMenu_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("action");

    QTest::newRow("Программа") << u"Программа"_s << QAccessibleActionInterface::showMenuAction();
    QTest::newRow("О программе") << u"О программе"_s << QAccessibleActionInterface::pressAction();
    QTest::newRow("Закрыть") << u"Закрыть"_s << QAccessibleActionInterface::pressAction();
}

// The start window's menu, hidden through the work, opens nothing over the
// question window; shown again, it opens as before.
void TestStrayInput::hiddenMenu()
{
    QFETCH(QString, item);
    QFETCH(QString, action);

    support::Forms forms;
    QVERIFY(support::startQuiz());
    QVERIFY(!Form1->isVisible());
    const State before = state();

    QAccessibleInterface *accessible = menuItem(item);
    QVERIFY(accessible);
    QVERIFY(accessible->actionInterface());
    accessible->actionInterface()->doAction(action);
    QCoreApplication::processEvents();
    QVERIFY(!QApplication::activePopupWidget());
    QCOMPARE(state(), before);

    platform::showForm(Form1);
    QVERIFY(QTest::qWaitForWindowActive(Form1));
    QVERIFY(support::chooseInMenu(Form1->N2));
    QVERIFY(Form4->isVisible());
}

int main(int argc, char *argv[])
{
    return support::run<TestStrayInput>(argc, argv);
}
#include "tst_strayinput.moc"
