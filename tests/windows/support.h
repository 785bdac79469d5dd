#pragma once

#include <QMessageBox>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTest>

#include <functional>

// Shared by the window tests: the four forms as the program creates them,
// and a hand that answers the modal message boxes the windows put up.
namespace support {

// Creates Form1 to Form4 as main() does; deletes them again at the end of
// the test (deleting the main form takes the others with it).
class Forms
{
public:
    Forms();
    ~Forms();
    Forms(const Forms &) = delete;
    Forms &operator=(const Forms &) = delete;
};

// What a box showed, as the test saw it before answering.
struct Box
{
    bool shown = false;
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons; // texts as drawn, "&Yes" included
    QString defaultButton;
    Qt::WindowModality modality = Qt::NonModal;
    Qt::TextFormat textFormat = Qt::AutoText;
};

enum class Answer {
    Click,   // click the button whose text is given
    Escape,  // press Esc
    Dismiss, // close the box by its title bar
};

// Runs action, which is expected to put up one modal box, answers that box
// and returns what it showed. An action that shows no box returns Box{}.
Box answerBox(const std::function<void()> &action, Answer answer = Answer::Click,
    const QString &button = QString());

// Shorthands for the common answers.
Box clickInBox(const std::function<void()> &action, const QString &button);

// Opens "Программа" on the start window's menu bar and clicks an item, by the mouse.
void chooseInMenu(QAction *item);

// Left click in the middle of a widget, by real mouse events.
void click(QWidget *widget);

// A key pressed and released on the keyboard: it goes to the focused window.
void press(Qt::Key key, const QString &text = QString(), Qt::KeyboardModifiers modifiers = {});

// Types text into whatever has the focus, one key per character, Cyrillic
// included ("\b" is backspace).
void typeText(const QString &text);

// Pastes text with Shift+Insert, which no key filter sees as typing.
void paste(const QString &text);

// The student types name and class into the start window and starts the work.
void startQuiz(
    const QString &name = QStringLiteral("Ann Lee"), const QString &group = QStringLiteral("8A"));

// The question as the window shows it: the digits read in the bracketed
// base, or -1 when they cannot be read.
int shownAnswer();

// The window's outer rectangle, frame included, as the window system holds it:
// on Windows the window rectangle, whose invisible resize borders (Windows 10
// and later) Qt leaves out of the frame geometry.
QRect outerGeometry(QWidget *window);

// Whether this Windows program runs under Wine rather than on Windows.
bool underWine();

// Where no window manager activates the window under a closed box again,
// the test does what one would.
void activateAfterBox(QWidget *window);

// Runs a window test with the program's own application object.
template <typename Test>
int run(int argc, char *argv[]);

} // namespace support

#include "platform/application.h"

template <typename Test>
int support::run(int argc, char *argv[])
{
    platform::Application application(argc, argv);
    QTEST_DISABLE_KEYPAD_NAVIGATION
    Test test;
    return QTest::qExec(&test, argc, argv);
}
