/*
 * Drives the start window as a student would, by clicks, keys, pastes and input-method text, and
 * checks what its two fields accept, when the work starts and how the program ends. Each test
 * opens its own support::Forms, and control() turns the names in the data rows into widgets of the
 * current Form1. enter() and pasteByMenu() put text into a field and report failure as a bool,
 * which the tests then verify. The fields open with a start text that is real content: a click
 * into the field removes it, entering by keyboard selects it, and the start button refuses it. The
 * clipboard is shared by the whole run, so a test sets it before it pastes.
 */
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "Unit4.h"
#include "settings.h"
#include "support.h"
#include "texts.h"

#include <QApplication>
#include <QClipboard>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

using namespace Qt::StringLiterals;
using support::chooseInMenu;

// The three ways other than Untouched begin with a click, which empties a field that still holds
// its start text. What is typed or pasted then is the whole content.
enum class Entry {
    Untouched,    // the start text stays
    Typed,        // click into the field, then type the text
    PastedByKeys, // click into the field, then Ctrl+V
    PastedByMenu, // click into the field, then Paste from its context menu
};

// The menu item, QWidget::close() on the form, and a close of the native window behind it. None of
// them may bring up a question while the start window is shown.
enum class Closing { Menu, Close, WindowSystem };

enum class PasteBy { CtrlV, ShiftInsert, Menu };

// Needed to carry the enums in data columns. Their names are visible here although they are
// declared before the unnamed namespace opens.
Q_DECLARE_METATYPE(Entry)
Q_DECLARE_METATYPE(Closing)
Q_DECLARE_METATYPE(PasteBy)

namespace {

using texts::classHint;
using texts::nameHint;

// Ctrl+V as the keyboard sends it, with its control character.
void pressCtrlV(QWidget *widget)
{
    // V is the 22nd letter and 0x16 is 22. A filter that reads the characters of key events meets
    // this one, as it would from a real keyboard, and has to let it pass.
    support::press(widget, Qt::Key_V, QString(QChar(0x16)), Qt::ControlModifier);
}

// Right click into a field and choose Paste in the menu that opens.
bool pasteByMenu(QLineEdit *field)
{
    // QVERIFY leaves its function with a plain return, which a function returning bool does not
    // allow. The checks therefore sit in a lambda without a result, and checked() gives back the
    // bool.
    return support::checked([field] {
        QWindow *window = field->window()->windowHandle();
        // The click goes to the native window, not to the field, so the middle of the field has to
        // be given in the window's coordinates.
        const QPoint at = field->mapTo(field->window(), field->rect().center());
        QTest::mouseClick(window, Qt::RightButton, Qt::NoModifier, at);
        QMenu *menu = nullptr;
        // The menu may open with a delay, so this polls. The inner parentheses hold a wanted
        // assignment: the menu found by the last try is used below.
        QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())));
        QAction *paste = nullptr;
        for (QAction *action : menu->actions()) {
            // Only the beginning is compared, because Qt may put the shortcut after the name in
            // the same text.
            if (action->text().startsWith(u"&Paste"_s))
                paste = action;
        }
        QVERIFY(paste);
        // Qt disables Paste when the clipboard has no text, so the clipboard must be filled before
        // the menu is opened.
        QVERIFY(paste->isEnabled());
        QTest::mouseClick(
            menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(paste).center());
        // While a popup is open it takes the mouse, and the next click of a test would not reach
        // the form.
        QTRY_VERIFY(!QApplication::activePopupWidget());
    });
}

bool enter(QLineEdit *field, Entry entry, const QString &text)
{
    switch (entry) {
    case Entry::Untouched:
        // The text is not used or checked here; validation() compares it with the field
        // afterwards.
        return true;
    // With an empty text nothing is typed, and the click alone empties the field. The rows for an
    // empty name or class work this way.
    case Entry::Typed:
        support::click(field);
        support::typeText(text, field);
        break;
    case Entry::PastedByKeys:
        QGuiApplication::clipboard()->setText(text);
        support::click(field);
        pressCtrlV(field);
        break;
    case Entry::PastedByMenu:
        QGuiApplication::clipboard()->setText(text);
        support::click(field);
        if (!pasteByMenu(field))
            return false;
        break;
    }
    // Fails as well when the field filters something out. A name with digits can therefore not be
    // entered as Typed, and such rows in validation_data paste it.
    return support::checked([&] { QCOMPARE(field->text(), text); });
}

QWidget *control(const QString &name)
{
    // Built at each call, because every support::Forms brings a new Form1. A list kept between
    // calls would point to widgets of an earlier row.
    const QList<std::pair<QString, QWidget *>> controls = {
        {u"Label1"_s, Form1->Label1},
        {u"Label2"_s, Form1->Label2},
        {u"Label3"_s, Form1->Label3},
        {u"Label4"_s, Form1->Label4},
        {u"Edit1"_s, Form1->Edit1},
        {u"Edit2"_s, Form1->Edit2},
        {u"Button1"_s, Form1->Button1},
    };
    for (const auto &[controlName, widget] : controls) {
        if (controlName == name)
            return widget;
    }
    // An unknown name gives null, which most callers check before they use the widget.
    return nullptr;
}

} // namespace

class TestStartWindow : public QObject
{
    Q_OBJECT
private slots:
    void validation_data();
    void validation();

    void typing_data();
    void typing();
    void composed_data();
    void composed();
    void pastingBypassesTheFilter();
    void pasteKeepsOneLine_data();
    void pasteKeepsOneLine();

    void clickIntoField_data();
    void clickIntoField();

    void opensInNameWithTextSelected();
    void tabSelectsTheClassField();
    void tabOrder();
    void enterAndEscDoNothing_data();
    void enterAndEscDoNothing();

    void controls_data();
    void controls();
    void menu();
    void endsWithoutQuestion_data();
    void endsWithoutQuestion();
};

// A field is refused when it is empty or equal to its start text, character for character. The
// rows lie close to both sides of that rule, for each field and for several ways of entering text.
void TestStartWindow::validation_data()
{
    QTest::addColumn<Entry>("nameEntry");
    QTest::addColumn<QString>("name");
    QTest::addColumn<Entry>("classEntry");
    QTest::addColumn<QString>("group");
    QTest::addColumn<bool>("valid");

    const Entry untouched = Entry::Untouched;
    const Entry typed = Entry::Typed;
    const Entry pasted = Entry::PastedByKeys;
    const Entry menu = Entry::PastedByMenu;

    QTest::newRow("both start texts") << untouched << nameHint << untouched << classHint << false;
    QTest::newRow("name start text") << untouched << nameHint << typed << u"8А"_s << false;
    QTest::newRow("class start text")
        << typed << u"Анна Петрова"_s << untouched << classHint << false;
    QTest::newRow("name empty") << typed << QString() << typed << u"8А"_s << false;
    QTest::newRow("class empty") << typed << u"Анна"_s << typed << QString() << false;
    QTest::newRow("both empty") << typed << QString() << typed << QString() << false;
    // Typed again by hand, the start text is refused like the untouched one: the content decides,
    // not whether the student edited the field.
    QTest::newRow("name start text retyped") << typed << nameHint << typed << u"8А"_s << false;
    QTest::newRow("class start text retyped") << typed << u"Анна"_s << typed << classHint << false;
    QTest::newRow("name start text, other case")
        << typed << u"имя и фамилия"_s << typed << u"8А"_s << true;
    QTest::newRow("class start text, other case")
        << typed << u"Анна"_s << typed << u"ВВЕДИТЕ КЛАСС"_s << true;
    // One more space makes it a different text, so it is accepted. Nothing is trimmed or folded to
    // one case before the comparison.
    QTest::newRow("name start text, trailing space")
        << typed << nameHint + u' ' << typed << u"8А"_s << true;
    // Three spaces are not empty, so they count as a name.
    QTest::newRow("name of spaces") << typed << u"   "_s << typed << u"8А"_s << true;
    QTest::newRow("class of one space") << typed << u"Анна"_s << typed << u" "_s << true;
    QTest::newRow("typed") << typed << u"Анна Петрова"_s << typed << u"8А"_s << true;
    // Digits get into the name by a paste only, and once they are there the start button accepts
    // them.
    QTest::newRow("digits pasted by Ctrl+V") << pasted << u"Анна 2"_s << typed << u"8А"_s << true;
    QTest::newRow("digits pasted by menu") << menu << u"R2-D2"_s << pasted << u"10Б"_s << true;
    QTest::newRow("empty pasted") << pasted << QString() << typed << u"8А"_s << false;
    QTest::newRow("start text pasted") << pasted << nameHint << typed << u"8А"_s << false;
}

void TestStartWindow::validation()
{
    QFETCH(Entry, nameEntry);
    QFETCH(QString, name);
    QFETCH(Entry, classEntry);
    QFETCH(QString, group);
    QFETCH(bool, valid);

    support::Forms forms;
    QVERIFY(enter(Form1->Edit1, nameEntry, name));
    QVERIFY(enter(Form1->Edit2, classEntry, group));
    // enter() checks nothing for Untouched, so this also makes sure that the start text in the row
    // is the one really shown.
    QCOMPARE(Form1->Edit1->text(), name);
    QCOMPARE(Form1->Edit2->text(), group);

    // The same call serves both outcomes: where no message appears, the box comes back with shown
    // false. Where one does, it is answered with OK, and the click on the button can return.
    const support::Box box = support::clickInBox([] { support::click(Form1->Button1); }, texts::ok);
    if (valid) {
        QVERIFY(!box.shown);
        QVERIFY(Form2->isVisible());
        QVERIFY(!Form1->isVisible());
    } else {
        QVERIFY(support::expectMessage(box, texts::invalidData));
        QVERIFY(Form1->isVisible());
        QVERIFY(!Form2->isVisible());
    }
    // The fields keep what the student entered, for the result window.
    QCOMPARE(Form1->Edit1->text(), name);
    QCOMPARE(Form1->Edit2->text(), group);
    QVERIFY(!Form3->isVisible());
    QVERIFY(!Form4->isVisible());
}

void TestStartWindow::typing_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("text");

    // All ten digits are refused and the field stays empty.
    QTest::newRow("name: digits") << u"Edit1"_s << u"0123456789"_s << QString();
    QTest::newRow("name: latin letters") << u"Edit1"_s << u"Tom Sawyer"_s << u"Tom Sawyer"_s;
    QTest::newRow("name: cyrillic letters") << u"Edit1"_s << u"Анна Ёлкина"_s << u"Анна Ёлкина"_s;
    // The 1 and the 2 drop out one by one, while the space before the 2 stays: the rest of the
    // input is not lost with a refused digit.
    QTest::newRow("name: digits among letters") << u"Edit1"_s << u"Ан1на 2Б"_s << u"Анна Б"_s;
    QTest::newRow("name: spaces") << u"Edit1"_s << u"   "_s << u"   "_s;
    QTest::newRow("name: punctuation")
        << u"Edit1"_s << u".,;:-!?'\"()&<>/"_s << u".,;:-!?'\"()&<>/"_s;
    QTest::newRow("name: backspace") << u"Edit1"_s << u"Annx\b"_s << u"Ann"_s;
    // The 7 never gets in, so the backspace takes the n before it and leaves "A"; the last n makes
    // it "An" again.
    QTest::newRow("name: backspace after a digit") << u"Edit1"_s << u"An7\bn"_s << u"An"_s;
    QTest::newRow("class: digit and cyrillic") << u"Edit2"_s << u"8А"_s << u"8А"_s;
    QTest::newRow("class: digits") << u"Edit2"_s << u"11"_s << u"11"_s;
    // The class field takes digits: "10Б" loses its letter to the backspace, and "10В" remains.
    QTest::newRow("class: backspace") << u"Edit2"_s << u"10Б\bВ"_s << u"10В"_s;
}

void TestStartWindow::typing()
{
    QFETCH(QString, field);
    QFETCH(QString, keys);
    QFETCH(QString, text);

    support::Forms forms;
    auto *edit = qobject_cast<QLineEdit *>(control(field));
    QVERIFY(edit);
    support::click(edit);
    // The click has removed the start text, so the comparison below sees only what the keys
    // produced.
    QCOMPARE(edit->text(), QString());
    support::typeText(keys, edit);
    QCOMPARE(edit->text(), text);
}

void TestStartWindow::composed_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("click");      // clicked into first; else as the window opens
    QTest::addColumn<QString>("preedit"); // shown while composing; empty for a plain commit
    QTest::addColumn<QString>("commit");
    QTest::addColumn<QString>("text");

    // Stands for two things in the rows: no text shown while composing, and an empty field as the
    // result.
    const QString none;
    QTest::newRow("name: digit") << u"Edit1"_s << true << none << u"5"_s << none;
    // Only the committed text is judged. What is shown while composing may be another character
    // and leaves nothing behind.
    QTest::newRow("name: fullwidth digit composed, digit committed")
        << u"Edit1"_s << true << u"５"_s << u"5"_s << none;
    QTest::newRow("name: digits among letters")
        << u"Edit1"_s << true << none << u"Ан1на 2Б"_s << u"Анна Б"_s;
    QTest::newRow("name: dead acute, e") << u"Edit1"_s << true << u"´"_s << u"é"_s << u"é"_s;
    QTest::newRow("name: letters") << u"Edit1"_s << true << none << u"Ёлкина"_s << u"Ёлкина"_s;
    // The filter refuses "0" to "9" only, typed or committed.
    QTest::newRow("name: fullwidth digit") << u"Edit1"_s << true << none << u"５"_s << u"５"_s;
    // This character takes two UTF-16 units. Both must go in together, and neither may be mistaken
    // for a digit from "0" to "9".
    QTest::newRow("name: digit beyond the BMP")
        << u"Edit1"_s << true << none << u"\U0001D7D3"_s << u"\U0001D7D3"_s;
    // A refused digit must not cost the selected text: the start text is still there, while the
    // letter in the next row replaces it.
    QTest::newRow("name: digit over the selected start text")
        << u"Edit1"_s << false << none << u"7"_s << nameHint;
    QTest::newRow("name: letter over the selected start text")
        << u"Edit1"_s << false << none << u"Я"_s << u"Я"_s;
    QTest::newRow("class: digit and letter") << u"Edit2"_s << true << none << u"8А"_s << u"8А"_s;
    QTest::newRow("class: fullwidth digit composed, digit committed")
        << u"Edit2"_s << true << u"９"_s << u"9"_s << u"9"_s;
}

// What an input method commits goes in as the same characters typed on keys
// would: the name refuses digits either way.
void TestStartWindow::composed()
{
    QFETCH(QString, field);
    QFETCH(bool, click);
    QFETCH(QString, preedit);
    QFETCH(QString, commit);
    QFETCH(QString, text);

    // The field's text and selection, the characters typed on keys and then
    // committed, each time in a window just opened.
    std::pair<QString, QString> typed;
    std::pair<QString, QString> composed;
    // The forms are created inside the loop, so the second pass starts from a fresh field and not
    // from the text of the first.
    for (const bool byKeys : {true, false}) {
        support::Forms forms;
        auto *edit = qobject_cast<QLineEdit *>(control(field));
        QVERIFY(edit);
        // Without the click the field keeps its start text, selected as the window opens. That is
        // the case where a refused character could still delete something.
        if (click)
            support::click(edit);
        // compose() is given no widget, so the field must have the focus before it is called.
        QTRY_COMPARE(QApplication::focusWidget(), edit);
        if (byKeys)
            support::typeText(commit, edit);
        else
            support::compose(commit, preedit);
        std::pair<QString, QString> &noted = byKeys ? typed : composed;
        // The selection is noted along with the text, since two fields with the same text may
        // still differ in what the next key would replace.
        noted = std::pair(edit->text(), edit->selectedText());
    }
    QCOMPARE(typed.first, text);
    // The typed result has just been checked against the row, so equality here proves the
    // committed one too, selection included.
    QCOMPARE(composed, typed);
}

void TestStartWindow::pastingBypassesTheFilter()
{
    support::Forms forms;
    QGuiApplication::clipboard()->setText(u"7 Б"_s);
    // Ctrl+V over the selected start text at open replaces it.
    QTRY_COMPARE(QApplication::focusWidget(), Form1->Edit1);
    pressCtrlV(Form1->Edit1);
    QCOMPARE(Form1->Edit1->text(), u"7 Б"_s);
    // Typed digits are still refused next to pasted ones.
    support::typeText(u"8к"_s, Form1->Edit1);
    // Of the two characters typed, the 8 is refused and the letter goes in after the pasted text.
    QCOMPARE(Form1->Edit1->text(), u"7 Бк"_s);
    QVERIFY(pasteByMenu(Form1->Edit1));
    // The menu pastes at the cursor, which stands at the end: "7 Бк" followed by "7 Б".
    QCOMPARE(Form1->Edit1->text(), u"7 Бк7 Б"_s);
}

void TestStartWindow::pasteKeepsOneLine_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<PasteBy>("route");
    QTest::addColumn<QString>("typed"); // typed first; the paste goes in before it
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("kept");

    // Every kind of line break, on every way in, is tst_platform's; here each
    // way a student pastes into each field, with a first line and without.
    const struct
    {
        // In the first text "Анна " goes in before "Петрова", and all from the first break on is
        // dropped. In the second nothing stands before the break, so the paste adds nothing.
        const char *name;
        QString typed, clipboard, kept;
    } texts[] = {
        {"a line", u"Петрова"_s, u"Анна \n\n       ██\n5"_s, u"Анна Петрова"_s},
        {"break at the start", u"Петрова"_s, u"\r\nАнна"_s, u"Петрова"_s},
    };
    const struct
    {
        const char *name;
        PasteBy route;
    } routes[] = {{"Ctrl+V", PasteBy::CtrlV}, {"Shift+Insert", PasteBy::ShiftInsert},
        {"menu", PasteBy::Menu}};
    // Two fields, three routes and two texts give twelve rows.
    for (const char *field : {"Edit1", "Edit2"}) {
        for (const auto &r : routes) {
            for (const auto &t : texts)
                QTest::addRow("%s, %s, %s", field, r.name, t.name)
                    << QString::fromLatin1(field) << r.route << t.typed << t.clipboard << t.kept;
        }
    }
}

// A one-line field takes a pasted text up to its first line break.
void TestStartWindow::pasteKeepsOneLine()
{
    QFETCH(QString, field);
    QFETCH(PasteBy, route);
    QFETCH(QString, typed);
    QFETCH(QString, clipboard);
    QFETCH(QString, kept);

    support::Forms forms;
    auto *edit = qobject_cast<QLineEdit *>(control(field));
    QVERIFY(edit);
    support::click(edit);
    QTRY_COMPARE(QApplication::focusWidget(), edit);
    support::typeText(typed, edit);
    QCOMPARE(edit->text(), typed);
    // Moves the cursor in front of the typed text. The paste then has something after it, and the
    // test can tell that this part is kept.
    support::press(Qt::Key_Home);
    QGuiApplication::clipboard()->setText(clipboard);

    switch (route) {
    case PasteBy::CtrlV:
        support::press(Qt::Key_V, QString(QChar(0x16)), Qt::ControlModifier);
        break;
    case PasteBy::ShiftInsert:
        support::press(Qt::Key_Insert, QString(), Qt::ShiftModifier);
        break;
    case PasteBy::Menu:
        QVERIFY(pasteByMenu(edit));
        break;
    }

    QCOMPARE(edit->text(), kept);
    // Compares what is drawn as well as what is stored, so a break cannot hide behind a substitute
    // character on screen.
    QCOMPARE(edit->displayText(), kept);
    // The cursor stands after what was pasted, before what was typed.
    QCOMPARE(edit->cursorPosition(), kept.size() - typed.size());
    // The cut is made to what goes into the field, not to the clipboard, which can still be pasted
    // in full elsewhere.
    QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
    // Undo takes back the paste alone, where it put anything in.
    if (kept != typed) {
        // Takes "Анна Петрова" back to "Петрова" in one step. When the paste put nothing in, the
        // same keys would undo the typing instead, hence the condition. Z is the 26th letter and
        // 0x1a is 26.
        support::press(edit, Qt::Key_Z, QString(QChar(0x1a)), Qt::ControlModifier);
        QCOMPARE(edit->text(), typed);
    }
}

// A click empties a field only while it holds exactly its start text. Anything else, even spaces
// or the start text in another case, stays.
void TestStartWindow::clickIntoField_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed"); // null: the start text stays
    QTest::addColumn<QString>("afterClick");

    QTest::newRow("name untouched") << u"Edit1"_s << QString() << QString();
    QTest::newRow("class untouched") << u"Edit2"_s << QString() << QString();
    QTest::newRow("name typed") << u"Edit1"_s << u"Анна"_s << u"Анна"_s;
    QTest::newRow("class typed") << u"Edit2"_s << u"8А"_s << u"8А"_s;
    QTest::newRow("name of spaces typed") << u"Edit1"_s << u"  "_s << u"  "_s;
    // Typed by hand, the start text is still taken for the start text, and the click removes it.
    QTest::newRow("start text retyped") << u"Edit1"_s << nameHint << QString();
    QTest::newRow("start text, other case")
        << u"Edit2"_s << u"введите класс"_s << u"введите класс"_s;
}

void TestStartWindow::clickIntoField()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, afterClick);

    support::Forms forms;
    auto *edit = qobject_cast<QLineEdit *>(control(field));
    QVERIFY(edit);
    // isNull() rather than isEmpty(): a null string marks the rows in which the field is left as
    // it opened.
    if (!typed.isNull()) {
        // Enter the field from the keyboard so that no click comes first.
        if (edit == Form1->Edit2)
            QTest::keyClick(Form1->Edit1, Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget(), edit);
        // The typed text is meant to replace the start text. Without the selection it would be
        // added to it, and the row would test another content.
        QVERIFY(edit->hasSelectedText());
        support::typeText(typed, edit);
        QCOMPARE(edit->text(), typed);
    }
    support::click(edit);
    QCOMPARE(edit->text(), afterClick);
    QCOMPARE(QApplication::focusWidget(), edit);
    // A second click never takes what is there now.
    QTest::keyClick(edit, Qt::Key_End);
    support::typeText(u"Я"_s, edit);
    support::click(edit);
    // After "Анна" the field holds "АннаЯ"; after a start text that was removed it holds just "Я".
    // Neither may go at the second click.
    QCOMPARE(edit->text(), afterClick + u"Я"_s);
}

void TestStartWindow::opensInNameWithTextSelected()
{
    support::Forms forms;
    // Focus and selection are settled only once the window is active, so the checks below wait for
    // that.
    QTRY_COMPARE(QApplication::activeWindow(), Form1);
    QCOMPARE(QApplication::focusWidget(), Form1->Edit1);
    QCOMPARE(Form1->Edit1->selectedText(), nameHint);
    // The first key replaces the selected start text, so the student need not delete it first.
    support::typeText(u"Oleg"_s, QApplication::focusWidget());
    QCOMPARE(Form1->Edit1->text(), u"Oleg"_s);
    QCOMPARE(Form1->Edit2->text(), classHint);
}

void TestStartWindow::tabSelectsTheClassField()
{
    support::Forms forms;
    QTRY_COMPARE(QApplication::focusWidget(), Form1->Edit1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), Form1->Edit2);
    QCOMPARE(Form1->Edit2->selectedText(), classHint);
    support::typeText(u"9Б"_s, QApplication::focusWidget());
    QCOMPARE(Form1->Edit2->text(), u"9Б"_s);
    QCOMPARE(Form1->Edit1->text(), nameHint);

    // Entered again from the keyboard, the typed class is selected and kept.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), Form1->Edit1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // Selecting on entry is not limited to the start text: a typed class is selected too, but no
    // key follows, so it remains.
    QCOMPARE(Form1->Edit2->selectedText(), u"9Б"_s);
    QCOMPARE(Form1->Edit2->text(), u"9Б"_s);
}

void TestStartWindow::tabOrder()
{
    support::Forms forms;
    QTRY_COMPARE(QApplication::focusWidget(), Form1->Edit1);
    // The last entry is the field the walk began in, which shows that the three widgets form a
    // closed ring with no other stop.
    const QList<QWidget *> order = {Form1->Edit2, Form1->Button1, Form1->Edit1};
    for (QWidget *next : order) {
        // The focus is asked for at each step, because the key has to go to the widget that the
        // previous Tab reached.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }
}

void TestStartWindow::enterAndEscDoNothing_data()
{
    QTest::addColumn<QString>("focused");
    QTest::addColumn<Qt::Key>("key");

    // Return and the Enter of the keypad are different keys in Qt, so each gets a row: three
    // widgets with three keys, nine rows.
    for (const QString &name : {u"Edit1"_s, u"Edit2"_s, u"Button1"_s}) {
        QTest::addRow("%s, Return", qPrintable(name)) << name << Qt::Key_Return;
        QTest::addRow("%s, Enter", qPrintable(name)) << name << Qt::Key_Enter;
        QTest::addRow("%s, Esc", qPrintable(name)) << name << Qt::Key_Escape;
    }
}

void TestStartWindow::enterAndEscDoNothing()
{
    QFETCH(QString, focused);
    QFETCH(Qt::Key, key);

    support::Forms forms;
    // Valid input, so that a press of "Начать работу" would show.
    QTest::keyClick(Form1->Edit1, Qt::Key_Tab);
    support::typeText(u"8А"_s, Form1->Edit2);
    support::click(Form1->Edit1);
    support::typeText(u"Анна"_s, Form1->Edit1);

    QWidget *target = control(focused);
    // The focus is set without a click, because a click on Button1 would start the work by itself.
    target->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), target);

    // Should the key bring up a message after all, it is answered here and reported in box.shown,
    // instead of holding the test up.
    const support::Box box = support::clickInBox(
        [key] { QTest::keyClick(QApplication::focusWidget(), key); }, u"OK"_s);
    QVERIFY(!box.shown);
    QVERIFY(Form1->isVisible());
    QVERIFY(!Form2->isVisible());
    QVERIFY(!Form4->isVisible());
    QCOMPARE(Form1->Edit1->text(), u"Анна"_s);
    QCOMPARE(Form1->Edit2->text(), u"8А"_s);
}

void TestStartWindow::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("pixels");

    // Where each control stands is the constructor's; the text-fit test and
    // the screenshots hold the layout.
    const QString credit = settings::creditLine();
    QTest::newRow("Label1") << u"Label1"_s << u"СИСТЕМЫ СЧИСЛЕНИЯ"_s << 32;
    // The space at the end belongs to the expected text, because the comparison is exact.
    QTest::newRow("Label2") << u"Label2"_s << u"Как вас зовут? "_s << 21;
    QTest::newRow("Label3") << u"Label3"_s << u"Из какого вы класса?"_s << 21;
    QTest::newRow("Label4") << u"Label4"_s << credit << 13;
    QTest::newRow("Edit1") << u"Edit1"_s << nameHint << 21;
    QTest::newRow("Edit2") << u"Edit2"_s << classHint << 21;
    QTest::newRow("Button1") << u"Button1"_s << u"Начать работу"_s << 21;
}

void TestStartWindow::controls()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(int, pixels);

    support::Forms forms;
    QCOMPARE(Form1->windowTitle(), u"Самостоятельная работа: Системы счисления"_s);
    QWidget *widget = control(name);
    QVERIFY(widget);
    // The kind of widget decides which text is read. What is neither a label nor a field has to be
    // a button, or the row fails.
    if (auto *label = qobject_cast<QLabel *>(widget)) {
        QCOMPARE(label->text(), text);
        QCOMPARE(label->textFormat(), Qt::PlainText);
    } else if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
        QCOMPARE(edit->text(), text);
        // The start text is the field's own content and not a placeholder. That is why a click has
        // to remove it and the start button has to refuse it.
        QCOMPARE(edit->placeholderText(), QString());
    } else {
        auto *button = qobject_cast<QPushButton *>(widget);
        QVERIFY(button);
        QCOMPARE(button->text(), text);
    }
    QCOMPARE(widget->font().pixelSize(), pixels);
    // font() gives the size asked for, QFontInfo that of the font really found. They differ when
    // the system has no font to match.
    QCOMPARE(QFontInfo(widget->font()).pixelSize(), pixels);
    // Designed positions are those of the area under the menu bar.
    QCOMPARE(widget->parentWidget()->mapTo(Form1, QPoint()).y(), Form1->MainMenu1->height());
}

void TestStartWindow::menu()
{
    support::Forms forms;
    const QList<QAction *> top = Form1->MainMenu1->actions();
    QCOMPARE(top.size(), 1);
    QCOMPARE(top.first()->text(), u"Программа"_s);
    QCOMPARE(top.first()->menu(), Form1->N1);

    const QList<QAction *> items = Form1->N1->actions();
    QCOMPARE(items.size(), 2);
    // The items are compared as objects and by position, so swapping them fails even if both texts
    // are right.
    QCOMPARE(items.at(0), Form1->N2);
    QCOMPARE(items.at(1), Form1->N3);
    QCOMPARE(Form1->N2->text(), u"О программе"_s);
    QCOMPARE(Form1->N3->text(), u"Закрыть"_s);
    for (QAction *item : items) {
        QVERIFY(item->shortcuts().isEmpty());
        QVERIFY(!item->isSeparator());
    }
}

void TestStartWindow::endsWithoutQuestion_data()
{
    QTest::addColumn<Closing>("closing");
    QTest::newRow("menu Закрыть") << Closing::Menu;
    QTest::newRow("close()") << Closing::Close;
    QTest::newRow("title-bar close") << Closing::WindowSystem;
}

void TestStartWindow::endsWithoutQuestion()
{
    QFETCH(Closing, closing);

    support::Forms forms;
    // Ends with the About window open and input typed, as it may happen.
    QVERIFY(chooseInMenu(Form1->N2));
    QVERIFY(Form4->isVisible());
    support::typeText(u"Анна"_s, Form1->Edit1);

    // Starts as true, so that the test fails if the queued handler never runs.
    bool asked = true;
    QTimer::singleShot(0, [&] {
        // Answers Yes to any question that does come up, so the program still ends and the failure
        // shows as asked, not as a test that hangs.
        asked = support::clickInBox(
            [closing] {
                switch (closing) {
                case Closing::Menu:
                    chooseInMenu(Form1->N3);
                    break;
                case Closing::Close:
                    Form1->close();
                    break;
                case Closing::WindowSystem:
                    // The close request as the window system delivers it.
                    Form1->windowHandle()->close();
                    break;
                }
            },
            texts::yes)
                    .shown;
    });
    QVERIFY(support::programEnds());
    QVERIFY(!asked);
    // After the end all four pointers are null, that of the About window included, although it was
    // open when the close came.
    QVERIFY(!Form1);
    QVERIFY(!Form2);
    QVERIFY(!Form3);
    QVERIFY(!Form4);
}

int main(int argc, char *argv[])
{
    return support::run<TestStartWindow>(argc, argv);
}
#include "tst_startwindow.moc"
