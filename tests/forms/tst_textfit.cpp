#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "Unit4.h"
#include "platform/fixedsize.h"
#include "platform/look.h"
#include "support.h"
#include "texts.h"

#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

using namespace Qt::StringLiterals;

// Every text the windows show, in the font the program picks on this
// machine, fits whole inside its control, and every control inside the
// client area of its window, clear of the others. Only the question
// window's credit line is left to be cut off by the frame, as designed.
namespace {

// A window manager's usual frame, title bar and borders, which comes off
// each window's fixed outer size; the offscreen platform draws none.
const QMargins usualFrame(4, 30, 4, 4);

QString textOf(const QWidget *control)
{
    if (auto *label = qobject_cast<const QLabel *>(control))
        return label->text();
    if (auto *button = qobject_cast<const QPushButton *>(control))
        return button->text();
    if (auto *field = qobject_cast<const QLineEdit *>(control))
        return field->text();
    return QString();
}

QString describe(const QWidget *control, const QWidget *form)
{
    const QPoint at = control->mapTo(form, QPoint());
    return u"%1 «%2» at %3,%4 %5x%6 in %7"_s
        .arg(QString::fromLatin1(control->metaObject()->className()), textOf(control))
        .arg(at.x())
        .arg(at.y())
        .arg(control->width())
        .arg(control->height())
        .arg(QFontInfo(control->font()).family());
}

// A field shows its whole text when it need not scroll to show its end.
bool showsWholeText(QLineEdit *field)
{
    const int cursor = field->cursorPosition();
    field->home(false);
    field->repaint();
    const int start = field->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    field->end(false);
    field->repaint();
    const int end = field->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    field->setCursorPosition(cursor);
    field->repaint();
    return end - start == field->fontMetrics().horizontalAdvance(field->text());
}

// What the window's controls do not show whole, one line each.
QStringList cutOff(QWidget *form)
{
    QStringList problems;
    // The outer rectangle as the window system holds it: Qt 5 told it runs on
    // Windows 10 takes the resize borders that Windows 10 draws invisible off
    // the frame geometry, though Wine draws none.
    const QRect client(
        QPoint(), platform::FixedSize::clientSize(support::outerGeometry(form).size(), usualFrame));
    QList<const QWidget *> placed;
    for (QWidget *control : form->findChildren<QWidget *>()) {
        if (control->window() != form || !control->isVisibleTo(form))
            continue;
        const QRect place(control->mapTo(form, QPoint()), control->size());
        if (auto *bar = qobject_cast<QMenuBar *>(control)) {
            // The bar spans the window; its items must show whole inside it.
            for (QAction *item : bar->actions()) {
                const QRect area = bar->actionGeometry(item);
                const int width = bar->fontMetrics().horizontalAdvance(item->iconText());
                if (!client.contains(area.translated(place.topLeft())) || width > area.width())
                    problems.append(u"menu bar item «%1» %2 wide in a place %3 wide at %4,%5"_s
                                        .arg(item->iconText())
                                        .arg(width)
                                        .arg(area.width())
                                        .arg(area.x())
                                        .arg(area.y()));
            }
            continue;
        }
        const QString text = textOf(control);
        if (text.isEmpty())
            continue;
        if (auto *label = qobject_cast<QLabel *>(control)) {
            const QSize needed = label->sizeHint();
            if (needed.width() > label->width() || needed.height() > label->height())
                problems.append(describe(control, form)
                    + u" needs %1x%2"_s.arg(needed.width()).arg(needed.height()));
        } else if (auto *button = qobject_cast<QPushButton *>(control)) {
            // The style's own size for the caption, bevel and margins around it
            // included: a smaller button draws its caption against the bevel.
            const QSize needed = button->sizeHint();
            if (needed.width() > button->width() || needed.height() > button->height())
                problems.append(describe(control, form)
                    + u": its caption needs %1x%2 (%3 for the text alone)"_s.arg(needed.width())
                          .arg(needed.height())
                          .arg(button->fontMetrics().horizontalAdvance(text)));
        } else if (auto *field = qobject_cast<QLineEdit *>(control)) {
            if (!showsWholeText(field))
                problems.append(describe(control, form) + u" scrolls its text"_s);
        } else {
            continue;
        }
        // The question window's credit line sits below its client area by design.
        const bool belowByDesign = form == Form2 && control == Form2->Label9;
        const bool inside = belowByDesign
            ? place.left() >= client.left() && place.right() <= client.right()
            : client.contains(place);
        if (!inside)
            problems.append(describe(control, form)
                + u" reaches out of the %1x%2 client area"_s.arg(client.width())
                      .arg(client.height()));
        for (const QWidget *other : std::as_const(placed)) {
            if (QRect(other->mapTo(form, QPoint()), other->size()).intersects(place))
                problems.append(describe(control, form) + u" covers "_s + describe(other, form));
        }
        placed.append(control);
    }
    return problems;
}

QString report(const QStringList &problems)
{
    return u"in the font %1:\n"_s.arg(QFontInfo(platform::tahoma(11)).family())
        + problems.join(u'\n');
}

} // namespace

class TestTextFit : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void startWindow();
    void startMenu();
    void aboutWindow();
    void questionAndResultWindows();
};

void TestTextFit::initTestCase()
{
    qInfo("the windows' font: %s", qPrintable(QFontInfo(platform::tahoma(11)).family()));
}

void TestTextFit::startWindow()
{
    support::Forms forms;
    QVERIFY(QTest::qWaitForWindowActive(Form1));
    const QStringList problems = cutOff(Form1);
    QVERIFY2(problems.isEmpty(), qPrintable(report(problems)));
}

// The menu sizes itself to its items; each item must still show whole.
void TestTextFit::startMenu()
{
    support::Forms forms;
    QMenuBar *bar = Form1->MainMenu1;
    QTest::mouseClick(
        bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(Form1->N1->menuAction()).center());
    QTRY_VERIFY(Form1->N1->isVisible());
    for (QAction *item : Form1->N1->actions()) {
        const QRect area = Form1->N1->actionGeometry(item);
        QVERIFY2(Form1->N1->fontMetrics().horizontalAdvance(item->text()) <= area.width(),
            qPrintable(item->text()));
        QVERIFY(Form1->N1->rect().contains(area));
    }
    QTest::keyClick(Form1->N1, Qt::Key_Escape);
    QTRY_VERIFY(!Form1->N1->isVisible());
}

void TestTextFit::aboutWindow()
{
    support::Forms forms;
    QVERIFY(support::chooseInMenu(Form1->N2));
    QVERIFY(QTest::qWaitForWindowExposed(Form4));
    const QStringList problems = cutOff(Form4);
    QVERIFY2(problems.isEmpty(), qPrintable(report(problems)));
}

// Each question as it comes, with «Ответить» once an answer is typed and
// «Ответ принят» and «Дальше» once it is taken; then the result.
void TestTextFit::questionAndResultWindows()
{
    support::Forms forms;
    QVERIFY(support::startQuiz(u"Анна Ли"_s, u"8А"_s));
    QStringList problems;
    for (int question = 1; question <= 10; ++question) {
        QCOMPARE(Form2->Label7->text(), QString::number(question));
        problems = cutOff(Form2);
        QVERIFY2(problems.isEmpty(), qPrintable(report(problems)));
        support::typeText(QString::number(support::shownAnswer()));
        QVERIFY(Form2->Button1->isVisible());
        problems = cutOff(Form2);
        QVERIFY2(problems.isEmpty(), qPrintable(report(problems)));
        support::click(Form2->Button1);
        support::click(Form2->Edit1);
        QCOMPARE(Form2->Button1->text(), texts::acceptedButton);
        QVERIFY(Form2->Button1->isVisible());
        QVERIFY(Form2->Button2->isVisible());
        problems = cutOff(Form2);
        QVERIFY2(problems.isEmpty(), qPrintable(report(problems)));
        support::click(Form2->Button2);
    }
    QVERIFY(QTest::qWaitForWindowExposed(Form3));
    QVERIFY(!Form3->Label15->text().isEmpty());
    problems = cutOff(Form3);
    QVERIFY2(problems.isEmpty(), qPrintable(report(problems)));
}

int main(int argc, char *argv[])
{
    return support::run<TestTextFit>(argc, argv);
}
#include "tst_textfit.moc"
