#include "Unit1.h"
#include "Unit4.h"
#include "platform/linklabel.h"
#include "platform/opener.h"
#include "settings.h"
#include "support.h"
#include "texts.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QDesktopServices>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QUrl>
#include <QWindow>

using namespace Qt::StringLiterals;
using support::chooseInMenu;

enum class Route {
    Widget, // events sent to the label itself
    Window, // events given to the window, as the window system gives them
};

// The ways to open a link: the mouse, the keys, a screen reader.
enum class Way { Click, Space, Return, Enter, PressAction };

// What the link was before it was used: untouched, or opened once already.
enum class Before { Fresh, Opened };

// The test's xdg-open: a script that answers when told, one whose file may
// not be run, one whose interpreter is missing, or none at all.
enum class XdgOpen { Answering, NotExecutable, CannotStart, Missing };

Q_DECLARE_METATYPE(Route)
Q_DECLARE_METATYPE(Way)
Q_DECLARE_METATYPE(Before)
Q_DECLARE_METATYPE(XdgOpen)

namespace {

const QString siteUrl = settings::siteUrl();
const QString channelUrl = settings::channelUrl();

// Stands in for the browser: records what would be opened, and the colour
// of the watched link at that moment.
class Opener : public QObject
{
    Q_OBJECT
public:
    QStringList opened;
    QList<QRgb> colourAtOpen;
    QPointer<QLabel> watched;

public slots:
    void open(const QUrl &url)
    {
        opened.append(url.toString());
        colourAtOpen.append(
            watched ? watched->palette().color(watched->foregroundRole()).rgb() : QRgb(0));
    }
};

// Counts the double clicks that reach a widget.
class DoubleClicks : public QObject
{
public:
    int count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonDblClick)
            ++count;
        return QObject::eventFilter(watched, event);
    }
};

QRgb colourOf(const QLabel *label)
{
    return label->palette().color(label->foregroundRole()).rgb();
}

// Whether the label, as drawn, has pixels in exactly this colour (its
// underline at least).
bool drawnIn(QLabel *label, QRgb colour)
{
    const QImage image = label->grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qRgb(qRed(line[x]), qGreen(line[x]), qBlue(line[x])) == colour)
                return true;
        }
    }
    return false;
}

platform::LinkLabel *linkLabel(int number)
{
    return number == 4 ? Form4->Label4 : Form4->Label7;
}

QString linkUrl(int number)
{
    return number == 4 ? siteUrl : channelUrl;
}

bool openAbout()
{
    return chooseInMenu(Form1->N2) && QTest::qWaitForWindowExposed(Form4);
}

void press(Route route, QLabel *label, Qt::MouseButton button, QPoint at)
{
    if (route == Route::Widget)
        QTest::mousePress(label, button, Qt::NoModifier, at);
    else
        QTest::mousePress(label->window()->windowHandle(), button, Qt::NoModifier,
            label->mapTo(label->window(), at));
}

void release(Route route, QLabel *label, Qt::MouseButton button, QPoint at)
{
    if (route == Route::Widget)
        QTest::mouseRelease(label, button, Qt::NoModifier, at);
    else
        QTest::mouseRelease(label->window()->windowHandle(), button, Qt::NoModifier,
            label->mapTo(label->window(), at));
}

// Tab until the link has the focus, as a student would.
bool tabTo(QWidget *link)
{
    for (int i = 0; i < 3 && QApplication::focusWidget() != link; ++i)
        support::press(Qt::Key_Tab, u"\t"_s);
    return support::checked([link] { QCOMPARE(QApplication::focusWidget(), link); });
}

// Opens the link the way given, with the hand on any box it puts up.
bool use(QLabel *link, Way way, const support::BoxHand &hand)
{
    return support::checked([&] {
        switch (way) {
        case Way::Click:
            QTest::mouseClick(link->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                link->mapTo(link->window(), link->rect().center()));
            break;
        case Way::Space:
            QVERIFY(tabTo(link));
            support::press(Qt::Key_Space, u" "_s);
            break;
        case Way::Return:
            QVERIFY(tabTo(link));
            support::press(Qt::Key_Return, u"\r"_s);
            break;
        case Way::Enter:
            QVERIFY(tabTo(link));
            support::press(Qt::Key_Enter, u"\r"_s, Qt::KeypadModifier);
            break;
        case Way::PressAction: {
            const QRgb before = colourOf(link);
            QAccessible::queryAccessibleInterface(link)->actionInterface()->doAction(
                QAccessibleActionInterface::pressAction());
            // The reader's call returns before the link is pressed, so that a box
            // cannot keep the reader waiting; the event loop presses it next.
            QCOMPARE(colourOf(link), before);
            QVERIFY(hand.boxes().isEmpty());
            QCoreApplication::sendPostedEvents(link, QEvent::MetaCall);
            break;
        }
        }
    });
}

// The offscreen platform hands no address to any browser, as a machine
// without one; the tests' own opener stands in for a browser that is there.
void setBrowser(Opener *opener)
{
    for (const QString &scheme : {u"https"_s, u"http"_s}) {
        if (opener)
            QDesktopServices::setUrlHandler(scheme, opener, "open");
        else
            QDesktopServices::unsetUrlHandler(scheme);
    }
}

int aboutWindows()
{
    int count = 0;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<TForm4 *>(widget))
            ++count;
    }
    return count;
}

// The About window's links as they leave the program: to the desktop's
// opener, where the only xdg-open is the tests' own (tests/desktop/xdg-open),
// alone on PATH, and no browser stands behind Qt's openUrl. The script notes
// how many arguments each call was handed and each, then waits for the
// test's answer to that call, the n-th: an exit status, or "kill" to die by
// a signal.
class Desktop
{
public:
    explicit Desktop(XdgOpen xdgOpen) : oldPath(qgetenv("PATH"))
    {
        setBrowser(nullptr);
        for (auto *opener : Form4->findChildren<platform::Opener *>()) {
            opener->setRoute(platform::Opener::Route::Desktop);
            QObject::connect(opener, &platform::Opener::answered, &context,
                [this](const QString &url, bool opened) {
                    answers.append({url, opened});
                });
        }
        QFile source(u":/xdg-open"_s);
        if (!folder.isValid() || !source.open(QIODevice::ReadOnly))
            return;
        qputenv("PATH", QFile::encodeName(folder.path()));
        if (xdgOpen == XdgOpen::Missing) {
            valid = true;
            return;
        }
        QByteArray script = source.readAll();
        if (xdgOpen == XdgOpen::CannotStart)
            script.replace(
                0, script.indexOf('\n'), "#!" + QFile::encodeName(folder.filePath(u"no-shell"_s)));
        QFile file(folder.filePath(u"xdg-open"_s));
        QFileDevice::Permissions permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        if (xdgOpen != XdgOpen::NotExecutable)
            permissions |= QFileDevice::ExeOwner;
        valid = file.open(QIODevice::WriteOnly) && file.write(script) > 0
            && file.setPermissions(permissions);
    }

    ~Desktop() { qputenv("PATH", oldPath); }

    Desktop(const Desktop &) = delete;
    Desktop &operator=(const Desktop &) = delete;

    bool isValid() const { return valid; }

    // The answer to the call-th call, whether it is under way or yet to come.
    bool answer(int call, const QString &status)
    {
        QSaveFile file(folder.filePath(u"answer%1"_s.arg(call)));
        return file.open(QIODevice::WriteOnly) && file.write(status.toUtf8() + '\n') > 0
            && file.commit();
    }

    // What xdg-open was handed, a line a call.
    QStringList calls() const
    {
        QFile file(folder.filePath(u"calls"_s));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    // The openers' answers, in turn: the address and whether it was opened.
    QList<std::pair<QString, bool>> answers;

private:
    QByteArray oldPath;
    QTemporaryDir folder;
    QObject context;
    bool valid = false;
};

// One argument: the address.
QString handed(const QString &url)
{
    return u"1 "_s + url;
}

} // namespace

class TestAboutWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void opensFromMenuAndIsReused();
    void closingOnlyHides();
    void texts_data();
    void texts();
    void linkColours_data();
    void linkColours();
    void doubleClickOpensOnce_data();
    void doubleClickOpensOnce();
    void reopenedLinkStaysPurple();
    void opening_data();
    void opening();
    void desktopAnswers_data();
    void desktopAnswers();
    void answersInAnyOrder_data();
    void answersInAnyOrder();
    void answerWhilePressed_data();
    void answerWhilePressed();
    void answerAfterHiding_data();
    void answerAfterHiding();
    void heldKeyOpensOnce_data();
    void heldKeyOpensOnce();
    void otherKeysOpenNothing_data();
    void otherKeysOpenNothing();
    void tabReachesLinks();
    void focusIsDrawn_data();
    void focusIsDrawn();
    void readAsLinks_data();
    void readAsLinks();

private:
    Opener opener;
};

void TestAboutWindow::initTestCase()
{
    // Without its own opener a test would start a real browser anywhere but
    // on the offscreen platform, and only there does a link fail to open.
    if (QGuiApplication::platformName() != u"offscreen"_s)
        QSKIP("needs the offscreen platform, where no browser takes a link");
}

void TestAboutWindow::init()
{
    // Every web address comes here unless a test takes the browser away.
    setBrowser(&opener);
    opener.opened.clear();
    opener.colourAtOpen.clear();
    opener.watched = nullptr;
}

void TestAboutWindow::cleanupTestCase()
{
    QDesktopServices::unsetUrlHandler(u"https"_s);
    QDesktopServices::unsetUrlHandler(u"http"_s);
}

void TestAboutWindow::opensFromMenuAndIsReused()
{
    support::Forms forms;
    QPointer<TForm4> about = Form4;
    QVERIFY(!Form4->isVisible());
    QVERIFY(openAbout());
    QVERIFY(Form4->isVisible());
    QVERIFY(Form1->isVisible());
    QCOMPARE(Form4->windowModality(), Qt::NonModal);
    QVERIFY(!QApplication::activeModalWidget());
    QTRY_COMPARE(QApplication::activeWindow(), Form4);
    // Owned by the start window.
    QCOMPARE(Form4->parentWidget(), Form1);
    QVERIFY(Form4->isWindow());

    // The start window still takes input while the About window is open.
    Form1->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), Form1);
    support::click(Form1->Edit1);
    QCOMPARE(Form1->Edit1->text(), QString());

    QVERIFY(openAbout());
    QTRY_COMPARE(QApplication::activeWindow(), Form4);
    QCOMPARE(Form4, about.data());
    QCOMPARE(aboutWindows(), 1);
    QVERIFY(Form1->isVisible());
    QVERIFY(opener.opened.isEmpty());
}

void TestAboutWindow::closingOnlyHides()
{
    support::Forms forms;
    QPointer<TForm4> about = Form4;
    QVERIFY(openAbout());
    // The close request as the window system delivers it.
    Form4->windowHandle()->close();
    QTRY_VERIFY(!Form4->isVisible());
    QVERIFY(about);
    QVERIFY(Form1->isVisible());

    QVERIFY(openAbout());
    QVERIFY(Form4->isVisible());
    QCOMPARE(Form4, about.data());
    QCOMPARE(aboutWindows(), 1);
}

void TestAboutWindow::texts_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("pixels");
    QTest::addColumn<bool>("link");

    // The links show their address without the scheme and the final "/".
    const QUrl site(siteUrl);
    const QUrl channel(channelUrl);
    QCOMPARE(site.scheme(), u"https"_s);
    QCOMPARE(channel.scheme(), u"https"_s);
    const QString shownSite = site.host();
    QString shownChannel = channel.host() + channel.path();
    shownChannel.chop(1);

    QTest::newRow("Label1") << 1 << u"Электронный образовательный ресурс"_s << 19 << false;
    QTest::newRow("Label2") << 2 << u"Самостоятельная работа: системы счисления, версия 2.0"_s << 19
                            << false;
    QTest::newRow("Label3") << 3 << u"Автор: "_s + settings::author() << 19 << false;
    QTest::newRow("Label4") << 4 << shownSite << 19 << true;
    QTest::newRow("Label5") << 5 << u"Сайт: "_s << 19 << false;
    QTest::newRow("Label6") << 6 << u"Телеграм-канал: "_s << 19 << false;
    QTest::newRow("Label7") << 7 << shownChannel << 19 << true;
    QTest::newRow("Label8") << 8 << settings::creditLine() << 13 << false;
}

void TestAboutWindow::texts()
{
    QFETCH(int, number);
    QFETCH(QString, text);
    QFETCH(int, pixels);
    QFETCH(bool, link);

    support::Forms forms;
    QVERIFY(openAbout());
    QCOMPARE(Form4->windowTitle(), u"О программе"_s);
    const QList<QLabel *> labels = {Form4->Label1, Form4->Label2, Form4->Label3, Form4->Label4,
        Form4->Label5, Form4->Label6, Form4->Label7, Form4->Label8};
    QLabel *label = labels.at(number - 1);
    QCOMPARE(label->text(), text);
    QCOMPARE(label->textFormat(), Qt::PlainText);
    QCOMPARE(label->font().pixelSize(), pixels);
    QCOMPARE(QFontInfo(label->font()).pixelSize(), pixels);
    QCOMPARE(label->font().underline(), link);
    if (link) {
        // Tab reaches it, a click takes no focus; the ordinary pointer; blue until pressed.
        QCOMPARE(label->focusPolicy(), Qt::TabFocus);
        QCOMPARE(label->cursor().shape(), Qt::ArrowCursor);
        QCOMPARE(colourOf(label), TForm4::link);
        QVERIFY(drawnIn(label, TForm4::link));
        QVERIFY(!drawnIn(label, TForm4::alink));
        QVERIFY(!drawnIn(label, TForm4::vlink));
    }
}

void TestAboutWindow::linkColours_data()
{
    QTest::addColumn<Route>("route");
    QTest::addColumn<int>("number");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<bool>("inside");
    QTest::addColumn<QRgb>("afterRelease");
    QTest::addColumn<bool>("opens");

    const QList<std::pair<const char *, Qt::MouseButton>> buttons
        = {{"left", Qt::LeftButton}, {"right", Qt::RightButton}, {"middle", Qt::MiddleButton}};
    const QList<std::pair<const char *, Route>> routes
        = {{"widget", Route::Widget}, {"window", Route::Window}};
    for (const auto &[routeName, route] : routes) {
        for (int number : {4, 7}) {
            for (const auto &[buttonName, button] : buttons) {
                const bool left = button == Qt::LeftButton;
                QTest::addRow("%s, Label%d, %s inside", routeName, number, buttonName)
                    << route << number << button << true << TForm4::vlink << left;
                // Only the left button holds the mouse: a release elsewhere
                // still reaches the link, the others' do not.
                QTest::addRow("%s, Label%d, %s outside", routeName, number, buttonName)
                    << route << number << button << false << (left ? TForm4::vlink : TForm4::alink)
                    << false;
            }
        }
    }
}

void TestAboutWindow::linkColours()
{
    QFETCH(Route, route);
    QFETCH(int, number);
    QFETCH(Qt::MouseButton, button);
    QFETCH(bool, inside);
    QFETCH(QRgb, afterRelease);
    QFETCH(bool, opens);

    support::Forms forms;
    QVERIFY(openAbout());
    QLabel *label = linkLabel(number);
    QLabel *other = linkLabel(number == 4 ? 7 : 4);
    opener.watched = label;
    QCOMPARE(colourOf(label), TForm4::link);
    QCOMPARE(colourOf(other), TForm4::link);

    press(route, label, button, label->rect().center());
    QCOMPARE(colourOf(label), TForm4::alink);
    QVERIFY(drawnIn(label, TForm4::alink));
    QVERIFY(opener.opened.isEmpty());

    // Outside: below and to the right of the link, still in the window.
    const QPoint at
        = inside ? label->rect().center() : label->rect().bottomRight() + QPoint(20, 20);
    QVERIFY(Form4->rect().contains(label->mapTo(Form4, at)));
    release(route, label, button, at);
    QCOMPARE(colourOf(label), afterRelease);
    QVERIFY(drawnIn(label, afterRelease));
    QCOMPARE(colourOf(other), TForm4::link);

    if (opens) {
        QCOMPARE(opener.opened, QStringList{linkUrl(number)});
        // Opened first, turned purple afterwards.
        QCOMPARE(opener.colourAtOpen, QList<QRgb>{TForm4::alink});
    } else {
        QVERIFY(opener.opened.isEmpty());
    }
    QVERIFY(Form4->isVisible());
}

void TestAboutWindow::doubleClickOpensOnce_data()
{
    QTest::addColumn<Route>("route");
    QTest::addColumn<int>("number");
    QTest::newRow("widget, Label4") << Route::Widget << 4;
    QTest::newRow("widget, Label7") << Route::Widget << 7;
    QTest::newRow("window, Label4") << Route::Window << 4;
    QTest::newRow("window, Label7") << Route::Window << 7;
}

void TestAboutWindow::doubleClickOpensOnce()
{
    QFETCH(Route, route);
    QFETCH(int, number);

    support::Forms forms;
    QVERIFY(openAbout());
    QLabel *label = linkLabel(number);
    opener.watched = label;
    DoubleClicks doubleClicks;
    label->installEventFilter(&doubleClicks);

    const QPoint at = label->rect().center();
    if (route == Route::Widget) {
        // What a double click delivers to a widget: press, release, press,
        // double click, release.
        QTest::mousePress(label, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(label, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mousePress(label, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(label, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(label, Qt::LeftButton, Qt::NoModifier, at);
    } else {
        QTest::mouseDClick(
            Form4->windowHandle(), Qt::LeftButton, Qt::NoModifier, label->mapTo(Form4, at));
    }
    QCOMPARE(doubleClicks.count, 1);
    QCOMPARE(opener.opened, QStringList{linkUrl(number)});
    QCOMPARE(colourOf(label), TForm4::vlink);
}

void TestAboutWindow::reopenedLinkStaysPurple()
{
    support::Forms forms;
    QVERIFY(openAbout());
    opener.watched = Form4->Label4;
    QTest::mouseClick(Form4->Label4, Qt::LeftButton);
    QCOMPARE(opener.opened, QStringList{siteUrl});
    QCOMPARE(colourOf(Form4->Label4), TForm4::vlink);

    Form4->windowHandle()->close();
    QTRY_VERIFY(!Form4->isVisible());
    QVERIFY(openAbout());
    QCOMPARE(colourOf(Form4->Label4), TForm4::vlink);
    QVERIFY(drawnIn(Form4->Label4, TForm4::vlink));
    QCOMPARE(colourOf(Form4->Label7), TForm4::link);
    QVERIFY(drawnIn(Form4->Label7, TForm4::link));
    QCOMPARE(opener.opened.size(), 1);
}

void TestAboutWindow::opening_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<Way>("way");
    QTest::addColumn<bool>("browser");
    QTest::addColumn<Before>("before");

    const QList<std::pair<const char *, Way>> ways = {{"click", Way::Click}, {"Space", Way::Space},
        {"Return", Way::Return}, {"keypad Enter", Way::Enter}, {"press action", Way::PressAction}};
    for (int number : {4, 7}) {
        for (const auto &[wayName, way] : ways) {
            for (bool browser : {true, false}) {
                for (Before before : {Before::Fresh, Before::Opened}) {
                    QTest::addRow("Label%d, %s, %s, %s", number, wayName,
                        browser ? "browser" : "no browser",
                        before == Before::Fresh ? "fresh" : "opened before")
                        << number << way << browser << before;
                }
            }
        }
    }
}

// Every way opens a link as a click does: red while it is handed over, then
// purple once a browser took it. Where none does, a box tells so and shows
// the address, and the link goes back to how it was.
void TestAboutWindow::opening()
{
    QFETCH(int, number);
    QFETCH(Way, way);
    QFETCH(bool, browser);
    QFETCH(Before, before);

    support::Forms forms;
    QVERIFY(openAbout());
    QLabel *label = linkLabel(number);
    QLabel *other = linkLabel(number == 4 ? 7 : 4);
    const QString url = linkUrl(number);
    opener.watched = label;
    QRgb colourBefore = TForm4::link;
    if (before == Before::Opened) {
        QTest::mouseClick(label, Qt::LeftButton);
        QCOMPARE(opener.opened, QStringList{url});
        colourBefore = TForm4::vlink;
        opener.opened.clear();
        opener.colourAtOpen.clear();
    }
    QCOMPARE(colourOf(label), colourBefore);
    if (!browser)
        setBrowser(nullptr);

    // The link's colour is noted when a box comes up, before it is answered.
    QList<QRgb> colourAtBox;
    support::BoxHand hand(support::noting([&] { colourAtBox.append(colourOf(label)); },
        support::inTurn({{support::Answer::Click, texts::ok}})));
    QVERIFY(use(label, way, hand));
    const support::Box box = hand.boxes().value(0);
    if (browser) {
        QVERIFY(!box.shown);
        QCOMPARE(opener.opened, QStringList{url});
        QCOMPARE(opener.colourAtOpen, QList<QRgb>{TForm4::alink});
        QCOMPARE(colourOf(label), TForm4::vlink);
        QVERIFY(drawnIn(label, TForm4::vlink));
    } else {
        QVERIFY(support::expectMessage(box, texts::cannotOpen(url)));
        // Still pressed while the box is up.
        QCOMPARE(colourAtBox, QList<QRgb>{TForm4::alink});
        QVERIFY(opener.opened.isEmpty());
        QCOMPARE(colourOf(label), colourBefore);
        QVERIFY(drawnIn(label, colourBefore));
        QVERIFY(!drawnIn(label, TForm4::alink));
        QVERIFY(support::activateAfterBox(Form4));
    }
    QCOMPARE(colourOf(other), TForm4::link);
    QVERIFY(Form4->isVisible());
    QVERIFY(!QApplication::activeModalWidget());

    // The link works as before once a browser is there again.
    setBrowser(&opener);
    opener.opened.clear();
    QTest::mouseClick(label, Qt::LeftButton);
    QCOMPARE(opener.opened, QStringList{url});
    QCOMPARE(colourOf(label), TForm4::vlink);
}

void TestAboutWindow::desktopAnswers_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<XdgOpen>("xdgOpen");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("opened");
    QTest::addColumn<Before>("before");

    struct Row
    {
        const char *name;
        XdgOpen xdgOpen;
        QString answer;
        bool opened;
    };
    // Exit 3: xdg-open found no program to take the address. Without an
    // xdg-open that runs, the address goes through Qt's openUrl, which on
    // this platform opens nothing.
    const QList<Row> rows = {{"exit 0", XdgOpen::Answering, u"0"_s, true},
        {"exit 3", XdgOpen::Answering, u"3"_s, false},
        {"killed", XdgOpen::Answering, u"kill"_s, false},
        {"cannot start", XdgOpen::CannotStart, QString(), false},
        {"not executable", XdgOpen::NotExecutable, QString(), false},
        {"missing", XdgOpen::Missing, QString(), false}};
    for (const Row &row : rows) {
        QTest::addRow("Label4, %s, fresh", row.name)
            << 4 << row.xdgOpen << row.answer << row.opened << Before::Fresh;
        QTest::addRow("Label7, %s, opened before", row.name)
            << 7 << row.xdgOpen << row.answer << row.opened << Before::Opened;
    }
}

// The desktop's opener decides: purple once xdg-open succeeded; where it
// failed or could not run, the box and the link as it was before the click.
void TestAboutWindow::desktopAnswers()
{
    QFETCH(int, number);
    QFETCH(XdgOpen, xdgOpen);
    QFETCH(QString, answer);
    QFETCH(bool, opened);
    QFETCH(Before, before);

    support::Forms forms;
    QVERIFY(openAbout());
    QLabel *label = linkLabel(number);
    const QString url = linkUrl(number);
    QRgb colourBefore = TForm4::link;
    if (before == Before::Opened) {
        QTest::mouseClick(label, Qt::LeftButton);
        QCOMPARE(opener.opened, QStringList{url});
        colourBefore = TForm4::vlink;
        opener.opened.clear();
    }
    QCOMPARE(colourOf(label), colourBefore);

    Desktop desktop(xdgOpen);
    QVERIFY(desktop.isValid());
    if (xdgOpen == XdgOpen::Answering)
        QVERIFY(desktop.answer(1, answer));
    QList<QRgb> colourAtBox;
    support::BoxHand hand(support::noting([&] { colourAtBox.append(colourOf(label)); },
        support::inTurn(opened ? QList<support::Reply>()
                               : QList<support::Reply>{{support::Answer::Click, texts::ok}})));
    QVERIFY(use(label, Way::Click, hand));
    QTRY_COMPARE(desktop.answers.size(), 1);
    QCOMPARE(desktop.answers.first(), std::pair(url, opened));
    // Handed over as one argument, whenever the script could run.
    QCOMPARE(
        desktop.calls(), xdgOpen == XdgOpen::Answering ? QStringList{handed(url)} : QStringList());
    QVERIFY(opener.opened.isEmpty());

    if (opened) {
        QVERIFY(hand.boxes().isEmpty());
        QCOMPARE(colourOf(label), TForm4::vlink);
        QVERIFY(drawnIn(label, TForm4::vlink));
    } else {
        QTRY_VERIFY(hand.boxes().value(0).closed);
        QVERIFY(support::expectMessage(hand.boxes().first(), texts::cannotOpen(url)));
        // Told at once, the box comes while the link is pressed; told later,
        // once the link is back as it was.
        const bool atOnce = xdgOpen == XdgOpen::NotExecutable || xdgOpen == XdgOpen::Missing;
        QCOMPARE(colourAtBox, QList<QRgb>{atOnce ? TForm4::alink : colourBefore});
        QCOMPARE(colourOf(label), colourBefore);
        QVERIFY(drawnIn(label, colourBefore));
        QVERIFY(!drawnIn(label, TForm4::vlink) || colourBefore == TForm4::vlink);
        QVERIFY(support::activateAfterBox(Form4));
    }
    QCOMPARE(colourOf(linkLabel(number == 4 ? 7 : 4)), TForm4::link);
    QVERIFY(Form4->isVisible());
    QVERIFY(!QApplication::activeModalWidget());
}

void TestAboutWindow::answersInAnyOrder_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("secondFirst");
    for (const QString &first : {u"0"_s, u"3"_s}) {
        for (const QString &second : {u"0"_s, u"3"_s}) {
            for (bool secondFirst : {false, true}) {
                QTest::addRow("exit %s then exit %s, answered %s", qPrintable(first),
                    qPrintable(second), secondFirst ? "second first" : "in turn")
                    << first << second << secondFirst;
            }
        }
    }
}

// Two clicks before either is answered: the link stays purple until both
// are, and ends purple if either opened the address, blue if neither did;
// each failure has its box.
void TestAboutWindow::answersInAnyOrder()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(bool, secondFirst);

    support::Forms forms;
    QVERIFY(openAbout());
    QLabel *label = Form4->Label4;
    Desktop desktop(XdgOpen::Answering);
    QVERIFY(desktop.isValid());
    const int failures = int(first == u"3"_s) + int(second == u"3"_s);
    support::BoxHand hand(support::always({support::Answer::Click, texts::ok}));

    QVERIFY(use(label, Way::Click, hand));
    QTRY_COMPARE(desktop.calls().size(), 1);
    QVERIFY(use(label, Way::Click, hand));
    QTRY_COMPARE(desktop.calls().size(), 2);
    QCOMPARE(colourOf(label), TForm4::vlink);
    QVERIFY(desktop.answers.isEmpty());

    const QList<std::pair<int, QString>> order = secondFirst
        ? QList<std::pair<int, QString>>{{2, second}, {1, first}}
        : QList<std::pair<int, QString>>{{1, first}, {2, second}};
    QVERIFY(desktop.answer(order[0].first, order[0].second));
    QTRY_COMPARE(desktop.answers.size(), 1);
    QTRY_COMPARE(hand.open(), 0);
    // One click is still out: the link still shows it was used.
    QCOMPARE(colourOf(label), TForm4::vlink);
    QVERIFY(desktop.answer(order[1].first, order[1].second));
    QTRY_COMPARE(desktop.answers.size(), 2);
    QTRY_COMPARE(hand.open(), 0);

    QCOMPARE(hand.boxes().size(), failures);
    for (const support::Box &box : hand.boxes())
        QVERIFY(support::expectMessage(box, texts::cannotOpen(siteUrl)));
    const QRgb end = failures == 2 ? TForm4::link : TForm4::vlink;
    QCOMPARE(colourOf(label), end);
    QVERIFY(drawnIn(label, end));
    QCOMPARE(desktop.calls(), (QStringList{handed(siteUrl), handed(siteUrl)}));
}

void TestAboutWindow::answerWhilePressed_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    for (const QString &first : {u"0"_s, u"3"_s}) {
        for (const QString &second : {u"0"_s, u"3"_s}) {
            QTest::addRow("exit %s, then exit %s", qPrintable(first), qPrintable(second))
                << first << second;
        }
    }
}

// The first click's answer comes while the link is pressed again: the link
// stays red until the release, and the second click's answer decides.
void TestAboutWindow::answerWhilePressed()
{
    QFETCH(QString, first);
    QFETCH(QString, second);

    support::Forms forms;
    QVERIFY(openAbout());
    QLabel *label = Form4->Label7;
    const QPoint at = label->rect().center();
    Desktop desktop(XdgOpen::Answering);
    QVERIFY(desktop.isValid());
    support::BoxHand hand(support::always({support::Answer::Click, texts::ok}));

    QVERIFY(use(label, Way::Click, hand));
    QTRY_COMPARE(desktop.calls().size(), 1);
    press(Route::Widget, label, Qt::LeftButton, at);
    QVERIFY(desktop.answer(1, first));
    QTRY_COMPARE(desktop.answers.size(), 1);
    QTRY_COMPARE(hand.open(), 0);
    QCOMPARE(hand.boxes().size(), int(first == u"3"_s));
    QCOMPARE(colourOf(label), TForm4::alink);

    release(Route::Widget, label, Qt::LeftButton, at);
    QTRY_COMPARE(desktop.calls().size(), 2);
    QCOMPARE(colourOf(label), TForm4::vlink);
    QVERIFY(desktop.answer(2, second));
    QTRY_COMPARE(desktop.answers.size(), 2);
    QTRY_COMPARE(hand.open(), 0);
    QCOMPARE(hand.boxes().size(), int(first == u"3"_s) + int(second == u"3"_s));
    const QRgb end = first == u"3"_s && second == u"3"_s ? TForm4::link : TForm4::vlink;
    QCOMPARE(colourOf(label), end);
    QCOMPARE(colourOf(Form4->Label4), TForm4::link);
}

void TestAboutWindow::answerAfterHiding_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("opened");
    QTest::newRow("exit 0") << u"0"_s << true;
    QTest::newRow("exit 3") << u"3"_s << false;
}

// An answer that comes once the About window is closed still has its box,
// over the start window, and the link shows it when the window is back.
void TestAboutWindow::answerAfterHiding()
{
    QFETCH(QString, answer);
    QFETCH(bool, opened);

    support::Forms forms;
    QVERIFY(openAbout());
    QLabel *label = Form4->Label4;
    Desktop desktop(XdgOpen::Answering);
    QVERIFY(desktop.isValid());
    support::BoxHand hand(
        support::inTurn(opened ? QList<support::Reply>()
                               : QList<support::Reply>{{support::Answer::Click, texts::ok}}));
    QVERIFY(use(label, Way::Click, hand));
    QTRY_COMPARE(desktop.calls().size(), 1);
    Form4->windowHandle()->close();
    QTRY_VERIFY(!Form4->isVisible());

    QVERIFY(desktop.answer(1, answer));
    QTRY_COMPARE(desktop.answers.size(), 1);
    if (opened) {
        QVERIFY(hand.boxes().isEmpty());
    } else {
        QTRY_VERIFY(hand.boxes().value(0).closed);
        QVERIFY(support::expectMessage(hand.boxes().first(), texts::cannotOpen(siteUrl)));
        QCOMPARE(hand.boxes().first().owner.data(), Form1);
    }
    QVERIFY(!Form4->isVisible());
    QVERIFY(Form1->isVisible());

    QVERIFY(openAbout());
    const QRgb end = opened ? TForm4::vlink : TForm4::link;
    QCOMPARE(colourOf(label), end);
    QVERIFY(drawnIn(label, end));
}

void TestAboutWindow::heldKeyOpensOnce_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<Qt::Key>("key");
    for (int number : {4, 7}) {
        QTest::addRow("Label%d, Space", number) << number << Qt::Key_Space;
        QTest::addRow("Label%d, Return", number) << number << Qt::Key_Return;
    }
}

void TestAboutWindow::heldKeyOpensOnce()
{
    QFETCH(int, number);
    QFETCH(Qt::Key, key);

    support::Forms forms;
    QVERIFY(openAbout());
    QLabel *label = linkLabel(number);
    QVERIFY(tabTo(label));
    const QString text = key == Qt::Key_Space ? u" "_s : u"\r"_s;
    // A key held down: one press, the keyboard's repeats, one release.
    QTest::simulateEvent(label, true, key, Qt::NoModifier, text, false);
    for (int repeat = 0; repeat < 3; ++repeat)
        QTest::simulateEvent(label, true, key, Qt::NoModifier, text, true);
    QTest::simulateEvent(label, false, key, Qt::NoModifier, text, false);
    QCOMPARE(opener.opened, QStringList{linkUrl(number)});
    QCOMPARE(colourOf(label), TForm4::vlink);
}

void TestAboutWindow::otherKeysOpenNothing_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    for (int number : {4, 7}) {
        QTest::addRow("Label%d, Ctrl+Return", number)
            << number << Qt::Key_Return << u"\r"_s << Qt::KeyboardModifiers(Qt::ControlModifier);
        QTest::addRow("Label%d, Alt+Return", number)
            << number << Qt::Key_Return << u"\r"_s << Qt::KeyboardModifiers(Qt::AltModifier);
        QTest::addRow("Label%d, Shift+Space", number)
            << number << Qt::Key_Space << u" "_s << Qt::KeyboardModifiers(Qt::ShiftModifier);
        QTest::addRow("Label%d, letter", number)
            << number << Qt::Key_A << u"a"_s << Qt::KeyboardModifiers();
        QTest::addRow("Label%d, Escape", number)
            << number << Qt::Key_Escape << u"\x1b"_s << Qt::KeyboardModifiers();
    }
}

void TestAboutWindow::otherKeysOpenNothing()
{
    QFETCH(int, number);
    QFETCH(Qt::Key, key);
    QFETCH(QString, text);
    QFETCH(Qt::KeyboardModifiers, modifiers);

    support::Forms forms;
    QVERIFY(openAbout());
    QLabel *label = linkLabel(number);
    QVERIFY(tabTo(label));
    support::press(key, text, modifiers);
    QVERIFY(opener.opened.isEmpty());
    QCOMPARE(colourOf(label), TForm4::link);
    QCOMPARE(QApplication::focusWidget(), label);
    QVERIFY(Form4->isVisible());
}

void TestAboutWindow::tabReachesLinks()
{
    support::Forms forms;
    QVERIFY(openAbout());
    // The window opens on the site's link; Tab goes on to the channel's and
    // back, and Shift+Tab the other way round.
    QTRY_COMPARE(QApplication::focusWidget(), Form4->Label4);
    const QList<QWidget *> forward = {Form4->Label7, Form4->Label4, Form4->Label7};
    for (QWidget *next : forward) {
        support::press(Qt::Key_Tab, u"\t"_s);
        QCOMPARE(QApplication::focusWidget(), next);
    }
    support::press(Qt::Key_Backtab, QString(), Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), Form4->Label4);
    support::press(Qt::Key_Backtab, QString(), Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), Form4->Label7);

    // A click opens the other link and leaves the focus where it is.
    support::click(Form4->Label4);
    QCOMPARE(opener.opened, QStringList{siteUrl});
    QCOMPARE(QApplication::focusWidget(), Form4->Label7);
}

void TestAboutWindow::focusIsDrawn_data()
{
    QTest::addColumn<int>("number");
    QTest::newRow("Label4") << 4;
    QTest::newRow("Label7") << 7;
}

void TestAboutWindow::focusIsDrawn()
{
    QFETCH(int, number);

    support::Forms forms;
    QVERIFY(openAbout());
    QLabel *label = linkLabel(number);
    QLabel *other = linkLabel(number == 4 ? 7 : 4);
    QVERIFY(tabTo(other));
    const QImage plain = label->grab().toImage();
    QVERIFY(tabTo(label));
    const QImage focused = label->grab().toImage();
    QVERIFY(focused != plain);
    // The frame lies under the text: the link keeps its colour.
    QVERIFY(drawnIn(label, TForm4::link));
    QVERIFY(tabTo(other));
    QCOMPARE(label->grab().toImage(), plain);
}

void TestAboutWindow::readAsLinks_data()
{
    QTest::addColumn<int>("number");
    QTest::newRow("Label4") << 4;
    QTest::newRow("Label7") << 7;
}

// A screen reader hears a link named by the address it shows, and can
// press it or move the focus to it.
void TestAboutWindow::readAsLinks()
{
    QFETCH(int, number);

    support::Forms forms;
    QVERIFY(openAbout());
    QLabel *label = linkLabel(number);
    QAccessibleInterface *link = QAccessible::queryAccessibleInterface(label);
    QVERIFY(link);
    QCOMPARE(link->role(), QAccessible::Link);
    QCOMPARE(link->text(QAccessible::Name), label->text());
    QCOMPARE(link->text(QAccessible::Description), linkUrl(number));
    // As Windows 7's readers and Narrator read it.
    QCOMPARE(link->text(QAccessible::Help), linkUrl(number));
    QVERIFY(link->state().focusable);
    QVERIFY(link->state().linked);
    QAccessibleActionInterface *actions = link->actionInterface();
    QVERIFY(actions);
    QCOMPARE(actions->actionNames().value(0), QAccessibleActionInterface::pressAction());
    QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::setFocusAction()));

    // Its caption still labels it.
    const auto labelled = link->relations(QAccessible::Label);
    QCOMPARE(labelled.size(), 1);
    QCOMPARE(labelled.first().first->object(), number == 4 ? Form4->Label5 : Form4->Label6);

    QVERIFY(tabTo(linkLabel(number == 4 ? 7 : 4)));
    actions->doAction(QAccessibleActionInterface::setFocusAction());
    QCOMPARE(QApplication::focusWidget(), label);
    QVERIFY(link->state().focused);
    QVERIFY(opener.opened.isEmpty());
    QCOMPARE(colourOf(label), TForm4::link);
}

int main(int argc, char *argv[])
{
    return support::run<TestAboutWindow>(argc, argv);
}
#include "tst_aboutwindow.moc"
