/*
 * Drives the program's forms from tests as a person would, by keys, mouse, clipboard and close
 * requests, and reads back what the windows show. A Forms object must be alive first, since the
 * menu and quiz helpers reach the windows through the global pointers Form1 to Form4. startQuiz()
 * takes the start window to the question window, and workThrough() goes on from there to the
 * result. Most checks run inside checked(), which turns QTest's recorded failures into a bool for
 * the test to verify.
 */
#include "support.h"

#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "Unit4.h"
#include "platform/opener.h"
#include "texts.h"

#include <QApplication>
#include <QByteArray>
#include <QClipboard>
#include <QCloseEvent>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include <algorithm>

using namespace Qt::StringLiterals;

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace support {

Forms::Forms()
{
    // The cast is unchecked: the application object must be the platform::Application that
    // support::run() builds before the test.
    auto *application = static_cast<platform::Application *>(QCoreApplication::instance());
    application->createForm(Form1);
    application->createForm(Form2);
    application->createForm(Form3);
    application->createForm(Form4);
    Form1->show();
    // The tests stand in for the browser with Qt's URL handlers: no link
    // reaches the machine's own opener.
    for (auto *opener : Form4->findChildren<platform::Opener *>())
        opener->setRoute(platform::Opener::Route::QtOpenUrl);
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
}

Forms::~Forms()
{
    delete Form1;
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    // The main form's end quits the application. Qt 5.15 quits even with no
    // loop running, as here, and then every later loop, a box's too, ends at
    // once, until the application's own loop has run and ended.
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
#endif
}

OtherProgram::OtherProgram()
{
    window.setTitle(u"other program"_s);
    window.resize(200, 100);
}

bool OtherProgram::comeInFront()
{
    return checked([this] {
        window.show();
        window.requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // QApplication::activeWindow() knows widgets only, so it turns null once a plain QWindow
        // like this one is active.
        QTRY_COMPARE(QApplication::activeWindow(), nullptr);
    });
}

// On a failure QTest's macros return from the function around them, hence the callable: its
// remaining checks are skipped and control still comes back here. The flag covers the whole
// current test, so a failure recorded earlier gives false too.
bool checked(const std::function<void()> &checks)
{
    checks();
    return !QTest::currentTestFailed();
}

void mouse(QTest::MouseAction action, QWidget *widget, Qt::MouseButton button, QPoint local,
    Qt::KeyboardModifiers modifiers)
{
    QWindow *window = widget->window()->windowHandle();
    if (!window)
        return;
    // The event goes to the top-level window, so the point is moved into its coordinates: (5, 5)
    // in a child placed at (20, 30) becomes (25, 35).
    QPoint at = widget->mapTo(widget->window(), local);
    // QTest takes a null point for "the middle of the window".
    if (at.isNull())
        at = QPoint(1, 1);
    QTest::mouseEvent(action, window, button, modifiers, at);
}

// QTest's widget overload hands the events to the widget itself, so unlike with mouse(), what lies
// over the widget does not decide where the click lands.
void click(QWidget *widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
}

namespace {

// A key's press and release. What the press does may take the window with it
// (a box answered, the program ended): the release then goes nowhere, as
// Qt 6's QTest has it and Qt 5.15's does not.
void keyClick(QWindow *window, Qt::Key key, const QString &text, Qt::KeyboardModifiers modifiers)
{
    const QPointer<QWindow> target = window;
    QTest::sendKeyEvent(QTest::Press, window, key, text, modifiers);
    if (target)
        QTest::sendKeyEvent(QTest::Release, target, key, text, modifiers);
}

} // namespace

void press(Qt::Key key, const QString &text, Qt::KeyboardModifiers modifiers)
{
    if (!QTest::qWaitFor([] { return QGuiApplication::focusWindow() != nullptr; })) {
        // qFail() records the failure but does not leave the function, so the return below is what
        // keeps a null window from being used.
        QTest::qFail("no window has the focus to take a key", __FILE__, __LINE__);
        return;
    }
    keyClick(QGuiApplication::focusWindow(), key, text, modifiers);
}

void press(QWidget *window, Qt::Key key, const QString &text, Qt::KeyboardModifiers modifiers)
{
    if (QWindow *handle = window->window()->windowHandle())
        keyClick(handle, key, text, modifiers);
}

void typeCharacter(QChar c, QWidget *window)
{
    const char16_t u = c.unicode();
    // Qt's codes for Latin letters are those of the capitals: 'a' and 'A' both give 0x41,
    // Qt::Key_A, and only Shift tells them apart. A capital outside A to Z, such as a Cyrillic
    // one, goes without Shift.
    Qt::Key key = Qt::Key(c.toUpper().unicode());
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    if (u == u'\b')
        key = Qt::Key_Backspace;
    else if (u >= u'A' && u <= u'Z')
        modifiers = Qt::ShiftModifier;
    if (window)
        press(window, key, QString(c), modifiers);
    else
        press(key, QString(c), modifiers);
}

void typeText(const QString &text, QWidget *window)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // With "a" and one emoji (size 3), index 1 is the high half: mid(1, 2) takes both halves
        // and i++ steps over the low one. A half without its partner goes through typeCharacter()
        // by itself.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            const QString pair = text.mid(i++, 2);
            if (window)
                press(window, Qt::Key_unknown, pair);
            else
                press(Qt::Key_unknown, pair);
        } else {
            typeCharacter(c, window);
        }
    }
}

void compose(const QString &commit, const QString &preedit)
{
    if (!QTest::qWaitFor([] { return QApplication::focusWidget() != nullptr; })) {
        QTest::qFail("no widget has the focus to take a commit", __FILE__, __LINE__);
        return;
    }
    QWidget *target = QApplication::focusWidget();
    if (!preedit.isEmpty()) {
        const QList<QInputMethodEvent::Attribute> cursorAtEnd
            = {{QInputMethodEvent::Cursor, int(preedit.size()), 1, QVariant()}};
        QInputMethodEvent composing(preedit, cursorAtEnd);
        QCoreApplication::sendEvent(target, &composing);
    }
    QInputMethodEvent committing;
    committing.setCommitString(commit);
    QCoreApplication::sendEvent(target, &committing);
}

// Overwrites the clipboard and leaves the text there. The key event carries no text of its own, so
// what arrives in the field can come only from the clipboard.
void paste(const QString &text, QWidget *window)
{
    QGuiApplication::clipboard()->setText(text);
    if (window)
        press(window, Qt::Key_Insert, QString(), Qt::ShiftModifier);
    else
        press(Qt::Key_Insert, QString(), Qt::ShiftModifier);
}

void closeFromOutside(QWidget *window)
{
#ifdef Q_OS_WIN
    SendMessageW(reinterpret_cast<HWND>(window->winId()), WM_CLOSE, 0, 0);
#else
    QCloseEvent close;
    QCoreApplication::sendEvent(window->windowHandle(), &close);
#endif
    // The window system's event, then whatever it posted in turn.
    for (int round = 0; round < 4; ++round)
        QCoreApplication::processEvents();
}

bool chooseInMenu(QAction *item)
{
    // Through the window system, as a user's clicks come: a menu takes no
    // click at the point where the pointer stood when it opened, and only
    // the window system tells it where that was.
    return checked([item] {
        QMenuBar *bar = Form1->MainMenu1;
        // An item may end the program, and the menu with it.
        const QPointer<QMenu> menu = Form1->N1;
        mouse(QTest::MouseClick, bar, Qt::LeftButton,
            bar->actionGeometry(menu->menuAction()).center());
        QTRY_VERIFY(menu->isVisible());
        mouse(QTest::MouseClick, menu, Qt::LeftButton, menu->actionGeometry(item).center());
        // A menu deleted by the item's action counts as closed; the pointer is tested first so
        // that isVisible() is not called on null.
        QTRY_VERIFY(!menu || !menu->isVisible());
    });
}

bool startQuiz(const QString &name, const QString &group)
{
    return checked([&] {
        QVERIFY(QTest::qWaitForWindowActive(Form1));
        // Keys go to whatever has the focus, so each field must hold it before typing starts, or
        // the text would land elsewhere.
        QTRY_COMPARE(QApplication::focusWidget(), Form1->Edit1);
        typeText(name);
        press(Qt::Key_Tab, u"\t"_s);
        QTRY_COMPARE(QApplication::focusWidget(), Form1->Edit2);
        typeText(group);
        QCOMPARE(Form1->Edit1->text(), name);
        QCOMPARE(Form1->Edit2->text(), group);
        click(Form1->Button1);
        QVERIFY(Form2->isVisible());
        QVERIFY(QTest::qWaitForWindowActive(Form2));
        QTRY_COMPARE(QApplication::focusWidget(), Form2->Edit1);
    });
}

// Label4 holds the base in brackets, Label3 the digits: "(8)" and "144" give 1*64 + 4*8 + 4 = 100.
// A digit the base does not have, as in "19" with base 8, gives -1.
int shownAnswer()
{
    const QString base = Form2->Label4->text();
    if (!base.startsWith(u'(') || !base.endsWith(u')'))
        return -1;
    bool ok = false;
    const int value = Form2->Label3->text().toInt(&ok, base.mid(1, base.size() - 2).toInt());
    return ok ? value : -1;
}

namespace {

// "Ответить" and "Дальше" as the student sees them.
void expectButtons(bool answered, const QString &field)
{
    QCOMPARE(Form2->Edit1->text(), field);
    QVERIFY(!Form2->Button1->isVisible());
    QCOMPARE(Form2->Button1->isEnabled(), !answered);
    QCOMPARE(Form2->Button1->text(), answered ? texts::acceptedButton : texts::answerButton);
    QCOMPARE(Form2->Button2->isVisible(), answered);
}

} // namespace

bool workThrough(const QString &answers, Ending ending)
{
    return checked([&] {
        if (ending == Ending::Next)
            QCOMPARE(answers.size(), 10);
        for (int question = 1; question <= answers.size(); ++question) {
            QCOMPARE(Form2->Label7->text(), QString::number(question));
            expectButtons(false, QString());
            QTRY_COMPARE(QApplication::focusWidget(), Form2->Edit1);
            const int value = shownAnswer();
            // An unreadable question fails here too, since its -1 lies outside the range.
            QVERIFY2(value >= 50 && value <= 264, qPrintable(Form2->Label3->text()));
            const bool right = answers.at(question - 1) == u'R';
            // One more than the value is certainly wrong yet still a plain decimal number: for
            // 100, R types 100 and W types 101. Any letter other than R counts as W.
            const QString typed = QString::number(right ? value : value + 1);
            typeText(typed);
            QVERIFY(!clickInBox([] { click(Form2->Button1); }, texts::ok).shown);
            expectButtons(true, typed);
            // Finishing starts from the last question with its answer taken, so Button2 is left
            // alone: after a tenth answer it would already bring up the result.
            if (question == answers.size() && ending == Ending::Finish)
                break;
            click(Form2->Button2);
            if (question < 10) {
                QVERIFY(Form2->isVisible());
                QVERIFY(!Form3->isVisible());
            }
        }
        if (ending == Ending::Finish) {
            QVERIFY(Form2->isVisible());
            const Box box = clickInBox([] { click(Form2->Button3); }, texts::yes);
            QVERIFY(expectConfirmation(box, texts::finishQuestion));
        }
        QVERIFY(Form3->isVisible());
        QVERIFY(!Form2->isVisible());
        QVERIFY(!Form1->isVisible());
        // The counter stops at the last question shown: never at 11.
        QCOMPARE(Form2->Label7->text(), QString::number(std::max<qsizetype>(answers.size(), 1)));
    });
}

void bringToFront(QWidget *window)
{
    if (QApplication::activeWindow() != window) {
        window->activateWindow();
        QCoreApplication::processEvents();
    }
}

bool underWine()
{
#ifdef Q_OS_WIN
    // Wine's own call, which Windows does not have.
    return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
#else
    return false;
#endif
}

int wineVersion()
{
#ifdef Q_OS_WIN
    using Version = const char *(__cdecl *)();
    const FARPROC found = GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version");
    if (const auto version = reinterpret_cast<Version>(reinterpret_cast<void (*)()>(found)))
        return QByteArray(version()).split('.').constFirst().toInt();
#endif
    return 0;
}

#ifdef Q_OS_WIN
namespace {

// Gives null when the DLL or the function is missing, so that callers can fall back. The module is
// not freed, which keeps the returned pointer valid.
template <typename Function>
Function lookUp(const wchar_t *dll, const char *name)
{
    const HMODULE module = LoadLibraryW(dll);
    const FARPROC found = module ? GetProcAddress(module, name) : nullptr;
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(found));
}

} // namespace

bool processDpiUnaware()
{
    // SHCORE came with Windows 8.1; the process's awareness, as one flag, with Vista.
    using GetAwareness = HRESULT(WINAPI *)(HANDLE, int *);
    if (const auto get = lookUp<GetAwareness>(L"shcore.dll", "GetProcessDpiAwareness")) {
        // A null handle means the calling process, and 0 is the unaware level. A failed call gives
        // false and does not go on to the older flag below, which is asked only where this
        // function is missing.
        int awareness = -1;
        return SUCCEEDED(get(nullptr, &awareness)) && awareness == 0;
    }
    return !IsProcessDPIAware();
}

bool windowDpiUnaware(QWidget *window)
{
    using GetContext = DPI_AWARENESS_CONTEXT(WINAPI *)(HWND);
    using GetAwareness = DPI_AWARENESS(WINAPI *)(DPI_AWARENESS_CONTEXT);
    const auto context = lookUp<GetContext>(L"user32.dll", "GetWindowDpiAwarenessContext");
    const auto awareness
        = lookUp<GetAwareness>(L"user32.dll", "GetAwarenessFromDpiAwarenessContext");
    if (!context || !awareness)
        return processDpiUnaware();
    const auto hwnd = reinterpret_cast<HWND>(window->winId());
    return awareness(context(hwnd)) == DPI_AWARENESS_UNAWARE;
}
#endif

QRect outerGeometry(QWidget *window)
{
#ifdef Q_OS_WIN
    if (const auto hwnd = reinterpret_cast<HWND>(window->internalWinId())) {
        RECT outer;
        if (GetWindowRect(hwnd, &outer)) {
            const qreal ratio = window->devicePixelRatioF();
            // RECT's right and bottom lie just past the window, QRect's corner inside it, hence
            // the - 1. At ratio 1.5, left 150 and right 1050 give 100 and 699, a width of 600.
            return QRect(QPoint(qRound(outer.left / ratio), qRound(outer.top / ratio)),
                QPoint(qRound(outer.right / ratio) - 1, qRound(outer.bottom / ratio) - 1));
        }
    }
#endif
    return window->frameGeometry();
}

bool activateAfterBox(QWidget *window)
{
    // A window that is already active is left alone: if it is another one and stays active, the
    // wait runs out and the result is false.
    if (!QApplication::activeWindow())
        window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

bool programEnds(std::chrono::seconds limit)
{
    bool late = false;
    // Local to the call, so it dies with it when the program ends in time, and no late exit(1) can
    // hit a later loop.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&late] {
        late = true;
        QCoreApplication::exit(1);
    });
    guard.start(limit);
    const int code = QCoreApplication::exec();
    return checked([&] {
        // Checked before the code, because the guard's exit(1) would fail that comparison too,
        // with a less telling message.
        QVERIFY2(!late, qPrintable(u"the program did not end within %1 s"_s.arg(limit.count())));
        QCOMPARE(code, 0);
    });
}

} // namespace support
