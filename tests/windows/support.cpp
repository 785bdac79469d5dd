/*
 * Works the real forms for the window tests: it creates them, sends clicks, keys and pastes to
 * them, answers message boxes and reads the question on show. The helpers reach the forms through
 * the global form pointers, so a Forms object has to exist before those that use them are called.
 * Many of the waits are QTest macros, which on failure record it and return from the helper only;
 * the calling test runs on unless it looks.
 */
#include "support.h"

#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "Unit4.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace support {

Forms::Forms()
{
    // The cast is unchecked, so the test program must have created a platform::Application as its
    // application object beforehand.
    auto *application = static_cast<platform::Application *>(QCoreApplication::instance());
    application->createForm(Form1);
    application->createForm(Form2);
    application->createForm(Form3);
    application->createForm(Form4);
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
}

Forms::~Forms()
{
    delete Form1;
}

Box answerBox(const std::function<void()> &action, Answer answer, const QString &button)
{
    // A modal box holds up its caller, so action() does not return until the box is closed. The
    // timer fires inside the box's own event loop and answers it from there. If no box comes up,
    // the timer is stopped after action() and nothing is filled in.
    Box seen;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        // Stopped before the answer is sent, so a later tick cannot answer again. One call
        // therefore deals with one box.
        poll.stop();
        // All details are copied before the box is answered, as it may no longer exist afterwards.
        seen.shown = true;
        seen.caption = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        seen.modality = box->windowModality();
        seen.textFormat = box->textFormat();
        for (QAbstractButton *b : box->buttons())
            seen.buttons.append(b->text());
        if (box->defaultButton())
            seen.defaultButton = box->defaultButton()->text();
        switch (answer) {
        case Answer::Click:
            for (QAbstractButton *b : box->buttons()) {
                if (b->text() == button) {
                    QTest::mouseClick(b, Qt::LeftButton);
                    return;
                }
            }
            // qFail() records the failure but does not leave the function. Without reject() the
            // box would stay open and action() would never return.
            QTest::qFail(qPrintable(QStringLiteral("no button ") + button), __FILE__, __LINE__);
            box->reject();
            break;
        case Answer::Escape:
            QTest::keyClick(box, Qt::Key_Escape);
            break;
        case Answer::Dismiss:
            box->close();
            break;
        }
    });
    poll.start();
    action();
    poll.stop();
    return seen;
}

Box clickInBox(const std::function<void()> &action, const QString &button)
{
    return answerBox(action, Answer::Click, button);
}

void chooseInMenu(QAction *item)
{
    QMenuBar *bar = Form1->MainMenu1;
    QTest::mouseClick(
        bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(Form1->N1->menuAction()).center());
    // The menu has to be open before the item's position is asked for and clicked.
    QTRY_VERIFY(Form1->N1->isVisible());
    QTest::mouseClick(
        Form1->N1, Qt::LeftButton, Qt::NoModifier, Form1->N1->actionGeometry(item).center());
    QTRY_VERIFY(!Form1->N1->isVisible());
}

void click(QWidget *widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
}

void press(Qt::Key key, const QString &text, Qt::KeyboardModifiers modifiers)
{
    // Without a window given, QTest sends the key to the focus window, so there must be one. The
    // cast on the null pointer picks the QWindow overload.
    QTRY_VERIFY(QGuiApplication::focusWindow());
    QTest::sendKeyEvent(QTest::Click, static_cast<QWindow *>(nullptr), key, text, modifiers);
}

void typeText(const QString &text)
{
    // Qt's key codes for Latin letters are those of the capitals: "a" is sent as Key_A with the
    // text "a".
    for (const QChar c : text)
        press(c == u'\b' ? Qt::Key_Backspace : Qt::Key(c.toUpper().unicode()), QString(c));
}

void paste(const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
    press(Qt::Key_Insert, QString(), Qt::ShiftModifier);
}

void startQuiz(const QString &name, const QString &group)
{
    QVERIFY(QTest::qWaitForWindowActive(Form1));
    QTRY_COMPARE(QApplication::focusWidget(), Form1->Edit1);
    typeText(name);
    press(Qt::Key_Tab, QStringLiteral("\t"));
    QTRY_COMPARE(QApplication::focusWidget(), Form1->Edit2);
    typeText(group);
    // Compared before the click, so a lost keystroke is reported here and not as a puzzling
    // failure later.
    QCOMPARE(Form1->Edit1->text(), name);
    QCOMPARE(Form1->Edit2->text(), group);
    click(Form1->Button1);
    QVERIFY(Form2->isVisible());
    QVERIFY(QTest::qWaitForWindowActive(Form2));
    QTRY_COMPARE(QApplication::focusWidget(), Form2->Edit1);
}

int shownAnswer()
{
    // The label "(16)" gives base 16, in which "32" reads as 50. Unreadable labels give -1, which
    // is outside the range of drawn numbers.
    const QString base = Form2->Label4->text();
    if (!base.startsWith(u'(') || !base.endsWith(u')'))
        return -1;
    bool ok = false;
    const int value = Form2->Label3->text().toInt(&ok, base.mid(1, base.size() - 2).toInt());
    return ok ? value : -1;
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

QRect outerGeometry(QWidget *window)
{
#ifdef Q_OS_WIN
    // internalWinId() does not create a native window; where there is none yet, the frame geometry
    // below serves.
    if (const auto hwnd = reinterpret_cast<HWND>(window->internalWinId())) {
        RECT outer;
        if (GetWindowRect(hwnd, &outer)) {
            const qreal ratio = window->devicePixelRatioF();
            // Windows gives physical pixels, with right and bottom just outside the window, while
            // QRect's corner points lie inside. At ratio 1, left 100 and right 300 become 100 to
            // 299, a width of 200.
            return QRect(QPoint(qRound(outer.left / ratio), qRound(outer.top / ratio)),
                QPoint(qRound(outer.right / ratio) - 1, qRound(outer.bottom / ratio) - 1));
        }
    }
#endif
    return window->frameGeometry();
}

void activateAfterBox(QWidget *window)
{
    // Activation is asked for only when the closed box left no window of the application active.
    // If another one is active, it stays so and the wait below fails.
    if (!QApplication::activeWindow())
        window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
}

} // namespace support
