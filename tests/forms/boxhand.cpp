/*
 * Answers modal message boxes from a timer, so that it can act while the action under test is
 * still held inside a box's own event loop. Each tick runs look(), which records a new box through
 * note() and hands its index to the script; the script calls answer(), which sends the input. One
 * index stands for the same box in seen, up and sinceAnswer, and these lists only grow, so an
 * index kept by a script or a connection stays good. The free functions build scripts, run an
 * action under a hand and check the record it leaves.
 */
#include "boxhand.h"

#include "support.h"
#include "texts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace support {

namespace {

// Long enough for any answer to take, even in a sanitizer's build.
constexpr qint64 closingMilliseconds = 3000;

QString quoted(const QString &text)
{
    return u'"' + text + u'"';
}

} // namespace

// The timer starts at once, but it fires only in a running event loop, so the hand must exist
// before the action that puts up a box.
BoxHand::BoxHand(Script script, Fault fault, std::chrono::milliseconds interval)
    : script(std::move(script)), fault(std::move(fault))
{
    timer.setInterval(interval);
    connect(&timer, &QTimer::timeout, this, &BoxHand::look);
    timer.start();
}

BoxHand::~BoxHand() = default;

int BoxHand::open() const
{
    int count = 0;
    for (const Box &box : seen)
        count += box.closed ? 0 : 1;
    return count;
}

void BoxHand::report(const QString &what)
{
    // qFail() records the failure and returns, so the callers still go on to close the window they
    // report.
    if (fault)
        fault(what);
    else
        QTest::qFail(qPrintable(what), __FILE__, __LINE__);
}

void BoxHand::look()
{
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal)
        return;
    auto *box = qobject_cast<QMessageBox *>(modal);
    if (!box) {
        if (modal->isVisible()) {
            report(u"a modal window that is not a message box: "_s
                + QString::fromLatin1(modal->metaObject()->className()));
            modal->close();
        }
        return;
    }
    if (!box->isVisible())
        return;
    // Entries turn null when their box is gone, so a later box at the same address counts as a new
    // one.
    int index = int(up.indexOf(box));
    if (index < 0)
        index = note(box);
    if (seen[index].answered) {
        // An answered box is not offered to the script again. Past 3000 ms it is reported and
        // rejected, so that the action can return.
        if (sinceAnswer[index].elapsed() > closingMilliseconds) {
            report(u"the box %1 did not close after its answer"_s.arg(quoted(seen[index].text)));
            box->reject();
        }
        return;
    }
    script(*this, index);
}

int BoxHand::note(QMessageBox *box)
{
    Box shown;
    shown.shown = true;
    // Counted before this box joins the list: with one box still open, the new one gets depth 2.
    shown.depth = open() + 1;
    shown.caption = box->windowTitle();
    shown.text = box->text();
    shown.icon = box->icon();
    for (QAbstractButton *button : box->buttons())
        shown.buttons.append(button->text());
    if (box->defaultButton())
        shown.defaultButton = box->defaultButton()->text();
    shown.modality = box->windowModality();
    shown.owner = box->parentWidget();
    shown.textFormat = box->textFormat();
    const int index = int(seen.size());
    seen.append(shown);
    up.append(box);
    // Stays unstarted until answer() starts it; look() reads it only for an answered box.
    sinceAnswer.append(QElapsedTimer());

    connect(box, &QMessageBox::buttonClicked, this,
        [this, index](QAbstractButton *button) { seen[index].clicked = button->text(); });
    // Runs on finished and again on destroyed, which also covers a box deleted while still up. The
    // closed flag lets only the first call count.
    const auto gone = [this, index] {
        Box &record = seen[index];
        if (record.closed)
            return;
        record.closed = true;
        up[index] = nullptr;
        if (!record.answered)
            report(u"the box %1 closed before it was answered"_s.arg(quoted(record.text)));
    };
    connect(box, &QDialog::finished, this, gone);
    connect(box, &QObject::destroyed, this, gone);
    return index;
}

void BoxHand::answer(int index, Answer how, const QString &what)
{
    // Null for an index out of range or a box already gone: the answer is then dropped.
    QMessageBox *box = up.value(index);
    if (!box)
        return;
    bringToFront(box);
    // Set before the input goes out, since the input may close the box within this call and the
    // closing would then be reported as unanswered.
    seen[index].answered = true;
    sinceAnswer[index].start();
    switch (how) {
    case Answer::Click:
        for (QAbstractButton *button : box->buttons()) {
            // The whole text must match, the ampersand included: "Yes" does not find "&Yes".
            if (button->text() == what) {
                mouse(QTest::MouseClick, button, Qt::LeftButton, button->rect().center());
                return;
            }
        }
        report(u"the box %1 has no button %2"_s.arg(quoted(seen[index].text), quoted(what)));
        box->reject();
        break;
    case Answer::Escape:
        press(box, Qt::Key_Escape, u"\x1b"_s);
        break;
    case Answer::Enter:
        press(box, Qt::Key_Return, u"\r"_s);
        break;
    case Answer::Space:
        press(box, Qt::Key_Space, u" "_s);
        break;
    case Answer::Letter:
    case Answer::AltLetter:
        if (what.isEmpty()) {
            report(u"no letter to answer the box %1 with"_s.arg(quoted(seen[index].text)));
            box->reject();
            break;
        }
        // Only the first character picks the key: "y" gives the code of "Y", 0x59, which is
        // Qt::Key_Y, while the text sent stays "y".
        press(box, Qt::Key(what.front().toUpper().unicode()), what,
            how == Answer::AltLetter ? Qt::AltModifier : Qt::NoModifier);
        break;
    case Answer::Dismiss:
        box->close();
        break;
    }
}

BoxHand::Script inTurn(const QList<Reply> &replies)
{
    return [replies](BoxHand &hand, int index) {
        // With two replies, boxes 0 and 1 are answered; box 2 fails the test directly, past the
        // hand's fault handler, and is dismissed.
        if (index < replies.size()) {
            hand.answer(index, replies[index].how, replies[index].what);
            return;
        }
        QTest::qFail(qPrintable(u"a box more than the %1 expected: "_s.arg(replies.size())
                         + quoted(hand.boxes()[index].text)),
            __FILE__, __LINE__);
        hand.answer(index, Answer::Dismiss);
    };
}

BoxHand::Script always(const Reply &reply)
{
    return [reply](BoxHand &hand, int index) { hand.answer(index, reply.how, reply.what); };
}

BoxHand::Script noting(const std::function<void()> &note, const BoxHand::Script &script)
{
    return [note, script, noted = -1](BoxHand &hand, int index) mutable {
        // The script runs at each look until the box is answered, so the highest index noted keeps
        // note() to one call a box.
        if (index > noted) {
            noted = index;
            note();
        }
        script(hand, index);
    };
}

QList<Box> answerBoxes(const std::function<void()> &action, const QList<Reply> &replies)
{
    // The hand lives just as long as the action. Fewer boxes than replies is no failure here: the
    // list returned is shorter.
    BoxHand hand(inTurn(replies));
    action();
    return hand.boxes();
}

Box answerBox(const std::function<void()> &action, Answer answer, const QString &button)
{
    return answerBoxes(action, {{answer, button}}).value(0);
}

Box clickInBox(const std::function<void()> &action, const QString &button)
{
    return answerBox(action, Answer::Click, button);
}

namespace {

// The parts that every box of the program shares.
void expectBox(const Box &box, const QString &text, const QString &caption, QMessageBox::Icon icon,
    const QStringList &buttons)
{
    QVERIFY2(box.shown, qPrintable(u"no box, expected "_s + quoted(text)));
    QCOMPARE(box.text, text);
    QCOMPARE(box.caption, caption);
    QCOMPARE(box.icon, icon);
    QCOMPARE(box.buttons, buttons);
    QCOMPARE(box.modality, Qt::ApplicationModal);
    QCOMPARE(box.textFormat, Qt::PlainText);
}

} // namespace

bool expectMessage(const Box &box, const QString &text, QMessageBox::Icon icon)
{
    return checked(
        [&] { expectBox(box, text, texts::messageCaption(), icon, QStringList{texts::ok}); });
}

bool expectConfirmation(const Box &box, const QString &text)
{
    return checked([&] {
        expectBox(box, text, texts::confirmCaption, QMessageBox::Question,
            QStringList{texts::yes, texts::no});
        // A failed check inside expectBox() leaves only that function, so this line still runs;
        // checked() returns false either way.
        QCOMPARE(box.defaultButton, texts::yes);
    });
}

} // namespace support
