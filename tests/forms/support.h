#pragma once

#include "boxhand.h"

#include <QMargins>
#include <QMetaType>
#include <QRect>
#include <QString>
#include <QTest>
#include <QWindow>

#include <chrono>
#include <functional>

class QAction;
class QWidget;

// Shared by the window tests: the four forms as the program creates them,
// a hand for the modal boxes (boxhand.h), and the student's keys and mouse.
// Helpers that check return whether their checks held, for a test to
// QVERIFY, so that a test stops at the first thing that went wrong.
namespace support {

// Another program's window, which comes in front of the program's own when
// asked: then none of the program's windows is active, as when the desktop
// or another program has the focus. It goes with the object.
class OtherProgram
{
public:
    OtherProgram();
    OtherProgram(const OtherProgram &) = delete;
    OtherProgram &operator=(const OtherProgram &) = delete;

    // Shows the window and activates it; returns whether the program's
    // windows lost the activation to it.
    bool comeInFront();

private:
    QWindow window;
};

// Creates Form1 to Form4 and shows the start window as main() does, but for
// the links, whose addresses go through Qt's openUrl to the handlers a test
// sets as its browser; deletes the forms again at the end of the test
// (deleting the main form takes the others with it).
class Forms
{
public:
    Forms();
    ~Forms();
    Forms(const Forms &) = delete;
    Forms &operator=(const Forms &) = delete;
};

// Runs checks written with QTest's macros and says whether they all held.
bool checked(const std::function<void()> &checks);

// A mouse action on a widget through the window system layer, as a user's
// arrives: position, modality, popups and mouse grabs decide where it lands.
void mouse(QTest::MouseAction action, QWidget *widget, Qt::MouseButton button, QPoint local,
    Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// Left click in the middle of a widget, by real mouse events.
void click(QWidget *widget);

// A key pressed and released on the keyboard: it goes to the focused
// window, or to the window of the widget given, and there to its focus.
void press(Qt::Key key, const QString &text = QString(), Qt::KeyboardModifiers modifiers = {});
void press(QWidget *window, Qt::Key key, const QString &text = QString(),
    Qt::KeyboardModifiers modifiers = {});

// Types text one key per character with the key code a keyboard layout
// gives it, Cyrillic included ("\b" is backspace), into the focused window
// or the window of the widget given. A character beyond the Basic
// Multilingual Plane is one key too, with both its halves as its text.
void typeCharacter(QChar c, QWidget *window = nullptr);
void typeText(const QString &text, QWidget *window = nullptr);

// Composes text as an input method does, a dead key or an IME: the preedit,
// if any, shown while it is composed, then the text committed, each sent to
// the focus widget as the platform's input context sends it.
void compose(const QString &commit, const QString &preedit = QString());

// Pastes text with Shift+Insert, which no key filter sees as typing.
void paste(const QString &text, QWidget *window = nullptr);

// A close request from outside the program, as a script or another program
// sends one, to a window shown or hidden: on Windows a real WM_CLOSE, elsewhere
// the close the window system hands Qt. Returns once the events it brings
// have run, the boxes they put up included.
void closeFromOutside(QWidget *window);

// Opens "Программа" on the start window's menu bar and clicks an item, by the mouse.
bool chooseInMenu(QAction *item);

// The student types name and class into the start window and starts the work.
bool startQuiz(
    const QString &name = QStringLiteral("Ann Lee"), const QString &group = QStringLiteral("8A"));

// The question as the window shows it: the digits read in the bracketed
// base, or -1 when they cannot be read.
int shownAnswer();

// How the work ends: "Дальше" after the tenth answer, or "Завершить" answered Yes.
enum class Ending { Next, Finish };

// Answers the questions in turn, R right and W wrong, reading each one's
// digits and base, and checks the question window as it goes; then ends the
// work as given. Ending with "Дальше" takes ten answers. The result is up.
bool workThrough(const QString &answers, Ending ending = Ending::Finish);

// As a window manager would: brings the window to the front where the
// offscreen platform leaves it behind, such as a box left when one over it closes.
void bringToFront(QWidget *window);

// The window's outer rectangle, frame included, as the window system holds it:
// on Windows the window rectangle, whose invisible resize borders (Windows 10
// and later) Qt leaves out of the frame geometry.
QRect outerGeometry(QWidget *window);

// Whether this Windows program runs under Wine rather than on Windows.
bool underWine();

// The major version of the Wine this Windows program runs under, 0 on Windows.
int wineVersion();

#ifdef Q_OS_WIN
// Whether the process, or one window, is unaware of the screen's dots per
// inch. The calls that tell are looked up: Windows 7 has only the process's
// awareness, which its windows share.
bool processDpiUnaware();
bool windowDpiUnaware(QWidget *window);
#endif

// Where no window manager activates the window under a closed box again,
// the test does what one would.
bool activateAfterBox(QWidget *window);

// Runs the event loop as main() does and says whether the program ended by
// itself, with exit code 0, within the limit; one that does not end fails
// here rather than hanging until CTest's timeout.
bool programEnds(std::chrono::seconds limit = std::chrono::seconds(30));

// Runs a window test with the program's own application object.
template <typename Test>
int run(int argc, char *argv[]);

} // namespace support

// Qt's own types in the tests' data columns, which Qt 5.15 does not declare.
Q_DECLARE_METATYPE(Qt::MouseButton)
Q_DECLARE_METATYPE(QMargins)

#include "platform/application.h"

template <typename Test>
int support::run(int argc, char *argv[])
{
    platform::Application application(argc, argv);
    QTEST_DISABLE_KEYPAD_NAVIGATION
    Test test;
    return QTest::qExec(&test, argc, argv);
}
