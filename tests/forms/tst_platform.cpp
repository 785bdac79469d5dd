/*
 * Tests the platform layer under the forms: message boxes and their titles, fixed outer window
 * sizes, the font, the icon and credit line, and one-line fields and labels. A test with a _data
 * partner runs once for each row of that table and fetches the columns by name. Tests that need
 * the program's windows make a support::Forms first and then pick a window with form(). A box
 * blocks its caller until it is answered, so the call that raises one goes into a support helper
 * as a callable; the helper answers the box and returns what it saw for the checks that follow.
 */
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "Unit4.h"
#include "platform/edit.h"
#include "platform/fixedsize.h"
#include "platform/form.h"
#include "platform/handler.h"
#include "platform/look.h"
#include "platform/messagebox.h"
#include "settings.h"
#include "support.h"
#include "texts.h"

#include <QAccessible>
#include <QAccessibleEditableTextInterface>
#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLibraryInfo>
#include <QMimeData>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>

#include <stdexcept>

using namespace Qt::StringLiterals;

// The ways sizeIsHeld tries to force a window off its size, one case of its switch for each.
// MaximiseAndBack is the one that also calls showNormal, so it checks the way back as well.
enum class Resizing { Resize, WindowSystem, Maximise, FullScreen, MaximiseAndBack };

// The ways for a text to go into a field.
enum class PutIn { SetText, Insert, InputMethod, Drop, ReaderSetText, ReaderInsert, Paste };

// These types serve as table columns, and QTest::addColumn needs a type known to Qt's meta-type
// system. The macro specialises a template at global scope, so it stands outside the unnamed
// namespace.
Q_DECLARE_METATYPE(Resizing)
Q_DECLARE_METATYPE(PutIn)
Q_DECLARE_METATYPE(support::Answer)

namespace {

// Turns the number column of a table into a window. The pointer is read at the moment of the call,
// so a test makes its support::Forms before calling this.
platform::Form *form(int number)
{
    // The tables hold 1 to 4; any other number gives nullptr, which the tests would go on to use
    // without a check.
    switch (number) {
    case 1:
        return Form1;
    case 2:
        return Form2;
    case 3:
        return Form3;
    case 4:
        return Form4;
    default:
        return nullptr;
    }
}

// Lets queued window-system and posted events run out, so that a size the
// window system imposed, and any answer to it, has been delivered.
void drainEvents()
{
    // Handling one event can post another, such as a forced resize answered by a resize back.
    // Several rounds let such a chain settle, where a single round could end between the two.
    for (int round = 0; round < 5; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// Throws from its own event handler, as a faulty handler would.
class Thrower : public QObject
{
public:
    // QEvent::User is the first value Qt leaves to programs, so this type and the next cannot be
    // mistaken for an event Qt sends by itself.
    static constexpr QEvent::Type throwing = QEvent::User;
    static constexpr QEvent::Type stopping = QEvent::Type(QEvent::User + 1);

    // Borrowed from the test, not owned. While it is null, a stopping event falls through to
    // QObject::event.
    QEventLoop *loop = nullptr;
    int thrown = 0;

    // Takes two events of its own: throwing raises an exception through Qt's event delivery, and
    // stopping ends the loop, which shows that the loop was still delivering events afterwards.
    bool event(QEvent *event) override
    {
        if (event->type() == throwing) {
            // Counted before the throw, as nothing after it runs.
            ++thrown;
            throw std::runtime_error("Handler failed");
        }
        if (event->type() == stopping && loop) {
            loop->quit();
            return true;
        }
        return QObject::event(event);
    }
};

} // namespace

// Qt Test runs the private slots in the order they are declared and pairs a slot with the one of
// the same name plus _data, so the two names must be changed together.
class TestPlatform : public QObject
{
    Q_OBJECT
private slots:
    void titleFromFileName_data();
    void titleFromFileName();
    void titleOfThisProgram();
    void withFullStop_data();
    void withFullStop();

    void confirmation_data();
    void confirmation();
    void plainMessage();
    void boxOutlivesOwner_data();
    void boxOutlivesOwner();
    void errorBox();
    void boxesShowTextAsTyped_data();
    void boxesShowTextAsTyped();

    void failureInEventHandlerIsReported();
    void failureInClickHandlerIsReported();

    void clientSize_data();
    void clientSize();
    void outerSizeOnceShown_data();
    void outerSizeOnceShown();
    void sizeIsHeld_data();
    void sizeIsHeld();
    void outerSizeWithAndWithoutFrame_data();
    void outerSizeWithAndWithoutFrame();

    void tahomaAtPixelHeights_data();
    void tahomaAtPixelHeights();
    void everyFormHasIconAndCreditLine_data();
    void everyFormHasIconAndCreditLine();

    void fieldKeepsOneLine_data();
    void fieldKeepsOneLine();
    void labelDrawsOneLine_data();
    void labelDrawsOneLine();
#ifdef Q_OS_WIN
    void processIsDpiUnaware();
    void windowsAreDpiUnaware_data();
    void windowsAreDpiUnaware();
#endif
};

// The rows fix three steps: cut after the last slash or backslash, cut again at the first dot,
// then lower each letter but the first. C:\Prog\MY.APP.EXE becomes MY.APP.EXE, then MY, then My.
// The first letter is left as it is, so numsys keeps its small n.
void TestPlatform::titleFromFileName_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");

    QTest::newRow("bare lower") << u"numsys"_s << u"numsys"_s;
    QTest::newRow("bare upper") << u"NUMSYS"_s << u"Numsys"_s;
    QTest::newRow("unix path, extension") << u"/usr/bin/NumSys.exe"_s << u"Numsys"_s;
    QTest::newRow("windows path, two dots") << u"C:\\Prog\\MY.APP.EXE"_s << u"My"_s;
    // The folder has to go before the dot is looked for: cutting the whole path at its first dot
    // would leave C:\my.
    QTest::newRow("dot in a folder") << u"C:\\my.dir\\Prog"_s << u"Prog"_s;
    QTest::newRow("dot in a unix folder") << u"/opt/my.dir/ProG"_s << u"Prog"_s;
    // Lowering has to work beyond ASCII, as the name of the program may be Cyrillic.
    QTest::newRow("cyrillic") << u"/tmp/ПРОГРАММА.exe"_s << u"Программа"_s;
    QTest::newRow("lower first kept") << u"/tmp/tEST_Run"_s << u"test_run"_s;
    // The first dot is the name's first character, so nothing stands before it and the title is
    // empty.
    QTest::newRow("leading dot") << u"/home/u/.Hidden"_s << QString();
}

void TestPlatform::titleFromFileName()
{
    QFETCH(QString, path);
    QFETCH(QString, title);
    QCOMPARE(platform::titleFromFileName(path), title);
}

void TestPlatform::titleOfThisProgram()
{
    // messageTitle is given no path; the expected title is the name of this test program, already
    // in small letters, so renaming the program means changing this line.
    QCOMPARE(platform::messageTitle(), u"tst_platform"_s);
}

// "Below" and "above" place the last character's code against that of the full stop, 0x2E. At or
// below it the text stays as it is, above it a stop is added: '!' is 0x21 and is left alone, while
// '/' is 0x2F and '?' is 0x3F, so "Done?" is expected to become "Done?.".
void TestPlatform::withFullStop_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");

    QTest::newRow("letter") << u"'x' is not a valid integer value"_s
                            << u"'x' is not a valid integer value."_s;
    QTest::newRow("cyrillic") << u"Ошибка"_s << u"Ошибка."_s;
    QTest::newRow("full stop") << u"Done."_s << u"Done."_s;
    QTest::newRow("comma, below") << u"Done,"_s << u"Done,"_s;
    QTest::newRow("minus, below") << u"Done-"_s << u"Done-"_s;
    QTest::newRow("space, below") << u"Done "_s << u"Done "_s;
    QTest::newRow("bang, below") << u"Done!"_s << u"Done!"_s;
    QTest::newRow("line break, below") << u"Done\n"_s << u"Done\n"_s;
    QTest::newRow("slash, above") << u"a/"_s << u"a/."_s;
    QTest::newRow("question, above") << u"Done?"_s << u"Done?."_s;
    QTest::newRow("digit, above") << u"Code 0"_s << u"Code 0."_s;
}

void TestPlatform::withFullStop()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(platform::withFullStop(text), shown);
}

// Consent takes a click on Yes; Esc and a dismissed box both count as no. Those two rows leave the
// button empty, as no button is pressed.
void TestPlatform::confirmation_data()
{
    QTest::addColumn<support::Answer>("answer");
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("yes");

    QTest::newRow("Yes") << support::Answer::Click << u"&Yes"_s << true;
    QTest::newRow("No") << support::Answer::Click << u"&No"_s << false;
    QTest::newRow("Esc") << support::Answer::Escape << QString() << false;
    QTest::newRow("dismissed") << support::Answer::Dismiss << QString() << false;
}

void TestPlatform::confirmation()
{
    QFETCH(support::Answer, answer);
    QFETCH(QString, button);
    QFETCH(bool, yes);

    support::Forms forms;
    // Starts as the opposite of the expected answer, so the comparison below fails if confirm does
    // not run to its end.
    bool result = !yes;
    const support::Box box
        = support::answerBox([&] { result = platform::confirm(u"Вы уверены?"_s); }, answer, button);
    QVERIFY(support::expectConfirmation(box, u"Вы уверены?"_s));
    QCOMPARE(result, yes);
    // A modal box left behind would keep the program's other windows blocked.
    QVERIFY(!QApplication::activeModalWidget());
}

void TestPlatform::boxOutlivesOwner_data()
{
    QTest::addColumn<bool>("deleted");
    QTest::newRow("owner hidden") << false;
    QTest::newRow("owner deleted") << true;
}

// The window a box stands over may go while the box is up. Hidden, it leaves
// the box up for its answer and is not brought back by it; deleted, it takes
// the box with it, and a question the user never answered is answered no.
// The program goes on either way.
void TestPlatform::boxOutlivesOwner()
{
    QFETCH(bool, deleted);
    support::Forms forms;
    // A QPointer turns null when its widget is destroyed. The guard then has nothing left to
    // delete in the "owner deleted" row, and the checks at the end can ask whether the owner is
    // gone.
    QPointer<QWidget> owner = new QWidget;
    const auto cleanup = qScopeGuard([&owner] { delete owner; });
    owner->show();
    owner->activateWindow();
    // confirm is given no parent, yet overOwner expects the box to stand over this widget, so the
    // widget has to be the active window before the question is asked.
    QVERIFY(QTest::qWaitForWindowActive(owner));
    bool overOwner = false;
    QStringList faults;
    // Starts as yes, so the no expected below has to come from confirm.
    bool result = true;
    {
        // answerBox will not do here, because the owner must go while the box is open. The first
        // callable runs when a box comes up and gets its index; the second collects faults in a
        // list, since the "owner deleted" row expects one. The inner scope ends this hand before
        // clickInBox answers the next box.
        support::BoxHand hand(
            [&](support::BoxHand &self, int index) {
                // Compared before the owner is touched: deleting it sets the pointer to null, and
                // the comparison would no longer tell anything.
                overOwner = self.boxes()[index].owner == owner;
                if (deleted) {
                    // No answer is given in this branch. The box goes with its owner, confirm
                    // returns false, and the hand reports the fault that is compared below.
                    delete owner;
                } else {
                    // Hidden before the answer, so that closing the box is the moment at which the
                    // window could wrongly come back.
                    owner->hide();
                    self.answer(index, support::Answer::Escape);
                }
            },
            [&faults](const QString &what) { faults.append(what); });
        result = platform::confirm(u"Вы уверены?"_s);
        QCOMPARE(hand.boxes().size(), 1);
        QVERIFY(overOwner);
        QCOMPARE(hand.open(), 0);
    }
    QVERIFY(!result);
    QVERIFY(!QApplication::activeModalWidget());
    if (deleted) {
        QVERIFY(!owner);
        QCOMPARE(faults, QStringList{u"the box \"Вы уверены?\" closed before it was answered"_s});
    } else {
        QVERIFY(faults.isEmpty());
        QVERIFY(!owner->isVisible());
        QVERIFY(QApplication::activeWindow() != owner);
    }
    // The program's own boxes still come up and are answered.
    QVERIFY(support::expectMessage(
        support::clickInBox([] { platform::showMessage(u"Введите ответ"_s); }, texts::ok),
        u"Введите ответ"_s));
}

void TestPlatform::plainMessage()
{
    support::Forms forms;
    const support::Box box
        = support::clickInBox([] { platform::showMessage(u"Введите ответ"_s); }, texts::ok);
    QVERIFY(support::expectMessage(box, u"Введите ответ"_s));
}

// showError differs from showMessage in two things seen here: it adds the full stop, as
// withFullStop would, and it uses the Critical icon.
void TestPlatform::errorBox()
{
    support::Forms forms;
    const support::Box box = support::clickInBox(
        [] { platform::showError(u"'5x' is not a valid integer value"_s); }, texts::ok);
    QVERIFY(support::expectMessage(
        box, u"'5x' is not a valid integer value."_s, QMessageBox::Critical));
}

void TestPlatform::boxesShowTextAsTyped_data()
{
    // The number picks the function in the chain of ifs in boxesShowTextAsTyped; anything but 0
    // and 1 ends at showError.
    QTest::addColumn<int>("kind");
    QTest::newRow("plain") << 0;
    QTest::newRow("confirmation") << 1;
    QTest::newRow("error") << 2;
}

void TestPlatform::boxesShowTextAsTyped()
{
    QFETCH(int, kind);
    support::Forms forms;
    // Qt would take this text for rich text if left to guess: Tom would be drawn bold and the tags
    // would disappear.
    const QString text = u"<b>Tom</b> & Jerry"_s;
    // Esc closes all three kinds of box, so no button is named; a confirmation has Yes and No
    // where the other two have OK.
    const support::Box box = support::answerBox(
        [&] {
            if (kind == 0)
                platform::showMessage(text);
            else if (kind == 1)
                platform::confirm(text);
            else
                platform::showError(text);
        },
        support::Answer::Escape);
    QVERIFY(box.shown);
    QCOMPARE(box.textFormat, Qt::PlainText);
}

void TestPlatform::failureInEventHandlerIsReported()
{
    support::Forms forms;
    Thrower thrower;
    QEventLoop loop;
    thrower.loop = &loop;
    // The failure leaves a handler inside the running loop; the loop must
    // report it, go on, and handle the next event.
    const support::Box box = support::clickInBox(
        [&] {
            // Both events are queued before the loop starts and arrive in the order posted. The
            // first throws, and the second can end the loop only if the loop outlived the first;
            // otherwise exec would not return in the normal way.
            QCoreApplication::postEvent(&thrower, new QEvent(Thrower::throwing));
            QCoreApplication::postEvent(&thrower, new QEvent(Thrower::stopping));
            loop.exec();
        },
        texts::ok);
    QVERIFY(support::expectMessage(box, u"Handler failed."_s, QMessageBox::Critical));
    // One throw for one event: the failed event is not delivered a second time.
    QCOMPARE(thrower.thrown, 1);

    // A failure in a handler sent directly comes back as an unhandled event.
    QEvent again(Thrower::throwing);
    // Starts as true, so false has to come from sendEvent itself.
    bool handled = true;
    QVERIFY(support::expectMessage(
        support::clickInBox(
            [&] { handled = QCoreApplication::sendEvent(&thrower, &again); }, texts::ok),
        u"Handler failed."_s, QMessageBox::Critical));
    QVERIFY(!handled);
    QCOMPARE(thrower.thrown, 2);
    QVERIFY(Form1->isVisible());
}

namespace {

// A form whose button's handler fails, connected as every form connects its handlers.
class FailingForm : public platform::Form
{
public:
    // The form has no parent and stands on the test's stack; the button is its child and is
    // deleted with it.
    FailingForm() : platform::Form(nullptr), Button1(new QPushButton(u"Go"_s, this))
    {
        Button1->setGeometry(10, 10, 80, 30);
        // connectHandler is what this test is about: Qt does not support an exception leaving a
        // slot that a plain connect has joined to a signal.
        connectHandler(Button1, &QPushButton::clicked, &FailingForm::Button1Click);
    }

    void Button1Click()
    {
        // Counted before the throw, so the test can see that the handler ran once for each click.
        ++clicks;
        throw std::invalid_argument("Bad click");
    }

    QPushButton *Button1;
    int clicks = 0;
};

} // namespace

// The failure stops at its handler: the box reports it, and the click goes
// on to whatever else it reaches.
void TestPlatform::failureInClickHandlerIsReported()
{
    support::Forms forms;
    FailingForm form;
    int after = 0;
    // Qt calls slots in the order they were connected, and the form connected its own handler in
    // its constructor. This one therefore runs second, and is reached only if the throw did not
    // cut the signal short.
    QObject::connect(form.Button1, &QPushButton::clicked, &form, [&after] { ++after; });
    form.resize(200, 100);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    // The second round shows that the first failure left the connection in place and the button
    // usable.
    for (int round = 1; round <= 2; ++round) {
        const support::Box box
            = support::clickInBox([&] { support::click(form.Button1); }, texts::ok);
        QVERIFY(support::expectMessage(box, u"Bad click."_s, QMessageBox::Critical));
        QCOMPARE(form.clicks, round);
        QCOMPARE(after, round);
    }
    // The throw comes in the middle of the button's handling of the mouse release; the button must
    // not stay drawn as pressed.
    QVERIFY(!form.Button1->isDown());
}

// QMargins takes left, top, right, bottom. The client size is the outer size less both margins on
// each axis: for the usual frame 700 - 4 - 4 = 692 and 400 - 30 - 4 = 366.
void TestPlatform::clientSize_data()
{
    QTest::addColumn<QSize>("outer");
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<QSize>("client");

    QTest::newRow("no frame") << QSize(700, 400) << QMargins() << QSize(700, 400);
    QTest::newRow("usual frame") << QSize(700, 400) << QMargins(4, 30, 4, 4) << QSize(692, 366);
    QTest::newRow("result window") << QSize(700, 470) << QMargins(8, 31, 8, 8) << QSize(684, 431);
    // Four different margins, so that a side counted twice or left out shows: 650 - 1 - 3 = 646
    // and 350 - 20 - 5 = 325.
    QTest::newRow("about window") << QSize(650, 350) << QMargins(1, 20, 3, 5) << QSize(646, 325);
    // 20 - 15 - 15 would be -10, and a negative size is not a usable one, so the result stops at
    // 0.
    QTest::newRow("frame larger than window")
        << QSize(20, 20) << QMargins(15, 15, 15, 15) << QSize(0, 0);
}

void TestPlatform::clientSize()
{
    QFETCH(QSize, outer);
    QFETCH(QMargins, frame);
    QFETCH(QSize, client);
    QCOMPARE(platform::FixedSize::clientSize(outer, frame), client);
}

// everyFormHasIconAndCreditLine_data and windowsAreDpiUnaware_data call this for their rows, so a
// renamed column or a changed size here reaches those tests too.
void TestPlatform::outerSizeOnceShown_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QSize>("outer");

    QTest::newRow("Form1") << 1 << QSize(700, 400);
    QTest::newRow("Form2") << 2 << QSize(700, 400);
    QTest::newRow("Form3") << 3 << QSize(700, 470);
    QTest::newRow("Form4") << 4 << QSize(650, 350);
}

void TestPlatform::outerSizeOnceShown()
{
    QFETCH(int, number);
    QFETCH(QSize, outer);

    support::Forms forms;
    // Form1 is left out of the next check: it is already on the screen once support::Forms is
    // made, so room for a frame may have been taken off its size by then.
    platform::Form *window = form(number);
    // Created hidden at its size: nothing is known of a frame yet.
    if (number != 1)
        QCOMPARE(window->size(), outer);
    platform::showForm(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // Retried, because the window system may report the frame only some time after the window is
    // exposed, and the window is corrected after that.
    QTRY_COMPARE(support::outerGeometry(window).size(), outer);
}

void TestPlatform::sizeIsHeld_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QSize>("outer");
    QTest::addColumn<Resizing>("resizing");

    const QList<std::pair<const char *, Resizing>> ways = {
        {"resize", Resizing::Resize},
        {"window system resize", Resizing::WindowSystem},
        {"maximise", Resizing::Maximise},
        {"full screen", Resizing::FullScreen},
        {"maximise and back", Resizing::MaximiseAndBack},
    };
    // Five ways for each of four forms make 20 rows.
    for (const auto &[name, way] : ways) {
        QTest::addRow("Form1, %s", name) << 1 << QSize(700, 400) << way;
        QTest::addRow("Form2, %s", name) << 2 << QSize(700, 400) << way;
        QTest::addRow("Form3, %s", name) << 3 << QSize(700, 470) << way;
        QTest::addRow("Form4, %s", name) << 4 << QSize(650, 350) << way;
    }
}

void TestPlatform::sizeIsHeld()
{
    QFETCH(int, number);
    QFETCH(QSize, outer);
    QFETCH(Resizing, resizing);

    support::Forms forms;
    platform::Form *window = form(number);
    platform::showForm(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // The window has to settle first; a late correction for the frame could otherwise pass for the
    // answer to the resizing below.
    QTRY_COMPARE(support::outerGeometry(window).size(), outer);

    switch (resizing) {
    case Resizing::Resize:
        // QWidget::resize keeps to the widget's own size limits; the next case goes to the QWindow
        // underneath and so past them.
        window->resize(outer * 2);
        break;
    case Resizing::WindowSystem:
        // As a window manager that ignores the size limits would.
        window->windowHandle()->resize(outer * 2);
        break;
    case Resizing::Maximise:
        window->showMaximized();
        break;
    case Resizing::FullScreen:
        window->showFullScreen();
        break;
    case Resizing::MaximiseAndBack:
        window->showMaximized();
        // Lets the maximised state arrive before it is undone; two requests made back to back
        // could cancel out and test nothing.
        drainEvents();
        window->showNormal();
        break;
    }
    drainEvents();
    // The same size is expected after each way, maximised and full screen included. It is compared
    // once, not retried, so a correction must have arrived by the time drainEvents ends.
    QCOMPARE(support::outerGeometry(window).size(), outer);
    QVERIFY(window->isVisible());
    // In the normal state the window system's own window agrees.
    if (window->windowState() == Qt::WindowNoState)
        QCOMPARE(window->windowHandle()->geometry().size(), window->size());
}

void TestPlatform::outerSizeWithAndWithoutFrame_data()
{
    QTest::addColumn<bool>("framed");
    QTest::newRow("frame") << true;
    QTest::newRow("no frame") << false;
}

void TestPlatform::outerSizeWithAndWithoutFrame()
{
    QFETCH(bool, framed);
    const QSize outer(650, 350);

    QWidget window(nullptr, framed ? Qt::Window : Qt::Window | Qt::FramelessWindowHint);
    platform::fixOuterSize(&window, outer.width(), outer.height());
    // No frame is known before the window is shown, so for now the whole outer size goes to the
    // window itself.
    QCOMPARE(window.size(), outer);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_COMPARE(support::outerGeometry(&window).size(), outer);
    const QRect inner = window.geometry();
    const QRect frame = support::outerGeometry(&window);
    // QRect's right() and bottom() name the last pixel inside, one less than left plus width or
    // top plus height. Both rectangles count this way, so the differences are still the true
    // margins.
    const QMargins margins(inner.left() - frame.left(), inner.top() - frame.top(),
        frame.right() - inner.right(), frame.bottom() - inner.bottom());
    if (!framed) {
        QCOMPARE(margins, QMargins());
        QCOMPARE(window.size(), outer);
        return;
    }
    // Without a frame the checks below would compare a size with itself, so the row is marked as
    // skipped, not passed.
    if (margins.isNull())
        QSKIP("The platform reports no frame for a framed window");
    QCOMPARE(window.size(), platform::FixedSize::clientSize(outer, margins));
    // The comparison above would also hold if clientSize took nothing off; this one demands that
    // the width really shrank.
    QVERIFY(window.size().width() < outer.width());
}

void TestPlatform::tahomaAtPixelHeights_data()
{
    QTest::addColumn<int>("pixels");
    for (int pixels : {11, 13, 16, 19, 21, 32})
        QTest::addRow("%d px", pixels) << pixels;
}

void TestPlatform::tahomaAtPixelHeights()
{
    QFETCH(int, pixels);
    const QFont font = platform::tahoma(pixels);
    QCOMPARE(font.pixelSize(), pixels);
    // font holds what was asked for, while QFontInfo tells what font matching really gave, so a
    // substitute of another height shows here.
    QCOMPARE(QFontInfo(font).pixelSize(), pixels);
#ifdef Q_OS_WIN
    // The system's own Tahoma, and no font file of the program's choosing.
    QCOMPARE(QFontInfo(font).family(), u"Tahoma"_s);
    // Qt numbers the font files a program loads from 0, so no families under 0 means that none was
    // loaded.
    QVERIFY(QFontDatabase::applicationFontFamilies(0).isEmpty());
#else
    // Away from Windows the family is checked only where Wine's Tahoma is installed at this path;
    // elsewhere the pixel size alone counts.
    if (QFile::exists(u"/usr/share/wine/fonts/tahoma.ttf"_s))
        QCOMPARE(QFontInfo(font).family(), u"Tahoma"_s);
#endif
}

void TestPlatform::everyFormHasIconAndCreditLine_data()
{
    outerSizeOnceShown_data();
}

void TestPlatform::everyFormHasIconAndCreditLine()
{
    QFETCH(int, number);
    QFETCH(QSize, outer);

    support::Forms forms;
    platform::Form *window = form(number);
    platform::showForm(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));

    QVERIFY(!QApplication::windowIcon().isNull());
    QVERIFY(!window->windowIcon().isNull());
    // Equal cache keys mean the same icon, so the form shows the application's icon and not one of
    // its own.
    QCOMPARE(window->windowIcon().cacheKey(), QApplication::windowIcon().cacheKey());
    QVERIFY(!window->windowHandle()->icon().isNull());
    // An icon can be non-null and still have no picture, for instance when its file is missing;
    // asking for a pixmap finds that out.
    QVERIFY(!window->windowIcon().pixmap(32).isNull());

    const QString credit = settings::creditLine();
    QVERIFY(!credit.isEmpty());
    QList<QLabel *> lines;
    for (QLabel *label : window->findChildren<QLabel *>()) {
        // findChildren also goes down into other windows the form may own, so a label counts only
        // if this form is its window.
        if (label->window() == window && label->text() == credit)
            lines.append(label);
    }
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines.first()->x(), 8);
    // mapTo gives the place within the window even if the label sits in a nested widget. The line
    // has to start in the lower half: below 200 for a window 400 high.
    QVERIFY(lines.first()->mapTo(window, QPoint()).y() > outer.height() / 2);
    QCOMPARE(lines.first()->font().pixelSize(), 13);
    QCOMPARE(lines.first()->textFormat(), Qt::PlainText);
}

// Seven routes, seven breaks and two beginnings make 98 rows. Each text is a beginning, a break
// and an X, so an X in the result shows that something after the break got in.
void TestPlatform::fieldKeepsOneLine_data()
{
    QTest::addColumn<PutIn>("route");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("kept"); // the field held "Ли", its cursor at the start

    const QString before = u"Ли"_s;
    const struct
    {
        const char *name;
        QString lineBreak; // empty for none
    } breaks[] = {{"LF", u"\n"_s}, {"CRLF", u"\r\n"_s}, {"CR", u"\r"_s},
        {"line separator", u"\u2028"_s}, {"paragraph separator", u"\u2029"_s},
        {"lines below", u"\n\n\n       ██\n"_s}, {"no break", QString()}};
    const struct
    {
        const char *name;
        PutIn route;
    } routes[] = {{"setText", PutIn::SetText}, {"insert", PutIn::Insert},
        {"input method", PutIn::InputMethod}, {"drop", PutIn::Drop},
        {"screen reader, set text", PutIn::ReaderSetText},
        {"screen reader, insert", PutIn::ReaderInsert}, {"paste", PutIn::Paste}};
    for (const auto &r : routes) {
        for (const auto &b : breaks) {
            for (const QString &first : {u"Анна"_s, QString()}) {
                const QString text
                    = first + (b.lineBreak.isEmpty() ? u" "_s : b.lineBreak) + u"X"_s;
                // What stands before the break is kept: "Анна\nX" gives "Анна". With an empty
                // beginning that is nothing, so setText empties the field and an insert leaves
                // "Ли" alone. The row without a break keeps its whole text.
                const QString line = b.lineBreak.isEmpty() ? text : first;
                QString kept = line;
                // A text put in at the cursor keeps what stood after it.
                if (r.route != PutIn::SetText && r.route != PutIn::ReaderSetText)
                    kept = line + before;
                QTest::addRow("%s, %s%s", r.name, b.name, first.isEmpty() ? ", at the start" : "")
                    << r.route << text << kept;
            }
        }
    }
}

// A field holds one line whichever way a text goes in.
void TestPlatform::fieldKeepsOneLine()
{
    QFETCH(PutIn, route);
    QFETCH(QString, text);
    QFETCH(QString, kept);

    QWidget host;
    platform::Edit *field = platform::addField(&host, QRect(10, 10, 200, 33), 21, u"Ли"_s);
    host.resize(300, 100);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    // The table counts on the new text going in before "Ли", so the cursor is put at the start.
    field->setCursorPosition(0);
    QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(field);
    QVERIFY(reader);

    switch (route) {
    case PutIn::SetText:
        field->setText(text);
        break;
    case PutIn::Insert:
        field->insert(text);
        break;
    case PutIn::InputMethod: {
        QInputMethodEvent event;
        event.setCommitString(text);
        QApplication::sendEvent(field, &event);
        break;
    }
    case PutIn::Drop: {
        QMimeData data;
        data.setText(text);
        // A drop goes in at the place where it is let go; one pixel from the left edge is before
        // the first letter.
        const QPoint at(1, field->height() / 2);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(field, &enter);
        // A window system does not drop on a widget that refused the drag, so acceptance is
        // checked before the drop is sent.
        QVERIFY(enter.isAccepted());
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(field, &drop);
        break;
    }
    case PutIn::ReaderSetText:
        reader->setText(QAccessible::Value, text);
        break;
    case PutIn::ReaderInsert:
        QVERIFY(reader->editableTextInterface());
        // Position 0 puts the text before "Ли", as the routes that go by the cursor do.
        reader->editableTextInterface()->insertText(0, text);
        break;
    case PutIn::Paste:
        // paste is given the host and not the field, so the field must have the focus first.
        field->setFocus();
        support::paste(text, &host);
        break;
    }

    // What is stored, drawn and read aloud must agree; a break hidden only in the drawing would
    // still be found in text().
    QCOMPARE(field->text(), kept);
    QCOMPARE(field->displayText(), kept);
    QCOMPARE(reader->text(QAccessible::Value), kept);
}

// Unlike a field, a label keeps what follows a break. Each break character becomes one blank, so
// the length stays the same: CRLF is two characters and gives two blanks, and four breaks followed
// by four blanks give eight.
void TestPlatform::labelDrawsOneLine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");

    QTest::newRow("LF") << u"Анна\nПетрова"_s << u"Анна Петрова"_s;
    QTest::newRow("CRLF") << u"Анна\r\nПетрова"_s << u"Анна  Петрова"_s;
    QTest::newRow("CR") << u"Анна\rПетрова"_s << u"Анна Петрова"_s;
    QTest::newRow("line separator") << u"Анна\u2028Петрова"_s << u"Анна Петрова"_s;
    QTest::newRow("paragraph separator") << u"Анна\u2029Петрова"_s << u"Анна Петрова"_s;
    QTest::newRow("break at the start") << u"\n5"_s << u" 5"_s;
    QTest::newRow("a mark drawn below")
        << u"Анна\n\n\n\n    ###\n    #\n    ###\n      #\n    ###"_s
        << u"Анна        ###     #     ###       #     ###"_s;
    QTest::newRow("no break") << u"Анна Петрова"_s << u"Анна Петрова"_s;
}

// Whatever its text holds, a label draws it on one line: a line break shows
// as a blank.
void TestPlatform::labelDrawsOneLine()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);

    QWidget host;
    QLabel *oneLine = platform::addLabel(&host, 0, 0, 19, u"Анна"_s);
    QLabel *label = platform::addLabel(&host, 0, 40, 19, text);
    // A label known to hold one line gives the height to compare with, so no pixel height of the
    // font is written down here.
    const int lineHeight = oneLine->sizeHint().height();

    QCOMPARE(label->sizeHint().height(), lineHeight);
    QCOMPARE(label->height(), lineHeight);
    QCOMPARE(label->text(), shown);
    // The label must be wide enough not to clip its text. Blanks at the ends need no room, so for
    // " 5" just the width of "5" is demanded.
    QVERIFY(label->width() >= QFontMetrics(label->font()).horizontalAdvance(shown.trimmed()));

    // fitLabel gives an existing label a new text and has to keep the same rule as addLabel, here
    // on the label that gave the height.
    platform::fitLabel(oneLine, text);
    QCOMPARE(oneLine->sizeHint().height(), lineHeight);
    QCOMPARE(oneLine->height(), lineHeight);
    QCOMPARE(oneLine->text(), shown);
}
#ifdef Q_OS_WIN
// The program declares no awareness of the screen's dots per inch, so that
// Windows magnifies its windows on a high-density screen.
void TestPlatform::processIsDpiUnaware()
{
    // Qt 6 declares its process per-monitor aware by itself unless this argument tells it
    // otherwise. The last check asks for the result and not just the setting.
    QVERIFY(QLibraryInfo::platformPluginArguments(u"Windows"_s).contains(u"dpiawareness=0"_s));
    if (support::underWine() && support::wineVersion() <= 8)
        QSKIP("Wine 8 makes every process per-monitor aware and refuses to change it");
    QVERIFY(support::processDpiUnaware());
}

void TestPlatform::windowsAreDpiUnaware_data()
{
    // Only the number column is fetched by windowsAreDpiUnaware; the sizes go unused there.
    outerSizeOnceShown_data();
}

void TestPlatform::windowsAreDpiUnaware()
{
    QFETCH(int, number);

    support::Forms forms;
    platform::Form *window = form(number);
    platform::showForm(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QVERIFY(support::windowDpiUnaware(window));
    // To an unaware window Windows reports 96 dots per inch, so Qt has nothing to scale.
    QCOMPARE(window->devicePixelRatioF(), 1.0);
}
#endif

int main(int argc, char *argv[])
{
    return support::run<TestPlatform>(argc, argv);
}
#include "tst_platform.moc"
