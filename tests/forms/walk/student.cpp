/*
 * Plays a random user of the program's four windows with Qt test input. act() carries out one
 * step: on an open popup if there is one, else a log-off query or an action on a visible window.
 * Message boxes take a separate path: decide() plans, randomReply() draws, and reply() records the
 * expected button before it sends the answer. Random choices come from the dice, so adding,
 * dropping or reordering a draw changes each later choice of a replayed walk. Push buttons that a
 * click is about to hit are announced to the model beforehand, and steps are noted in the journal.
 * Input can close a window or open a popup, which is why many methods look again before they send
 * more.
 */
#include "student.h"

#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "Unit4.h"
#include "boxhand.h"
#include "dice.h"
#include "generators.h"
#include "journal.h"
#include "model.h"
#include "platform/linklabel.h"
#include "support.h"
#include "texts.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace walk {

Student::Student(Dice &dice, Journal &journal, Model &model, support::BoxHand &hand)
    : dice(dice), journal(journal), model(model), hand(hand)
{ }

void Student::beginRun()
{
    // Drawn once for a run and read in two places: the weights for the finish question in
    // randomReply(), and those of startStep(), where a patient student gets weight 0 for closing
    // the start window.
    patient = dice.chance(60);
}

// A point inside, clear of the edge: the height drawn first, so that the
// walks recorded before stay replayable.
QPoint Student::somewhereIn(QSize size)
{
    // For a height of 20, pick(18) gives 0 to 17 and y is 1 to 18, which leaves out rows 0 and 19.
    // The max keeps the range at one or more when a side is 2 pixels or less.
    const int y = 1 + dice.pick(std::max(1, size.height() - 2));
    const int x = 1 + dice.pick(std::max(1, size.width() - 2));
    return {x, y};
}

// A point of the form that no other window covers. Where the platform hands
// the press that closes a menu on to the window under the pointer, as
// Windows does, a covered point would send the press to the window in front
// and the release to this one, which no real pointer does.
std::optional<QPoint> Student::inView(QWidget *form)
{
    // Eight tries bound the search when the window is wholly covered. Each try costs two draws, so
    // the number of draws depends on how the windows lie.
    for (int tries = 0; tries < 8; ++tries) {
        const QPoint pos = somewhereIn(form->size());
        // widgetAt() gives the innermost widget, often a label or a field, so it is that widget's
        // window that is compared with the form. It gives null where no widget of this program is
        // on top.
        const QWidget *under = QApplication::widgetAt(form->mapToGlobal(pos));
        if (under && under->window() == form)
            return pos;
    }
    // The caller must then send no click; popupStep() counts the case and leaves the menu open.
    return std::nullopt;
}

std::optional<int> Student::shownNumber() const
{
    // The model keeps its number as a plain int, so the empty value is what tells pasteText() that
    // no question is running.
    return model.questionsUp() ? std::optional<int>(model.shownNumber()) : std::nullopt;
}

// ---------------------------------------------------------------------------
// Boxes: each answered at random (or as the script says), sometimes after a
// close request or a log-off query made under it.

void Student::decide(int index)
{
    // A request planned by an earlier call has not finished yet. Answering now would take away the
    // box it is meant to run under, so the box stays up and a later call must answer it.
    if (model.boxNote(index).requestPending)
        return;
    Plan plan;
    // A scripted plan is used up by one call and costs no draw. If it asks for a request, its
    // reply is not used: the answer comes from the next plan, or from the dice once the script is
    // empty.
    if (!script.empty()) {
        plan = script.front();
        script.pop_front();
    } else {
        // Under the box, once per box: a log-off query, or a close request of
        // a window, never of the start window: closing it ends the program,
        // which the window system does not let happen while a box is up.
        if (!model.boxNote(index).requestDone && dice.chance(12)) {
            QList<QWidget *> windows;
            for (QWidget *form : {static_cast<QWidget *>(Form2), static_cast<QWidget *>(Form3),
                     static_cast<QWidget *>(Form4)})
                if (form && form->isVisible())
                    windows.append(form);
            // With no window to close, the query is the only request left, and the short circuit
            // then skips the draw. The order of the two conditions is thus part of what a replay
            // depends on.
            if (windows.isEmpty() || dice.chance(30))
                plan.endSessionFirst = true;
            else
                plan.closeFirst = windows[dice.pick(int(windows.size()))];
        }
        if (!plan.closeFirst && !plan.endSessionFirst) {
            // The poked flag holds this to one key for a box. The return leaves the box
            // unanswered, so decide() has to be called for it again.
            if (!model.boxNote(index).poked && dice.chance(8)) {
                // A key that answers nothing, as a student might press first.
                model.boxNote(index).poked = true;
                static const Qt::Key pokes[]
                    = {Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Left, Qt::Key_Right, Qt::Key_Q};
                const Qt::Key poke = pokes[dice.pick(5)];
                support::press(hand.box(index), poke,
                    poke == Qt::Key_Q         ? u"q"_s
                        : poke == Qt::Key_Tab ? u"\t"_s
                                              : QString(),
                    poke == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
                return;
            }
            plan.reply = randomReply(index);
        }
    }
    if (plan.closeFirst || plan.endSessionFirst) {
        // Both flags are set before the timer is armed, so a call that comes in between already
        // sees the request. requestPending is cleared again later, while requestDone stays and
        // keeps the dice from choosing a second request for this box.
        model.boxNote(index).requestPending = true;
        model.boxNote(index).requestDone = true;
        journal.count(
            plan.closeFirst ? u"close request under a box"_s : u"log-off query under a box"_s);
        // A zero timer runs the request from the event loop after decide() has returned, with the
        // box still up. The model is the context object, so the call is dropped if the model is
        // destroyed first.
        QTimer::singleShot(0, &model, [this, index, form = plan.closeFirst] {
            journal.note(
                u"%1 under box %2"_s.arg(form ? u"close "_s + formName(form) : u"log-off query"_s,
                    shortText(hand.boxes()[index].text)));
            if (form)
                model.closeRequest(form);
            else
                model.sessionQuery();
            // Cleared only once the request has returned, so that decide() leaves this box alone
            // until then. The note is looked up afresh instead of through a kept reference,
            // because notes live in a vector that may move when another box is added.
            model.boxNote(index).requestPending = false;
        });
        return;
    }
    reply(index, plan.reply);
}

Student::Reply Student::randomReply(int index)
{
    const support::Box &box = hand.boxes()[index];
    // Two buttons mark a question throughout these methods; a box with any other count is treated
    // as one to be acknowledged with OK.
    if (box.buttons.size() == 2) {
        // A patient student's weights for the finish question, then anyone's;
        // Enter and Space mostly land on Yes, the default.
        struct Row
        {
            Reply reply;
            int patient;
            int usual;
        };
        // The replies aimed at Yes, with Enter and Space counted among them, weigh 3+2+2+1+1 = 9
        // of 87 in the patient column and 24+12+8+2+2 = 48 of 98 in the usual one. A patient
        // student therefore agrees about one time in ten, others about every second time.
        static const Row replies[] = {
            {Reply::ClickYes, 3, 24},
            {Reply::ClickNo, 30, 20},
            {Reply::Escape, 20, 12},
            {Reply::Enter, 2, 12},
            {Reply::Space, 2, 8},
            {Reply::LetterY, 1, 2},
            {Reply::LetterN, 4, 2},
            {Reply::AltY, 1, 2},
            {Reply::AltN, 4, 2},
            {Reply::Dismiss, 20, 14},
        };
        // The finish question is recognised by its exact text. For other questions even a patient
        // student uses the usual column.
        const bool holdOn = patient && box.text == texts::finishQuestion;
        return dice
            .among(replies, [holdOn](const Row &row) { return holdOn ? row.patient : row.usual; })
            .reply;
    }
    return dice.weighted<Reply>({
        {40, Reply::ClickOk},
        {20, Reply::Escape},
        {20, Reply::Enter},
        {10, Reply::Space},
        {10, Reply::Dismiss},
    });
}

void Student::reply(int index, Reply how)
{
    QMessageBox *box = hand.box(index);
    const bool question = hand.boxes()[index].buttons.size() == 2;
    // Replies that need a Yes or No button make no sense on a box without them, so a scripted
    // ClickNo or AltY becomes ClickOk there. randomReply() draws only replies that fit, which
    // leaves this to matter for the script.
    if (!question && how != Reply::Escape && how != Reply::Enter && how != Reply::Space
        && how != Reply::Dismiss)
        how = Reply::ClickOk;
    // Done before the focus is read, since activating a window can give the focus to one of its
    // widgets, and the predictions for Enter and Space rest on that.
    support::bringToFront(box);
    auto *focused = qobject_cast<QPushButton *>(box->focusWidget());
    // A focused push button that is not one of the box's answers counts as no focus at all.
    if (focused && !box->buttons().contains(focused))
        focused = nullptr;
    // This reference is written through only before hand.answer(). An answer may bring up another
    // box, and the vector that holds the notes may then move.
    Model::BoxNote &note = model.boxNote(index);
    // The reply and what it must press are written down before the box
    // goes, so that what the box reports can be checked against them.
    switch (how) {
    case Reply::ClickYes:
    case Reply::ClickNo:
    case Reply::ClickOk: {
        const QString text = how == Reply::ClickYes ? texts::yes
            : how == Reply::ClickNo                 ? texts::no
                                                    : texts::ok;
        note.reply = u"click "_s + text;
        note.predicted = text;
        hand.answer(index, support::Answer::Click, text);
        break;
    }
    case Reply::Escape:
        note.reply = u"Esc"_s;
        // QMessageBox maps Esc to its escape button: No beside a Yes, or the only button of a box
        // that has just one.
        note.predicted = question ? texts::no : texts::ok;
        hand.answer(index, support::Answer::Escape);
        break;
    case Reply::Enter: {
        note.reply = u"Enter"_s;
        // Enter presses the button with the focus, else the default one; a
        // box with one button makes that one the default.
        QPushButton *target = focused ? focused : box->defaultButton();
        // With neither a focused nor a default button the prediction falls back to Yes for a
        // question and OK otherwise.
        note.predicted = target ? target->text() : question ? texts::yes : texts::ok;
        hand.answer(index, support::Answer::Enter);
        break;
    }
    case Reply::Space:
        // Space acts on the focused button alone. Without one it would leave the box open, so Esc
        // is sent in its place and written down as such.
        if (!focused) {
            note.reply = u"Esc (no button had the focus for Space)"_s;
            note.predicted = question ? texts::no : texts::ok;
            hand.answer(index, support::Answer::Escape);
            break;
        }
        note.reply = u"Space on "_s + focused->text();
        note.predicted = focused->text();
        hand.answer(index, support::Answer::Space);
        break;
    case Reply::LetterY:
    case Reply::LetterN:
        note.reply = how == Reply::LetterY ? u"key y"_s : u"key n"_s;
        note.predicted = how == Reply::LetterY ? texts::yes : texts::no;
        hand.answer(index, support::Answer::Letter, how == Reply::LetterY ? u"y"_s : u"n"_s);
        break;
    case Reply::AltY:
    case Reply::AltN:
        note.reply = how == Reply::AltY ? u"Alt+Y"_s : u"Alt+N"_s;
        note.predicted = how == Reply::AltY ? texts::yes : texts::no;
        hand.answer(index, support::Answer::AltLetter, how == Reply::AltY ? u"y"_s : u"n"_s);
        break;
    case Reply::Dismiss:
        note.reply = u"closed by its title bar"_s;
        // Left empty on purpose: closing by the title bar claims no particular button, so there is
        // none to hold the box's report against.
        note.predicted = std::nullopt;
        hand.answer(index, support::Answer::Dismiss);
        break;
    }
    // The count goes by the first word, so "key y" and "key n" both fall under "key", and "closed
    // by its title bar" under "closed". The note is fetched again because the answer may have
    // added boxes.
    journal.count(u"box reply: "_s + model.boxNote(index).reply.section(u' ', 0, 0));
}

// ---------------------------------------------------------------------------
// Steps: one user action on whichever window the student picks.

void Student::act()
{
    // An open popup takes the mouse and keyboard input, so it must be dealt with before a window
    // is picked. The log-off draw is made only when no popup is up.
    if (QWidget *popup = QApplication::activePopupWidget()) {
        popupStep(popup);
    } else if (dice.chance(2)) {
        journal.note(u"log-off query"_s);
        model.sessionQuery();
    } else if (QWidget *form = pickForm()) {
        if (form == Form1)
            startStep();
        else if (form == Form2)
            questionStep();
        else if (form == Form3)
            resultStep();
        else
            aboutStep();
    } else {
        journal.problem(u"no window is visible while the program runs"_s);
    }
}

QWidget *Student::pickForm()
{
    // A window counts only while its pointer is set and it is visible; deleted and hidden ones are
    // passed over.
    QList<QWidget *> shown;
    for (QWidget *form : {static_cast<QWidget *>(Form1), static_cast<QWidget *>(Form2),
             static_cast<QWidget *>(Form3), static_cast<QWidget *>(Form4)})
        if (form && form->isVisible())
            shown.append(form);
    if (shown.isEmpty())
        return nullptr;
    QWidget *active = QApplication::activeWindow();
    // The active window may be null or none of the four, and then no chance is drawn. With two
    // windows shown the active one is kept about nine times in ten: 80 in 100 here, and half of
    // the other 20 in the pick below.
    if (active && shown.contains(active) && dice.chance(80))
        return active;
    QWidget *form = shown[dice.pick(int(shown.size()))];
    if (form != active) {
        // The student brings the window to the front first.
        journal.note(u"activate "_s + formName(form));
        form->activateWindow();
        // Lets the activation take effect before the step reads the focus or sends input.
        QCoreApplication::processEvents();
    }
    return form;
}

void Student::popupStep(QWidget *popup)
{
    auto *menu = qobject_cast<QMenu *>(popup);
    // Stays empty when the popup is not a QMenu or shows no items. The item action then gets
    // weight 0, which protects both the pick from an empty list and the use of a null menu.
    // Disabled items are not filtered out.
    QList<QAction *> actions;
    if (menu)
        for (QAction *action : menu->actions())
            if (!action->isSeparator() && action->isVisible())
                actions.append(action);
    dice.act({
        {actions.isEmpty() ? 0 : 6,
            [&] {
                QAction *action = actions[dice.pick(int(actions.size()))];
                journal.note(u"click menu item "_s + shortText(action->text()));
                journal.count(u"popup: item"_s);
                // actionGeometry() is in the menu's own coordinates, so the click is sent to the
                // menu and not to a window behind it.
                const QRect place = menu->actionGeometry(action);
                support::mouse(QTest::MouseClick, menu, Qt::LeftButton, place.center());
            }},
        {3,
            [&] {
                journal.note(u"Esc in a menu"_s);
                support::press(popup, Qt::Key_Escape, u"\x1b"_s);
            }},
        {3,
            [&] {
                static const Qt::Key keys[]
                    = {Qt::Key_Down, Qt::Key_Up, Qt::Key_Return, Qt::Key_Left, Qt::Key_Right};
                const Qt::Key code = keys[dice.pick(5)];
                journal.note(u"key %1 in a menu"_s.arg(int(code), 0, 16));
                support::press(popup, code, code == Qt::Key_Return ? u"\r"_s : QString());
            }},
        {2,
            [&] {
                // A click outside the menu closes it.
                QWidget *form = nullptr;
                // Takes the first visible window in the order Form1 to Form4, without a draw.
                for (QWidget *f : {static_cast<QWidget *>(Form1), static_cast<QWidget *>(Form2),
                         static_cast<QWidget *>(Form3), static_cast<QWidget *>(Form4)})
                    if (f && f->isVisible() && !form)
                        form = f;
                if (!form)
                    return;
                const std::optional<QPoint> pos = inView(form);
                if (!pos) {
                    journal.count(u"popup: no point of the form in view"_s);
                    return;
                }
                journal.note(u"click outside the menu on "_s + formName(form));
                // The press that closes the menu may also reach the window below, so a push button
                // at that point is announced in case it gets clicked.
                if (QWidget *under = form->childAt(*pos); qobject_cast<QPushButton *>(under))
                    model.mayClick(under);
                support::mouse(QTest::MouseClick, form, Qt::LeftButton, *pos);
            }},
    });
}

void Student::startStep()
{
    const QList<QWidget *> targets{Form1->Edit1, Form1->Edit2, Form1->Button1, Form1->Label1,
        Form1->Label2, Form1->Label3, Form1->Label4};
    // The weights add up to 41 for a patient student and 40 for others, so the quiz is started
    // properly in 6 of 41 steps here against 4 of 40. Half or more of the steps go to commonStep()
    // with its weight of 30.
    dice.act({
        {patient ? 6 : 4,
            [&] {
                // Sensible input, then "Начать работу".
                static const QStringList names{u"Иван Петров"_s, u"Ann"_s, u"   "_s,
                    u"имя и фамилия"_s, u"Tom & Jerry"_s, u"<b>x</b>"_s, u"Ёжик"_s, u"O'Brien"_s};
                // Both lists hold blank entries and ones with an ampersand, and the names a tag as
                // well. Qt widgets can take such text for a mnemonic or for rich text when they
                // show it.
                static const QStringList classes{
                    u"8А"_s, u"11Б"_s, u"5"_s, u"введите класс"_s, u" "_s, u"&&"_s};
                // The class is drawn first, as in the walks recorded before.
                const QString &group = classes[dice.pick(int(classes.size()))];
                fillAndStart(names[dice.pick(int(names.size()))], group);
            }},
        {1, [&] { menuByMouse(); }},
        {1, [&] { menuByKeyboard(); }},
        {1,
            [&] {
                journal.note(u"trigger \"О программе\""_s);
                // Runs the action directly, with no menu opened and no input event, unlike the two
                // menu methods above.
                Form1->N2->trigger();
            }},
        {patient ? 0 : 1,
            [&] {
                journal.note(u"close the start window"_s);
                model.closeRequest(Form1);
            }},
        {2,
            [&] {
                // A click into a field: it clears the start text only.
                QLineEdit *field = dice.chance(50) ? Form1->Edit1 : Form1->Edit2;
                // Read before the click, as the check below compares the field with what it held
                // at this moment.
                const QString before = field->text();
                const QString hint = field == Form1->Edit1 ? texts::nameHint : texts::classHint;
                const bool twice = dice.chance(30);
                journal.note(
                    u"%1 into Form1 %2 holding %3"_s.arg(twice ? u"double click"_s : u"click"_s,
                        field == Form1->Edit1 ? u"Edit1"_s : u"Edit2"_s, shortText(before)));
                const QPoint at = somewhereIn(field->size());
                if (twice)
                    doubleClick(field, Qt::LeftButton, at);
                else
                    support::mouse(QTest::MouseClick, field, Qt::LeftButton, at);
                // The click may have ended the program or opened a popup, such as a context menu;
                // the field is then not looked at.
                if (Form1 && !QApplication::activePopupWidget()) {
                    // A field that held its hint must now be empty, while one that held "Ann" must
                    // still hold "Ann". A double click is held to the same rule.
                    const QString expected = before == hint ? QString() : before;
                    if (field->text() != expected)
                        journal.problem(u"a click into a field holding %1 left %2"_s.arg(
                            shortText(before), shortText(field->text())));
                }
            }},
        {30, [&] { commonStep(Form1, targets); }},
    });
}

void Student::questionStep()
{
    // Button1 and Button2 are listed twice to double their share: each is the target of 2 in 9 of
    // the aimed mouse actions.
    const QList<QWidget *> targets{Form2->Edit1, Form2->Button1, Form2->Button1, Form2->Button2,
        Form2->Button2, Form2->Button3, Form2->Label3, Form2->Label7, Form2->Label5};
    dice.act({
        // The right answer, typed.
        {8, [&] { answer(QString::number(model.shownNumber())); }},
        {3, [&] { answer(typedText(dice, true)); }},
        {4,
            [&] {
                // Pasted text, answered at once.
                journal.note(u"paste and answer"_s);
                clearAnswerField();
                // paste() draws its own text. The field was emptied just before, so the pasted
                // text is not mixed with an earlier answer.
                paste(Form2);
                if (Form2->isVisible() && !QApplication::activePopupWidget())
                    click(Form2->Button1);
            }},
        {4,
            [&] {
                journal.note(u"click \"Дальше\""_s);
                click(Form2->Button2);
            }},
        {1,
            [&] {
                journal.note(u"close the question window"_s);
                model.closeRequest(Form2);
            }},
        {30, [&] { commonStep(Form2, targets); }},
    });
}

void Student::resultStep()
{
    const QList<QWidget *> targets{Form3->Label1, Form3->Label2, Form3->Label10, Form3->Label15};
    // Drawn apart from the weights in commonStep(), so closing takes 15 in 100 of the steps on
    // this window whatever those weights are.
    if (dice.chance(15)) {
        journal.note(u"close the result window"_s);
        model.closeRequest(Form3);
        return;
    }
    commonStep(Form3, targets);
}

void Student::aboutStep()
{
    dice.act({
        {10,
            [&] {
                // The action is drawn first, as in the walks recorded before;
                // each of the mouse's and the screen reader's is as likely.
                const auto action = static_cast<Model::LinkAction>(
                    dice.pick(int(Model::LinkAction::ScreenReaderPress) + 1));
                // The pick covers the values 0 to 8, Click to ScreenReaderPress. EnterOrSpace is 9
                // and stays out of reach, as it comes from keyOnLink(). A new action that is to be
                // drawn belongs before ScreenReaderPress in the enum, and it changes what a
                // recorded draw means.
                linkAction(dice.chance(50) ? Form4->Label4 : Form4->Label7, action);
            }},
        {2,
            [&] {
                journal.note(u"close the About window"_s);
                model.closeRequest(Form4);
            }},
        {3,
            [&] {
                commonStep(Form4, {Form4->Label1, Form4->Label4, Form4->Label7, Form4->Label8});
            }},
    });
}

// Keys, text, pastes and clicks anywhere in the window.
void Student::commonStep(QWidget *form, const QList<QWidget *> &targets)
{
    dice.act({
        {25, [&] { randomKey(form); }},
        {8, [&] { typeText(form, typedText(dice, false)); }},
        {10, [&] { paste(form); }},
        {3,
            [&] {
                journal.note(u"Ctrl+V"_s);
                QGuiApplication::clipboard()->setText(pasteText(dice, shownNumber()));
                // Ctrl with a letter types the letter's place in the alphabet as a control
                // character, and V is the 22nd.
                support::press(form, Qt::Key_V, QString(QChar(22)), Qt::ControlModifier);
            }},
        {30,
            [&] {
                // The kind is drawn first, as in the walks recorded before.
                const Mouse kind = pickMouse();
                mouseOn(form, targets[dice.pick(int(targets.size()))], kind);
            }},
        {6, [&] { mouseOn(form, form, pickMouse()); }},
    });
}

// Each action below only fills in the key, its text and its modifiers, plus the flags that say
// which rule applies. The key is sent once, after the draw, and the focused field is then compared
// with its earlier text.
void Student::randomKey(QWidget *form)
{
    QWidget *focus = form->focusWidget();
    auto *field = qobject_cast<QLineEdit *>(focus);
    const QString before = field ? field->text() : QString();
    Qt::Key code = Qt::Key_unknown;
    QString text;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    bool filteredInAnswer = false; // a character the answer field must refuse
    bool digit = false;
    dice.act({
        {10,
            [&] {
                digit = true;
                // The key and its text are built from the same draw: a 3 gives Key_3, and from
                // that the text "3".
                code = Qt::Key(Qt::Key_0 + dice.pick(10));
                text = QString(QChar(u'0' + (code - Qt::Key_0)));
            }},
        {8,
            [&] {
                const int letter = dice.pick(26);
                code = Qt::Key(Qt::Key_A + letter);
                const bool upper = dice.chance(30);
                modifiers = upper ? Qt::ShiftModifier : Qt::NoModifier;
                text = QString(QChar((upper ? u'A' : u'a') + letter));
                filteredInAnswer = true;
            }},
        {5,
            [&] {
                // The range 0x410 to 0x44F holds the 32 capitals from А to Я and the 32 small
                // letters from а to я; Ё and ё lie outside it.
                const QChar c = QChar(char16_t(0x410 + dice.pick(64)));
                // Qt names such a key by its capital letter, so а (0x430) and А (0x410) both give
                // 0x410. Only the text tells them apart, as no Shift is set here.
                code = Qt::Key(c.toUpper().unicode());
                text = QString(c);
                filteredInAnswer = true;
            }},
        {3,
            [&] {
                code = Qt::Key_Minus;
                text = u"-"_s;
                filteredInAnswer = true;
            }},
        {3,
            [&] {
                code = Qt::Key_Space;
                text = u" "_s;
                filteredInAnswer = !qobject_cast<QPushButton *>(focus);
                // Space clicks a focused push button, so the model is told before the key goes
                // out.
                if (auto *button = qobject_cast<QPushButton *>(focus))
                    model.mayClick(button);
            }},
        {3,
            [&] {
                code = dice.chance(50) ? Qt::Key_Return : Qt::Key_Enter;
                // Qt::Key_Enter is the key on the number pad and carries the keypad modifier;
                // keyOnLink() disregards that modifier.
                modifiers = code == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
                text = u"\r"_s;
                filteredInAnswer = true;
            }},
        {3,
            [&] {
                code = Qt::Key_Escape;
                text = u"\x1b"_s;
                filteredInAnswer = true;
            }},
        {4,
            [&] {
                // filteredInAnswer stays false because Backspace may rightly change the answer
                // field. The same holds for Delete in the group of moves below.
                code = Qt::Key_Backspace;
                text = u"\b"_s;
            }},
        {4,
            [&] {
                code = dice.chance(70) ? Qt::Key_Tab : Qt::Key_Backtab;
                // Shift+Tab reaches Qt as Key_Backtab with Shift held, and is sent here without
                // text.
                modifiers = code == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier;
                text = code == Qt::Key_Tab ? u"\t"_s : QString();
            }},
        {3,
            [&] {
                static const Qt::Key moves[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Home,
                    Qt::Key_End, Qt::Key_Up, Qt::Key_Down, Qt::Key_PageUp, Qt::Key_Delete};
                code = moves[dice.pick(8)];
                modifiers = dice.chance(30) ? Qt::ShiftModifier : Qt::NoModifier;
            }},
        {6,
            [&] {
                // Ctrl+letter types a control character; it may also be a shortcut.
                const int letter = dice.pick(26);
                code = Qt::Key(Qt::Key_A + letter);
                modifiers
                    = Qt::ControlModifier | (dice.chance(15) ? Qt::ShiftModifier : Qt::NoModifier);
                // The letter's place again: Ctrl+A gives 1, Ctrl+M gives 13, which is a carriage
                // return, and Ctrl+Z gives 26.
                text = QString(QChar(char16_t(letter + 1)));
                filteredInAnswer = letter != 7; // Ctrl+H is backspace
            }},
        {2,
            [&] {
                const int letter = dice.pick(26);
                code = Qt::Key(Qt::Key_A + letter);
                modifiers = Qt::AltModifier;
                text = QString(QChar(u'a' + letter));
            }},
        {2, [&] { code = Qt::Key(Qt::Key_F1 + dice.pick(12)); }},
        {3,
            [&] {
                static const Qt::Key punctuation[]
                    = {Qt::Key_Period, Qt::Key_Comma, Qt::Key_Dollar, Qt::Key_Plus,
                        Qt::Key_Ampersand, Qt::Key_Less, Qt::Key_Apostrophe, Qt::Key_Slash};
                code = punctuation[dice.pick(8)];
                // Works because the Qt codes of these keys equal their characters, such as 0x2C
                // for the comma. A key without that property could not simply be added to the
                // list.
                text = QString(QChar(char16_t(code)));
                filteredInAnswer = true;
            }},
        {1,
            [&] {
                code = Qt::Key_Insert;
                // Ctrl+Insert copies.
                modifiers = dice.chance(50) ? Qt::ControlModifier : Qt::NoModifier;
            }},
        {1, [&] { code = Qt::Key_Menu; }},
        // Alt alone selects a menu bar.
        {1, [&] { code = Qt::Key_Alt; }},
    });
    // Written before the key is sent, so that a problem the key causes follows it in the journal.
    journal.note(
        u"key %1 text %2 modifiers %3 on %4 (focus %5)"_s.arg(int(code), 0, 16)
            .arg(shortText(text))
            .arg(int(modifiers), 0, 16)
            .arg(formName(form),
                focus ? QString::fromLatin1(focus->metaObject()->className()) : u"none"_s));
    journal.count(u"key"_s);
    // Must come before the press: it goes by the widget that has the focus now, and the key may
    // move the focus or close the window.
    keyOnLink(form, code, modifiers);
    support::press(form, code, text, modifiers);
    // Form1 is the sign that the program still runs. Without it the field pointer must not be
    // read, and with a popup open the key's effect is not judged.
    if (!field || QApplication::activePopupWidget() || !Form1)
        return;
    // If the field held "101", an "x" must leave "101". Digits are not flagged, so no claim is
    // made here about which of them the field takes.
    if (Form2 && field == Form2->Edit1 && filteredInAnswer && field->text() != before)
        journal.problem(
            u"the answer field took the key %1 (text %2): %3 became %4"_s.arg(int(code), 0, 16)
                .arg(shortText(text), shortText(before), shortText(field->text())));
    if (field == Form1->Edit1 && digit && field->text() != before)
        journal.problem(u"the name field took the digit %1"_s.arg(text));
}

void Student::typeText(QWidget *form, const QString &text)
{
    journal.note(u"type %1 on %2"_s.arg(shortText(text), formName(form)));
    journal.count(u"typed texts"_s);
    // Any character can close the window or open a popup. The loop looks before each one and drops
    // the rest of the text when that has happened.
    QPointer<QWidget> guard(form);
    for (QChar c : text) {
        if (!guard || !guard->isVisible() || QApplication::activePopupWidget())
            return;
        // Space presses a button that has the focus.
        if (auto *button = qobject_cast<QPushButton *>(form->focusWidget()); button && c == u' ')
            model.mayClick(button);
        // On a focused link of the About window a Space counts as opening it. keyOnLink() sorts
        // out the window and the focus, so the call can be made for whichever form is typed on.
        if (c == u' ')
            keyOnLink(form, Qt::Key_Space, Qt::NoModifier);
        support::typeCharacter(c, form);
    }
}

void Student::paste(QWidget *form)
{
    const QString text = pasteText(dice, shownNumber());
    journal.note(u"paste %1 with Shift+Insert on %2"_s.arg(shortText(text), formName(form)));
    // The size is in UTF-16 units; a text of exactly 10000 still counts as an ordinary paste.
    journal.count(text.size() > 10000 ? u"pastes over 10000 units"_s : u"pastes"_s);
    support::paste(text, form);
}

Student::Mouse Student::pickMouse()
{
    // The weights add up to 10: half of the actions are single left clicks, and 7 in 10 use the
    // left button.
    return dice.weighted<Mouse>({
        {5, {Qt::LeftButton, QTest::MouseClick}},
        {2, {Qt::LeftButton, QTest::MouseDClick}},
        {1, {Qt::RightButton, QTest::MouseClick}},
        {1, {Qt::MiddleButton, QTest::MouseClick}},
        {1, {Qt::RightButton, QTest::MouseDClick}},
    });
}

void Student::mouseOn(QWidget *form, QWidget *target, Mouse kind)
{
    const auto [button, action] = kind;
    const QRect area = target == form ? form->rect() : target->rect();
    const QPoint local = somewhereIn(area.size());
    const QPoint inForm = target->mapTo(form, local);
    // A target may reach beyond the window's edge. Such a point is dropped without a note, though
    // its draws have been made.
    if (!form->rect().contains(inForm))
        return;
    // What lies at the point can differ from the target, for instance when the target is the form
    // itself. The rest goes by what is really there; null means the bare window.
    QWidget *under = form->childAt(inForm);
    journal.note(
        u"%1 %2 at %3,%4 on %5 (%6)"_s
            .arg(action == QTest::MouseDClick ? u"double click"_s : u"click"_s)
            .arg(button == Qt::LeftButton       ? u"left"_s
                    : button == Qt::RightButton ? u"right"_s
                                                : u"middle"_s)
            .arg(inForm.x())
            .arg(inForm.y())
            .arg(formName(form),
                under ? QString::fromLatin1(under->metaObject()->className()) : u"window"_s));
    journal.count(u"mouse"_s);
    if (button == Qt::LeftButton && qobject_cast<QPushButton *>(under))
        model.mayClick(under);
    // A click on a link must go through linkAction(), or the link would open without the model
    // knowing of it. That method draws a new point inside the label, so the one noted above is not
    // where the click lands.
    if (form == Form4 && (under == Form4->Label4 || under == Form4->Label7)) {
        using Link = Model::LinkAction;
        // Only the left button tells single from double; a right double click is passed on as one
        // RightClick.
        linkAction(static_cast<QLabel *>(under),
            button == Qt::LeftButton
                ? (action == QTest::MouseDClick ? Link::DoubleClick : Link::Click)
                : button == Qt::RightButton ? Link::RightClick
                                            : Link::MiddleClick);
        return;
    }
    if (action == QTest::MouseDClick)
        doubleClick(form, button, inForm);
    else
        support::mouse(action, form, button, inForm);
}

// The second click of a double click comes only while the window is still
// there and no box has come up over it: on a screen it would hit the box.
void Student::doubleClick(QWidget *widget, Qt::MouseButton button, QPoint local)
{
    QPointer<QWidget> window(widget->window());
    // The number of boxes before the first press. A different number after the release means that
    // the first click has brought one up.
    const int mark = int(hand.boxes().size());
    support::mouse(QTest::MousePress, widget, button, local);
    // The press alone may have destroyed the window, and the widget with it, so the release needs
    // this check of its own.
    if (!window)
        return;
    support::mouse(QTest::MouseRelease, widget, button, local);
    if (!window || !window->isVisible() || int(hand.boxes().size()) != mark) {
        journal.count(u"double clicks cut short"_s);
        return;
    }
    // QTest moves its clock on after a release so that clicks stay single.
    QTest::lastMouseTimestamp -= QTest::mouseDoubleClickInterval;
    // With the clock set back, this press falls within the double click interval at the same
    // point, so Qt delivers a double click and not a second single press.
    support::mouse(QTest::MousePress, widget, button, local);
    if (window)
        support::mouse(QTest::MouseRelease, widget, button, local);
}

// Does to the link what the action says, and tells the model what was done.
void Student::linkAction(QLabel *link, Model::LinkAction action)
{
    using Link = Model::LinkAction;
    const bool site = link == Form4->Label4;
    const QPoint inside = somewhereIn(link->size());
    // Twelve pixels below the label's lower edge in the same column, so a drag between the two
    // points crosses the edge.
    const QPoint outside(inside.x(), link->height() + 12);
    journal.note(u"link %1 action %2"_s.arg(site ? u"Label4"_s : u"Label7"_s).arg(int(action)));
    journal.count(u"link actions"_s);
    // Meant to be called between press and release, the only time the link must show this colour.
    const auto pressedColour = [&] {
        const QRgb now = link->palette().color(QPalette::WindowText).rgb();
        if (now != TForm4::alink)
            journal.problem(u"a pressed link is %1, not red"_s.arg(QColor(now).name()));
    };
    switch (action) {
    case Link::Click:
        support::mouse(QTest::MouseClick, link, Qt::LeftButton, inside);
        break;
    case Link::DoubleClick:
        doubleClick(link, Qt::LeftButton, inside);
        break;
    case Link::RightClick:
    case Link::MiddleClick:
        support::mouse(QTest::MouseClick, link,
            action == Link::RightClick ? Qt::RightButton : Qt::MiddleButton, inside);
        break;
    case Link::LeftPressDraggedOut:
    case Link::RightPressDraggedOut: {
        const Qt::MouseButton button
            = action == Link::LeftPressDraggedOut ? Qt::LeftButton : Qt::RightButton;
        support::mouse(QTest::MousePress, link, button, inside);
        pressedColour();
        // The move takes the pointer off the link before the button comes up, so the release is
        // seen as one outside it.
        support::mouse(QTest::MouseMove, link, Qt::NoButton, outside);
        support::mouse(QTest::MouseRelease, link, button, outside);
        break;
    }
    case Link::LeftPressDraggedIn:
        support::mouse(QTest::MousePress, link, Qt::LeftButton, outside);
        support::mouse(QTest::MouseMove, link, Qt::NoButton, inside);
        support::mouse(QTest::MouseRelease, link, Qt::LeftButton, inside);
        break;
    case Link::SlowClick:
        support::mouse(QTest::MousePress, link, Qt::LeftButton, inside);
        pressedColour();
        support::mouse(QTest::MouseRelease, link, Qt::LeftButton, inside);
        break;
    case Link::ScreenReaderPress: {
        QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(link);
        QAccessibleActionInterface *actions = reader ? reader->actionInterface() : nullptr;
        if (!actions) {
            journal.problem(u"a link offers a screen reader no action"_s);
            // Nothing was done to the link, so the model is not told of an action.
            return;
        }
        actions->doAction(QAccessibleActionInterface::pressAction());
        // The press may only queue a call to the link. Delivering the queued calls here makes the
        // link open within this step, before the model's account is compared with it.
        QCoreApplication::sendPostedEvents(link, QEvent::MetaCall);
        break;
    }
    case Link::EnterOrSpace:
        // Sends nothing and tells the model nothing; keys on a link are reported by keyOnLink().
        return;
    }
    // Reached only by actions that were carried out in full; the two early returns above skip it.
    model.linkActed(site, action);
}

// Enter and Space on the link that has the focus open it as a click does;
// a key goes nowhere while a box or a menu is up.
void Student::keyOnLink(QWidget *form, Qt::Key code, Qt::KeyboardModifiers modifiers)
{
    if (form != Form4 || QApplication::activePopupWidget() || QApplication::activeModalWidget())
        return;
    QWidget *focus = form->focusWidget();
    if (focus != Form4->Label4 && focus != Form4->Label7)
        return;
    // Enter on the number pad passes with its keypad modifier masked out, while Ctrl+Enter or
    // Shift+Space is not counted as opening the link.
    if ((modifiers & ~Qt::KeypadModifier) != Qt::NoModifier)
        return;
    if (code != Qt::Key_Space && code != Qt::Key_Return && code != Qt::Key_Enter)
        return;
    // Both callers send the key after this call, so the model expects the opening before it
    // happens.
    model.linkActed(focus == Form4->Label4, Model::LinkAction::EnterOrSpace);
    journal.count(u"link keys"_s);
}

void Student::menuByMouse()
{
    journal.note(u"open the menu with the mouse"_s);
    journal.count(u"menu: by mouse"_s);
    // The place of the menu's title in the menu bar's coordinates, hence the click on the bar
    // itself.
    const QRect place = Form1->MainMenu1->actionGeometry(Form1->N1->menuAction());
    // The menu is left open on return; the next act() finds it as the active popup and goes on in
    // popupStep().
    support::mouse(QTest::MouseClick, Form1->MainMenu1, Qt::LeftButton, place.center());
}

void Student::menuByKeyboard()
{
    // Alt alone selects the menu bar; Down opens the menu; Down again moves
    // through its items; Enter chooses one.
    const int downs = dice.pick(3);
    journal.note(u"menu by keyboard: Alt, Down, %1 x Down, Enter"_s.arg(downs));
    journal.count(u"menu: by keyboard"_s);
    // "Закрыть" ends the program, and Form1's window with it, on its press.
    support::press(Form1, Qt::Key_Alt);
    support::press(Form1, Qt::Key_Down);
    // Whether the keys open a menu may depend on the platform, so a closed one is counted and not
    // reported as a problem.
    if (!QApplication::activePopupWidget()) {
        journal.count(u"menu: keyboard did not open it"_s);
        return;
    }
    // Looks for the popup before each key, so that no Down goes to the form after the menu has
    // closed. The Return below is held back in the same way.
    for (int i = 0; i < downs && QApplication::activePopupWidget(); ++i)
        support::press(Form1, Qt::Key_Down);
    if (QApplication::activePopupWidget())
        support::press(Form1, Qt::Key_Return, u"\r"_s);
}

void Student::click(QWidget *widget)
{
    if (!widget->window()->isVisible())
        return;
    // Announces the push button found at the centre, which is the one the click will hit even if
    // another widget was asked for.
    if (QWidget *under
        = widget->window()->childAt(widget->mapTo(widget->window(), widget->rect().center()));
        qobject_cast<QPushButton *>(under))
        model.mayClick(under);
    support::mouse(QTest::MouseClick, widget, Qt::LeftButton, widget->rect().center());
}

void Student::fillAndStart(const QString &name, const QString &group)
{
    journal.note(
        u"fill in %1 and %2, then \"Начать работу\""_s.arg(shortText(name), shortText(group)));
    QPointer<QWidget> guard(Form1);
    click(Form1->Edit1);
    // An empty field is always filled, without a draw. One that still holds text keeps it about
    // half the time, so a name from an earlier step can be used again.
    if (Form1->Edit1->text().isEmpty() || dice.chance(50)) {
        support::press(Form1, Qt::Key_End);
        // End and then Shift+Home select the whole text, and the first character typed replaces
        // it.
        support::press(Form1, Qt::Key_Home, QString(), Qt::ShiftModifier);
        typeText(Form1, name);
    }
    if (!guard || QApplication::activePopupWidget())
        return;
    // A QLineEdit reached by Tab has its text selected, so the class typed next replaces what that
    // field held.
    support::press(Form1, Qt::Key_Tab, u"\t"_s);
    typeText(Form1, group);
    // Typing may have closed the window or opened a popup, and Form1 must not be used then.
    if (!guard || QApplication::activePopupWidget())
        return;
    click(Form1->Button1);
}

void Student::clearAnswerField()
{
    // The click gives the field the focus, which the three keys need: they are sent to the window,
    // select the whole text and delete it. On an empty field they change nothing.
    click(Form2->Edit1);
    support::press(Form2, Qt::Key_End);
    support::press(Form2, Qt::Key_Home, QString(), Qt::ShiftModifier);
    support::press(Form2, Qt::Key_Backspace, u"\b"_s);
}

void Student::answer(const QString &text)
{
    journal.note(
        u"answer %1 to %2 %3"_s.arg(shortText(text), model.shownDigits(), model.shownBase()));
    QPointer<QWidget> guard(Form2);
    clearAnswerField();
    // The characters go straight to the window without the checks of typeText(), as the focus was
    // just put in the answer field.
    for (QChar c : text)
        support::typeCharacter(c, Form2);
    // The answer is handed in only if the window outlived the typing and no popup is in the way.
    if (guard && guard->isVisible() && !QApplication::activePopupWidget())
        click(Form2->Button1);
}

} // namespace walk
