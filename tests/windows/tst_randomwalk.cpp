// A random walk through the real windows: long seeded sequences of what a
// student can do with keyboard and mouse, with the quiz's invariants checked
// after every step. Every key and click goes through the window system layer,
// so modality, focus, popups and mouse grabs decide where it lands.
//
// NUMSYS_WALK_SEED=N replays a walk (the seed is printed at the start and in
// every failure), NUMSYS_WALK_RUN=R replays only run R of it,
// NUMSYS_WALK_RUNS and NUMSYS_WALK_STEPS scale it, NUMSYS_WALK_TRACE=1
// prints every step.

#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "Unit4.h"
#include "platform/application.h"
#include "platform/mouselabel.h"
#include "quiz.h"
#include "result.h"
#include "settings.h"
#include "support.h"

#include <QAction>
#include <QClipboard>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include <array>
#include <deque>
#include <iterator>
#include <optional>
#include <random>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// These texts are compared whole with what the windows show, so they must match the program letter
// for letter. The hints are the start texts that startClicked() treats as "not filled in", and
// record() reports a box whose text it cannot find here or build with notAnInteger(). Button texts
// keep Qt's mnemonic ampersand, because QAbstractButton::text() returns it and the recorded click
// is compared with it.
const QString nameHint = u"Имя и фамилия"_s;
const QString classHint = u"Введите класс"_s;
const QString invalidData = u"Некорректные данные"_s;
const QString enterAnswer = u"Введите ответ"_s;
const QString tooBig = u"Слишком большое число"_s;
const QString finishQuestion = u"Вы уверены, что хотите завершить работу?"_s;
const QString closeResultQuestion = u"Вы уверены, что хотите закрыть результат?"_s;
const QString answerCaption = u"Ответить"_s;
const QString acceptedCaption = u"Ответ принят"_s;
const QString yesText = u"&Yes"_s;
const QString noText = u"&No"_s;
const QString okText = u"OK"_s;

// The text goes in whole, not cut as in shortText(), because record() and answerClicked() compare
// the message for equality: "abc" must give exactly 'abc' is not a valid integer value.
QString notAnInteger(const QString &text)
{
    return u"'"_s + text + u"' is not a valid integer value."_s;
}

// The walk's own reading of an answer, worked out apart from the engine: at
// most five code units, leading spaces, a sign, "$", "x", "X", "0x" or "0X"
// before hexadecimal digits, decimal digits otherwise, nothing after them.
enum class Verdict { Empty, TooLong, NotANumber, Accepted };

// The value counts only with Accepted; for the other verdicts it stays 0, which is also a possible
// accepted answer, so callers have to look at the verdict first.
struct Judgement
{
    Verdict verdict = Verdict::Empty;
    qint32 value = 0;
};

// The order of the tests is part of the rule. Emptiness and length come before the contents, so
// "abcdef" is TooLong and not NotANumber, and spaces and signs count towards the five units.
// "-0x1F" has five units and gives -31; the same text with a space before it has six and is
// TooLong.
Judgement judge(const QString &text)
{
    if (text.isEmpty())
        return {Verdict::Empty};
    if (text.size() > 5)
        return {Verdict::TooLong};
    QStringView rest(text);
    // Spaces are skipped here and nowhere else. A tab or another blank stays in the text and fails
    // the digit test, and so does a space after the sign, as in "- 5".
    while (rest.startsWith(u' '))
        rest = rest.mid(1);
    qint32 sign = 1;
    // One sign is taken off at most. From "--5" the rest is "-5", and its minus then fails as a
    // digit.
    if (rest.startsWith(u'+') || rest.startsWith(u'-')) {
        sign = rest.front() == u'-' ? -1 : 1;
        rest = rest.mid(1);
    }
    int base = 10;
    // The loop stops at the first match, so one prefix is removed at most: "$x1" leaves "x1", and
    // the x is no hexadecimal digit. A lone "0" matches no prefix and stays decimal.
    for (QStringView prefix : {u"0x", u"0X", u"$", u"x", u"X"}) {
        if (rest.startsWith(prefix)) {
            base = 16;
            rest = rest.mid(prefix.size());
            break;
        }
    }
    // This catches a text of nothing but spaces, a sign or a prefix, such as "-" or "$". Without
    // it the digit loop would have nothing to refuse and the text would be Accepted as 0.
    if (rest.isEmpty())
        return {Verdict::NotANumber};
    // The ranges are spelled out because QChar::isDigit() also takes digits of other scripts,
    // which interestingUnit() puts into pasted texts and which must count as NotANumber here.
    for (QChar c : rest) {
        const char16_t u = c.unicode();
        const bool decimal = u >= u'0' && u <= u'9';
        const bool hex = (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
        if (!decimal && !(base == 16 && hex))
            return {Verdict::NotANumber};
    }
    // The conversion needs no check: the loop left digits of this base only, and five units hold
    // at most 99999 in decimal or FFFF after "$", so the product fits qint32.
    return {Verdict::Accepted, sign * rest.toString().toInt(nullptr, base)};
}

// The result window's figures for a count of right answers, from the school
// scale rather than from the engine.
struct Figures
{
    QString correct, wrong, percentage, mark;
};

// Expects 0 to 10 and does not clamp. Seven right answers give "7", "3", "70%" and mark "4"; 4 is
// the last count that gets a "2", 6 the last for a "3" and 8 the last for a "4".
Figures figuresFor(int ball)
{
    const QString mark = ball < 5 ? u"2"_s : ball <= 6 ? u"3"_s : ball <= 8 ? u"4"_s : u"5"_s;
    return {
        QString::number(ball), QString::number(10 - ball), QString::number(ball * 10) + u'%', mark};
}

// Warnings and worse are faults, apart from what the offscreen platform says
// about itself.
struct MessageLog
{
    QtMessageHandler previous = nullptr;
    // Filled by the message handler and emptied by checkNow(), which turns each entry into a fault
    // of the step in which it arrived.
    QStringList unexpected;
    int tolerated = 0;
};

// Qt's message handler is a plain function with no context argument, so the log has to be
// reachable without an object. The local static is built at the first call, whichever function
// makes it.
MessageLog &messageLog()
{
    static MessageLog log;
    return log;
}

bool isPlatformNoise(const QString &message)
{
#ifdef Q_OS_WIN
    // Wine's shell hands out no stock icons, so Qt finds no picture for a
    // message box's icon.
    if (support::underWine()
        && message
            == u"QPixmap::fromWinHICON(), failed to GetIconInfo() (Invalid cursor handle.)"_s)
        return true;
#endif
    // The offscreen platform has no window manager to ask about these, and
    // pasted text in scripts that no installed font can shape makes the font
    // engine say so.
    return message.trimmed().startsWith(u"This plugin does not support"_s)
        || message.trimmed().startsWith(u"OpenType support missing for"_s);
}

// Debug and info messages pass straight to the previous handler. A tolerated warning is counted
// and goes no further; an unexpected one is kept for checkNow() and still passed on, so it also
// appears in the test's output at the place where it happened.
void logMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    MessageLog &log = messageLog();
    if (type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg) {
        if (isPlatformNoise(message)) {
            ++log.tolerated;
            return;
        }
        log.unexpected.append(message);
    }
    if (log.previous)
        log.previous(type, context, message);
}

// Mouse and keys through the window system layer, as a user's would arrive.
QPoint inWindow(QWidget *widget, QPoint local)
{
    // The events are sent to the native window, so the point must be in the coordinates of the
    // top-level widget and not of the child it is meant for.
    QPoint pos = widget->mapTo(widget->window(), local);
    // QTest takes a null point for "the middle of the window".
    if (pos.isNull())
        pos = QPoint(1, 1);
    return pos;
}

void mouse(QTest::MouseAction action, QWidget *widget, Qt::MouseButton button, QPoint local,
    Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // A widget has no window handle until its native window is created, and then there is nothing
    // to send to. Because the window and not the child gets the event, Qt decides who receives it,
    // so a popup, a mouse grab or a modal box can take it away from the widget named here.
    QWindow *window = widget->window()->windowHandle();
    if (!window)
        return;
    QTest::mouseEvent(action, window, button, modifiers, inWindow(widget, local));
}

void key(QWidget *window, Qt::Key code, const QString &text,
    Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // The key goes to the window and from there to whatever has the focus in it, so callers must
    // set the focus first, for instance with click(). QTest::Click sends both the press and the
    // release.
    QWindow *handle = window->window()->windowHandle();
    if (!handle)
        return;
    QTest::sendKeyEvent(QTest::Click, handle, code, text, modifiers);
}

// A key that types a character, with the key code a keyboard layout gives it.
void typeCharacter(QWidget *window, QChar c)
{
    // Qt's key codes name keys, not characters: "a" and "A" are both Key_A and differ by Shift.
    // For other printable ASCII the code equals the character. A Cyrillic letter gets the code of
    // its capital, so a small and a capital letter differ in the text alone.
    const char16_t u = c.unicode();
    Qt::Key code = Qt::Key_unknown;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    if (u >= u'a' && u <= u'z') {
        code = Qt::Key(Qt::Key_A + (u - u'a'));
    } else if (u >= u'A' && u <= u'Z') {
        code = Qt::Key(Qt::Key_A + (u - u'A'));
        modifiers = Qt::ShiftModifier;
    } else if (u >= 0x20 && u < 0x7f) {
        code = Qt::Key(u);
    } else {
        code = Qt::Key(c.toUpper().unicode());
    }
    key(window, code, QString(c), modifiers);
}

QString formName(const QWidget *form)
{
    // This test has to come first. Once the program has ended the form pointers are null too, and
    // a null form would otherwise compare equal to Form1 and be reported under its name.
    if (!form)
        return u"(gone)"_s;
    if (form == Form1)
        return u"Form1"_s;
    if (form == Form2)
        return u"Form2"_s;
    if (form == Form3)
        return u"Form3"_s;
    if (form == Form4)
        return u"Form4"_s;
    return QString::fromLatin1(form->metaObject()->className());
}

QString shortText(const QString &text)
{
    QString shown;
    for (QChar c : text.left(40)) {
        if (c.unicode() < 0x20 || (c.unicode() >= 0x7f && c.unicode() < 0xa0) || c.isSurrogate()
            || !c.isPrint())
            shown += u"\\u%1"_s.arg(int(c.unicode()), 4, 16, QChar(u'0'));
        else
            shown += c;
    }
    if (text.size() > 40)
        shown += u"...(%1 units)"_s.arg(text.size());
    return u'"' + shown + u'"';
}

template <typename Form>
int instancesOf()
{
    // allWidgets() also lists hidden widgets, so this finds a second copy of a form that was never
    // shown, or a form that outlived the end of the program.
    int count = 0;
    for (QWidget *widget : QApplication::allWidgets())
        if (qobject_cast<Form *>(widget))
            ++count;
    return count;
}

} // namespace

// The walk: it drives the windows, answers their boxes, and keeps its own
// account of what the quiz must show, from the events it sees.
class Walk : public QObject
{
    Q_OBJECT

public:
    // The order is that of a normal run, but Start can go straight to Ending when the start window
    // is closed. Ending means that the program has been told to end while its forms may still
    // exist; endStep() lets them go, checks that and sets Ended, after which the forms must not be
    // touched.
    enum class Phase { Start, Quiz, Result, Ending, Ended };
    // The Yes, No, letter and Alt replies make sense for a box with two buttons; reply() turns
    // them into ClickOk for a box with one. Dismiss closes the box without pressing any button.
    enum class Reply {
        ClickYes,
        ClickNo,
        ClickOk,
        Escape,
        Enter,
        Space,
        LetterY,
        LetterN,
        AltY,
        AltN,
        Dismiss
    };

    // What to do with the next box decision: first a close request or a
    // log-off query under the box, or else an answer.
    struct Plan
    {
        // A plan that holds a request makes no use of its reply. It takes up one turn, and the
        // answer to the box comes from the next plan. If both requests are set, the close request
        // is the one made.
        QPointer<QWidget> closeFirst;
        bool endSessionFirst = false;
        Reply reply = Reply::ClickOk;
    };

    explicit Walk(quint32 seed);
    ~Walk() override;

    void beginRun(int run);
    // Makes one random action and calls endStep() itself. A scripted test calls the single actions
    // instead and must call endStep() after them, since that is where boxes are checked and an
    // ending program is allowed to finish.
    void step();
    void endStep();
    void checkNow();

    // Problems are not cleared by beginRun(), so this stays true for the rest of the object's life
    // once a fault has been found.
    bool failed() const { return !problems.isEmpty(); }
    QString report() const;
    Phase phase() const { return state; }
    int resultShows() const { return shows; }
    int ballAtResult() const { return ballAtShow; }
    int question() const { return shownQuestion; }
    // The first time the question window was seen beside the result, if ever.
    QString questionsBesideResult() const { return besideResult; }
    QStringList boxTexts(int from) const;
    int boxCount() const { return int(boxes.size()); }
    QString statistics() const;

    // Scripted use: box decisions taken from here first.
    std::deque<Plan> script;

    // Single actions, for scripted tests and the walk alike.
    void fillAndStart(const QString &name, const QString &group);
    void answer(const QString &text);
    void click(QWidget *widget);
    void closeRequest(QWidget *form);
    void sessionQuery();
    void note(const QString &what);

public slots:
    // QDesktopServices calls this by name through the meta-object, so it has to stay a slot with a
    // single QUrl argument.
    void openUrl(const QUrl &url);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A box keeps its record for the rest of the run, also after it has closed, because the click
    // that caused it is checked afterwards. The flags are independent: the box can be answered but
    // not yet finished, or finished but not claimed by any action.
    struct BoxRecord
    {
        QPointer<QMessageBox> box;
        // Number of boxes on screen including this one, so 1 for a box with no other under it. The
        // model finds the box of an action by this depth.
        int depth = 0;
        QString caption;
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QStringList buttons;
        QString reply;
        // Text of the button that the reply must press. An empty optional means that no button may
        // be reported, as after a close by the title bar.
        std::optional<QString> predicted;
        QString clicked;
        bool answered = false;
        bool finished = false;
        // Set when a model event has accounted for this box. One left unclaimed at the end of the
        // step was put up by something the model does not know, and is a fault.
        bool claimed = false;
        bool verified = false;
        // True from the moment a request under the box is planned until it has been carried out.
        // poll() leaves the box alone meanwhile, or it could be answered before the request is
        // made.
        bool requestPending = false;
        bool requestDone = false;
        bool poked = false;
        QElapsedTimer sinceAnswer;
    };

    // What was true when the button went down. When the walk's slot for the click runs, the
    // program's box has already come and gone and the answer field may have been emptied, so the
    // cause of the click must be saved beforehand.
    struct PressMark
    {
        int boxes = 0;
        int depth = 0;
        QString text;
    };

    // Returns 0 to n - 1, so n must be at least 1. The random choices go through this one
    // generator, and a draw added or left out shifts the later ones of the run. The standard
    // leaves the distribution's algorithm to the library, so a seed replays the same walk only
    // with the same code and library.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
    bool chance(int percent) { return pick(100) < percent; }
    int weighted(std::initializer_list<int> weights);
    void problem(const QString &what);
    void count(const QString &what) { ++stats[what]; }

    // Boxes.
    void poll();
    int record(QMessageBox *box);
    void decide(int index);
    void reply(int index, Reply how);
    Reply randomReply(const BoxRecord &record);
    int boxAfter(int mark, int depth, const QString &what);
    std::vector<int> boxesAfter(int mark, int depth);
    bool expectBox(int index, const QString &text, const QString &what);
    bool confirmed(int index) const
    {
        // Goes by the button that the box reported and not by the one predicted. No box (-1) and a
        // box closed without a button both count as not confirmed.
        return index >= 0 && boxes[size_t(index)].clicked == yesText;
    }

    // The model's events.
    void markPress(QPushButton *button);
    void startClicked();
    void answerClicked();
    void nextClicked();
    void finishClicked();
    void aboutTriggered();
    void closeTriggered();
    void checkClickable(QObject *button, const QString &what);
    void enterResult(const QString &how, bool questionsStay = false);
    void checkQuestion();
    void readQuestion();

    // Steps.
    QWidget *pickForm();
    void popupStep(QWidget *popup);
    void startStep();
    void questionStep();
    void resultStep();
    void aboutStep();
    void commonStep(QWidget *form, const QList<QWidget *> &targets);
    void randomKey(QWidget *form);
    void typeText(QWidget *form, const QString &text);
    void paste(QWidget *form);
    void mouseOn(QWidget *form, QWidget *target, int kind);
    void linkAction(QLabel *link, int kind);
    void doubleClick(QWidget *widget, Qt::MouseButton button, QPoint local);
    void menuByMouse();
    void menuByKeyboard();
    void clearAnswerField();

    // Text.
    char16_t interestingUnit();
    char16_t blank();
    QString numberText();
    QString pasteText();
    QString typedText(bool digitsOnly);

    quint32 seed;
    std::mt19937 rng;
    int run = 0;
    int stepNumber = 0;
    // Number of boxes recorded before the current step; those from here on belong to it. It is set
    // by step() and not by beginRun(), and in a scripted test, which does not call step(), it
    // stays 0.
    int stepBoxMark = 0;
    bool trace = false;
    bool patient = false; // a run that mostly refuses to finish early
    QString current;
    std::deque<QString> recent;
    QStringList problems;
    QMap<QString, int> stats;

    std::vector<BoxRecord> boxes;
    // Indices into boxes of those on screen, the outermost first. Its size is the current depth,
    // which is why a box has to leave the list as soon as it closes.
    std::vector<int> open;
    QTimer boxPoll;
    // Buttons that the current step may click. The helpers add a button before they send the
    // event, and a click on one that is not listed is a fault.
    QSet<QObject *> clickable;
    QMap<QObject *, PressMark> pressMarks;

    Phase state = Phase::Ended;
    bool questionsUp = false; // the question window runs the quiz
    // 0 before the quiz, 1 to 10 during it, and 11 once the tenth question has been left.
    int shownQuestion = 0;
    int shownNumber = 0;
    QString shownDigits;
    QString shownBase;
    bool accepted = false;
    // Whether the answer field has been changed or clicked since the question appeared or its
    // answer was accepted. checkQuestion() expects Button1 to be visible exactly when this is
    // true.
    bool touched = false;
    int acceptedCount = 0;
    int countedBall = 0;
    int shows = 0;
    // The engine's count when the result window appeared, and below it the walk's own count at
    // that moment. Both are kept because the window is checked against each of them.
    int ballAtShow = -1;
    int countedAtShow = -1;
    QString nameAtShow;
    QString classAtShow;
    QString besideResult;

    QList<QUrl> opened;
    // Link openings that the model has promised since the last check. checkNow() compares them
    // with the addresses that openUrl() collected and sets them back to 0.
    int expectedSiteOpens = 0;
    int expectedChannelOpens = 0;
    QRgb siteColour = TForm4::link;
    QRgb channelColour = TForm4::link;
};

Walk::Walk(quint32 seed) : seed(seed), trace(qEnvironmentVariableIntValue("NUMSYS_WALK_TRACE") != 0)
{
    // A message box runs an event loop of its own inside the call that opened it, so the walk's
    // code is blocked there until the box closes. This timer still fires in that loop, and that is
    // how boxes get their answers.
    boxPoll.setInterval(1);
    connect(&boxPoll, &QTimer::timeout, this, &Walk::poll);
    boxPoll.start();
    // Links are caught before a browser could start, and the schemes that the two links do not use
    // are taken too, so that a wrong address is recorded and reported. The destructor must release
    // the same list.
    for (const QString &scheme : {u"https"_s, u"http"_s, u"file"_s, u"mailto"_s, u"ftp"_s})
        QDesktopServices::setUrlHandler(scheme, this, "openUrl");
}

Walk::~Walk()
{
    for (const QString &scheme : {u"https"_s, u"http"_s, u"file"_s, u"mailto"_s, u"ftp"_s})
        QDesktopServices::unsetUrlHandler(scheme);
}

void Walk::openUrl(const QUrl &url)
{
    opened.append(url);
}

// Returns an index with a chance in proportion to its weight. With {10, 2, 3} the total is 15; a
// roll of 11 is not below 10, leaves 1, and 1 is below 2, so the result is 1. A weight of 0 is
// never chosen, which callers use to switch a case off, but the sum must be above 0.
int Walk::weighted(std::initializer_list<int> weights)
{
    int total = 0;
    for (int w : weights)
        total += w;
    int roll = pick(total);
    int index = 0;
    for (int w : weights) {
        if (roll < w)
            return index;
        roll -= w;
        ++index;
    }
    return index - 1;
}

void Walk::problem(const QString &what)
{
    problems.append(what);
}

void Walk::note(const QString &what)
{
    current += (current.isEmpty() ? QString() : u"; "_s) + what;
}

QString Walk::report() const
{
    // The first arg() replaces both places marked %1 and the second both marked %2, so the seed
    // and run appear in the heading and in the replay command from one argument each.
    QString text = u"random walk fault, seed %1 run %2 step %3 (replay: NUMSYS_WALK_SEED=%1 "
                   u"NUMSYS_WALK_RUN=%2 "
                   "tst_randomwalk walk)\n"_s.arg(seed)
                       .arg(run)
                       .arg(stepNumber);
    for (const QString &p : problems)
        text += u"  fault: "_s + p + u'\n';
    text += u"  last steps:\n"_s;
    for (const QString &r : recent)
        text += u"    "_s + r + u'\n';
    text += u"    now: "_s + current + u'\n';
    return text;
}

QStringList Walk::boxTexts(int from) const
{
    QStringList texts;
    for (size_t i = size_t(from); i < boxes.size(); ++i)
        texts.append(boxes[i].text);
    return texts;
}

// beginRun() does not reset the counts, so the figures cover all the runs made with this object.
// QMap keeps them sorted by their names.
QString Walk::statistics() const
{
    QStringList lines;
    for (auto it = stats.cbegin(); it != stats.cend(); ++it)
        lines.append(u"  %1: %2"_s.arg(it.key()).arg(it.value()));
    return lines.join(u'\n');
}

// ---------------------------------------------------------------------------
// A run: fresh forms, as the program starts.

void Walk::beginRun(int runNumber)
{
    run = runNumber;
    // The seed and the run number together start the generator, so a run does not depend on the
    // ones before it, and run R can be replayed alone with the same choices.
    std::seed_seq sequence{seed, quint32(runNumber)};
    rng.seed(sequence);
    patient = chance(60);
    stepNumber = 0;
    recent.clear();
    current.clear();
    // The slots connected in record() hold indices into this vector. No box from an earlier run
    // may still be alive here, or its closing would reach a record that is gone.
    boxes.clear();
    open.clear();
    pressMarks.clear();
    state = Phase::Start;
    questionsUp = false;
    shownQuestion = 0;
    accepted = false;
    touched = false;
    acceptedCount = 0;
    countedBall = 0;
    shows = 0;
    ballAtShow = -1;
    countedAtShow = -1;
    opened.clear();
    expectedSiteOpens = 0;
    expectedChannelOpens = 0;
    siteColour = TForm4::link;
    channelColour = TForm4::link;

    if (!Form1 || !Form2 || !Form3 || !Form4) {
        problem(u"the forms were not created"_s);
        return;
    }
    // Qt calls slots in the order of their connection, so with the forms already built the walk's
    // slots run after the program's own and can check what those did. The connections are made
    // anew for each run and need fresh forms; with the same forms a click would be counted twice.
    connect(Form1->Button1, &QPushButton::clicked, this, &Walk::startClicked);
    connect(Form1->N2, &QAction::triggered, this, &Walk::aboutTriggered);
    connect(Form1->N3, &QAction::triggered, this, &Walk::closeTriggered);
    // pressed() comes before clicked(), so the mark is in place before the program reacts to the
    // click.
    for (QPushButton *button : {Form1->Button1, Form2->Button1, Form2->Button2, Form2->Button3})
        connect(button, &QPushButton::pressed, this, [this, button] { markPress(button); });
    connect(Form2->Button1, &QPushButton::clicked, this, &Walk::answerClicked);
    connect(Form2->Button2, &QPushButton::clicked, this, &Walk::nextClicked);
    connect(Form2->Button3, &QPushButton::clicked, this, &Walk::finishClicked);
    // Any change of the text counts, whether typed, pasted or made by the program. The handlers
    // that expect a cleared flag therefore reset it themselves after the program has emptied the
    // field.
    connect(Form2->Edit1, &QLineEdit::textChanged, this, [this] { touched = true; });
    Form2->Edit1->installEventFilter(this);
    Form3->installEventFilter(this);
    count(patient ? u"runs, patient"_s : u"runs, hasty"_s);
    checkNow();
}

bool Walk::eventFilter(QObject *watched, QEvent *event)
{
    // A left click in the field counts as touching it even if the text stays the same. The release
    // must lie inside the field, so a press that is dragged out before the button comes up does
    // not count.
    if (Form2 && watched == Form2->Edit1 && event->type() == QEvent::MouseButtonRelease) {
        const auto *release = static_cast<QMouseEvent *>(event);
        if (release->button() == Qt::LeftButton
            && Form2->Edit1->rect().contains(release->position().toPoint()))
            touched = true;
    } else if (Form3 && watched == Form3 && event->type() == QEvent::Show
        && !event->spontaneous()) {
        // The figures are those of this moment.
        ++shows;
        ballAtShow = quiz::ball;
        countedAtShow = countedBall;
        // The name and class are read as the result window appears, so that checkNow() can compare
        // the window's labels with what the start window held at that time.
        nameAtShow = Form1 ? Form1->Edit1->text() : QString();
        classAtShow = Form1 ? Form1->Edit2->text() : QString();
        if (shows > 1)
            problem(u"the result window was shown a second time"_s);
    }
    // The base class returns false, so the event goes on to the field or window. The filter only
    // watches.
    return QObject::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// Boxes: every modal box is recorded when it appears and answered at random
// (or as the script says), sometimes after a close request made under it.

void Walk::poll()
{
    // Qt returns the topmost modal window, so with boxes over one another only the upper one is
    // handled. The one below waits until a later tick finds it on top.
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal)
        return;
    auto *box = qobject_cast<QMessageBox *>(modal);
    if (!box) {
        // Such a window is reported and closed, because its event loop would otherwise keep the
        // step waiting without end.
        if (modal->isVisible()) {
            problem(u"a modal window that is not a message box: "_s
                + QString::fromLatin1(modal->metaObject()->className()));
            modal->close();
        }
        return;
    }
    // A box can already be the modal window before it is on the screen; it is left for a later
    // tick, so that the reply finds a visible window.
    if (!box->isVisible())
        return;
    int index = -1;
    for (int i : open)
        if (boxes[size_t(i)].box == box)
            index = i;
    if (index < 0)
        index = record(box);
    BoxRecord &rec = boxes[size_t(index)];
    if (rec.requestPending)
        return;
    if (rec.answered) {
        // The reply was sent but the box is still there. After three seconds it is a fault, and
        // the box is rejected so that the test can go on and print its report.
        if (rec.sinceAnswer.elapsed() > 3000) {
            problem(u"the box \"%1\" did not close after %2"_s.arg(rec.text, rec.reply));
            box->reject();
        }
        return;
    }
    decide(index);
}

int Walk::record(QMessageBox *box)
{
    BoxRecord rec;
    rec.box = box;
    // Counted before the box joins the open list, so the first box has depth 1 and one put up over
    // it has depth 2.
    rec.depth = int(open.size()) + 1;
    rec.caption = box->windowTitle();
    rec.text = box->text();
    rec.icon = box->icon();
    for (QAbstractButton *button : box->buttons())
        rec.buttons.append(button->text());
    const int index = int(boxes.size());
    boxes.push_back(rec);
    open.push_back(index);
    // The conversion message contains the answer, so its variants are gathered under one name;
    // otherwise nearly every wrong answer would add its own line to the statistics.
    count(u"box: "_s
        + (rec.text.startsWith(u'\'') ? u"'...' is not a valid integer value."_s : rec.text));

    // Only the program's own messages, and the conversion failure for exactly
    // the text in the answer field.
    static const QStringList known{
        invalidData, enterAnswer, tooBig, finishQuestion, closeResultQuestion};
    // The message must quote the answer field as it stands while the box is up. A text that was
    // changed, cut or drawn from elsewhere does not match and is reported as unknown.
    const bool conversion = Form2 && rec.text == notAnInteger(Form2->Edit1->text());
    if (!known.contains(rec.text) && !conversion)
        problem(u"a box with an unknown text: "_s + shortText(rec.text));
    if (box->textFormat() != Qt::PlainText)
        problem(u"a box that may draw markup: "_s + shortText(rec.text));
    const bool question = rec.text == finishQuestion || rec.text == closeResultQuestion;
    const QString caption = question ? u"Confirm"_s : platform::Application::title();
    const QStringList buttons = question ? QStringList{yesText, noText} : QStringList{okText};
    const QMessageBox::Icon icon = question ? QMessageBox::Question
        : conversion                        ? QMessageBox::Critical
                                            : QMessageBox::NoIcon;
    if (rec.caption != caption || rec.buttons != buttons || rec.icon != icon)
        problem(u"the box %1 has caption \"%2\", buttons %3, icon %4"_s
                    .arg(shortText(rec.text), rec.caption, rec.buttons.join(u','))
                    .arg(int(rec.icon)));
    if (box->windowModality() != Qt::ApplicationModal)
        problem(u"the box %1 is not application-modal"_s.arg(shortText(rec.text)));

    // The slots keep the index and not a reference, because the vector may move its records when a
    // further box is added.
    connect(box, &QMessageBox::buttonClicked, this,
        [this, index](QAbstractButton *button) { boxes[size_t(index)].clicked = button->text(); });
    // Connected to both finished() and destroyed(), so that a box deleted without finishing also
    // leaves the open list. Whichever comes first does the work, and the second call returns at
    // once.
    const auto close = [this, index] {
        BoxRecord &r = boxes[size_t(index)];
        if (r.finished)
            return;
        r.finished = true;
        std::erase(open, index);
        if (!r.answered)
            problem(u"the box %1 closed before it was answered"_s.arg(shortText(r.text)));
    };
    connect(box, &QDialog::finished, this, close);
    connect(box, &QObject::destroyed, this, close);
    return index;
}

// The weights stand in the order of the replies, one for each. In a patient run the replies that
// lean to Yes weigh 9 of 87 for the finish question, so about one in ten ends the quiz; otherwise
// they weigh 48 of 98, about half.
Walk::Reply Walk::randomReply(const BoxRecord &rec)
{
    if (rec.buttons.size() == 2) {
        static const Reply replies[]
            = {Reply::ClickYes, Reply::ClickNo, Reply::Escape, Reply::Enter, Reply::Space,
                Reply::LetterY, Reply::LetterN, Reply::AltY, Reply::AltN, Reply::Dismiss};
        // Enter and Space mostly land on Yes, the default.
        return replies[patient && rec.text == finishQuestion
                ? weighted({3, 30, 20, 2, 2, 1, 4, 1, 4, 20})
                : weighted({24, 20, 12, 12, 8, 2, 2, 2, 2, 14})];
    }
    static const Reply replies[]
        = {Reply::ClickOk, Reply::Escape, Reply::Enter, Reply::Space, Reply::Dismiss};
    return replies[weighted({40, 20, 20, 10, 10})];
}

void Walk::decide(int index)
{
    BoxRecord &rec = boxes[size_t(index)];
    Plan plan;
    if (!script.empty()) {
        // One plan is used up for each decision, also by a request. When the script is empty the
        // walk goes back to random choices, so a test must supply a plan for each turn it wants to
        // control.
        plan = script.front();
        script.pop_front();
    } else {
        // Under the box, once per box: a log-off query, or a close request of
        // a window, never of the start window: closing it ends the program,
        // which the window system does not let happen while a box is up.
        if (!rec.requestDone && chance(12)) {
            QList<QWidget *> windows;
            for (QWidget *form : {static_cast<QWidget *>(Form2), static_cast<QWidget *>(Form3),
                     static_cast<QWidget *>(Form4)})
                if (form && form->isVisible())
                    windows.append(form);
            // With none of the three windows visible there is nothing to choose from and pick(0)
            // would have an empty range, so the log-off query is used instead.
            if (windows.isEmpty() || chance(30))
                plan.endSessionFirst = true;
            else
                plan.closeFirst = windows[pick(int(windows.size()))];
        }
        if (!plan.closeFirst && !plan.endSessionFirst) {
            if (!rec.poked && chance(8)) {
                // A key that answers nothing, as a student might press first.
                rec.poked = true;
                static const Qt::Key pokes[]
                    = {Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Left, Qt::Key_Right, Qt::Key_Q};
                const Qt::Key poke = pokes[pick(5)];
                // The key is sent and the box stays unanswered; the next tick of the timer decides
                // again. The poked flag, set just before, limits this to one such key for each
                // box.
                key(rec.box, poke,
                    poke == Qt::Key_Q         ? u"q"_s
                        : poke == Qt::Key_Tab ? u"\t"_s
                                              : QString(),
                    poke == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
                return;
            }
            plan.reply = randomReply(rec);
        }
    }
    if (plan.closeFirst || plan.endSessionFirst) {
        rec.requestPending = true;
        rec.requestDone = true;
        count(plan.closeFirst ? u"close request under a box"_s : u"log-off query under a box"_s);
        // The request waits until poll() has returned and then runs from the box's own event loop,
        // as an event from the system would. The form is held by a QPointer, so that the slot does
        // not use a window that has been deleted meanwhile.
        QTimer::singleShot(0, this, [this, index, form = plan.closeFirst] {
            note(u"%1 under box %2"_s.arg(form ? u"close "_s + formName(form) : u"log-off query"_s,
                shortText(boxes[size_t(index)].text)));
            if (form)
                closeRequest(form);
            else
                sessionQuery();
            boxes[size_t(index)].requestPending = false;
        });
        return;
    }
    reply(index, plan.reply);
}

// Works out which button the reply must press, stores it as the prediction, and then sends the
// event. endStep() compares the prediction with the button that the box itself reported.
void Walk::reply(int index, Reply how)
{
    BoxRecord &rec = boxes[size_t(index)];
    QMessageBox *box = rec.box;
    const auto button = [box](const QString &text) -> QAbstractButton * {
        for (QAbstractButton *b : box->buttons())
            if (b->text() == text)
                return b;
        return nullptr;
    };
    const bool question = rec.buttons.size() == 2;
    // A box with one button has no Yes, No or letter to answer. This also lets a scripted ClickNo
    // stand for OK.
    if (!question && how != Reply::Escape && how != Reply::Enter && how != Reply::Space
        && how != Reply::Dismiss)
        how = Reply::ClickOk;
    if (QApplication::activeWindow() != box) {
        // A window manager activates the box that is left when a box over
        // it closes; the offscreen platform does not.
        box->activateWindow();
        QCoreApplication::processEvents();
    }
    // The focus counts only if it is on one of the box's own buttons, because the predictions for
    // Enter and Space take the button's text from it.
    auto *focused = qobject_cast<QPushButton *>(box->focusWidget());
    if (focused && !box->buttons().contains(focused))
        focused = nullptr;
    // Set before the event goes out: the box may close while it is being delivered, and the slot
    // in record() would then report that it closed unanswered.
    rec.answered = true;
    rec.sinceAnswer.start();
    switch (how) {
    case Reply::ClickYes:
    case Reply::ClickNo:
    case Reply::ClickOk: {
        const QString text = how == Reply::ClickYes ? yesText
            : how == Reply::ClickNo                 ? noText
                                                    : okText;
        rec.reply = u"click "_s + text;
        rec.predicted = text;
        if (QAbstractButton *b = button(text))
            mouse(QTest::MouseClick, b, Qt::LeftButton, b->rect().center());
        else
            problem(u"the box %1 has no button %2"_s.arg(shortText(rec.text), text));
        break;
    }
    case Reply::Escape:
        rec.reply = u"Esc"_s;
        // Esc presses the box's escape button, which is No in the questions and the only button in
        // the others.
        rec.predicted = question ? noText : okText;
        key(box, Qt::Key_Escape, u"\x1b"_s);
        break;
    case Reply::Enter: {
        rec.reply = u"Enter"_s;
        // Enter presses the button with the focus, else the default one; a
        // box with one button makes that one the default.
        QPushButton *target = focused ? focused : box->defaultButton();
        rec.predicted = target ? target->text() : question ? yesText : okText;
        key(box, Qt::Key_Return, u"\r"_s);
        break;
    }
    case Reply::Space:
        // Without a focused button Space would press nothing and the box would stay up until the
        // time limit, so Esc is sent in its place and noted as such.
        if (!focused) {
            rec.reply = u"Esc (no button had the focus for Space)"_s;
            rec.predicted = question ? noText : okText;
            key(box, Qt::Key_Escape, u"\x1b"_s);
            break;
        }
        rec.reply = u"Space on "_s + focused->text();
        rec.predicted = focused->text();
        key(box, Qt::Key_Space, u" "_s);
        break;
    case Reply::LetterY:
    case Reply::LetterN:
        rec.reply = how == Reply::LetterY ? u"key y"_s : u"key n"_s;
        rec.predicted = how == Reply::LetterY ? yesText : noText;
        key(box, how == Reply::LetterY ? Qt::Key_Y : Qt::Key_N,
            how == Reply::LetterY ? u"y"_s : u"n"_s);
        break;
    case Reply::AltY:
    case Reply::AltN:
        rec.reply = how == Reply::AltY ? u"Alt+Y"_s : u"Alt+N"_s;
        rec.predicted = how == Reply::AltY ? yesText : noText;
        key(box, how == Reply::AltY ? Qt::Key_Y : Qt::Key_N, how == Reply::AltY ? u"y"_s : u"n"_s,
            Qt::AltModifier);
        break;
    case Reply::Dismiss:
        rec.reply = u"closed by its title bar"_s;
        // Closing by the title bar is expected to report no button. The recorded click then stays
        // empty, and confirmed() takes the box as not answered with Yes.
        rec.predicted = std::nullopt;
        box->close();
        break;
    }
    // Only the first word is used, so "click &Yes" and "click &No" are both counted as "click".
    count(u"box reply: "_s + rec.reply.section(u' ', 0, 0));
}

// The boxes that the action since mark put up at the given depth.
std::vector<int> Walk::boxesAfter(int mark, int depth)
{
    std::vector<int> found;
    for (size_t i = size_t(mark); i < boxes.size(); ++i) {
        // Boxes at another depth belong to a request made under or over this one and are left for
        // the check of that request to claim.
        if (boxes[i].depth == depth) {
            found.push_back(int(i));
            boxes[i].claimed = true;
        }
    }
    return found;
}

// The one box that the action since mark put up at the given depth, or -1.
int Walk::boxAfter(int mark, int depth, const QString &what)
{
    int found = -1;
    for (size_t i = size_t(mark); i < boxes.size(); ++i) {
        if (boxes[i].depth != depth)
            continue;
        if (found >= 0) {
            // The second box stays unclaimed, so endStep() reports it too. The first one is
            // returned and the caller can go on with its own checks.
            problem(what + u": a second box "_s + shortText(boxes[i].text));
            continue;
        }
        found = int(i);
        boxes[i].claimed = true;
    }
    return found;
}

// On false the fault has already been recorded and callers stop there, because their further
// checks would rest on an answer to the wrong question.
bool Walk::expectBox(int index, const QString &text, const QString &what)
{
    if (index < 0) {
        problem(what + u": no box, expected "_s + shortText(text));
        return false;
    }
    if (boxes[size_t(index)].text != text) {
        problem(what + u": the box said "_s + shortText(boxes[size_t(index)].text)
            + u", expected "_s + shortText(text));
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// The model's events: what each click must have done.

void Walk::markPress(QPushButton *button)
{
    // The sizes are taken before the click can put up anything: its box will be at or after the
    // first number, one deeper than the second.
    pressMarks[button]
        = {int(boxes.size()), int(open.size()), Form2 ? Form2->Edit1->text() : QString()};
}

// Finds clicks that the user did not make, such as Enter or a letter typed in a field setting off
// a button.
void Walk::checkClickable(QObject *button, const QString &what)
{
    if (!clickable.contains(button))
        problem(what + u" was clicked by an action that does not click it"_s);
}

void Walk::startClicked()
{
    checkClickable(Form1->Button1, u"\"Начать работу\""_s);
    const PressMark mark = pressMarks.value(Form1->Button1);
    const QString name = Form1->Edit1->text();
    const QString group = Form1->Edit2->text();
    // The comparison is exact and nothing is trimmed. Three spaces or the hint in small letters
    // are valid, and startStep() offers both, while the untouched hint is refused.
    const bool valid
        = !name.isEmpty() && name != nameHint && !group.isEmpty() && group != classHint;
    const int box = boxAfter(mark.boxes, mark.depth + 1, u"\"Начать работу\""_s);
    count(valid ? u"start: valid"_s : u"start: refused"_s);
    if (!valid) {
        expectBox(box, invalidData,
            u"\"Начать работу\" with name %1 and class %2"_s.arg(
                shortText(name), shortText(group)));
        if (Form2->isVisible())
            problem(u"the quiz started with name %1 and class %2"_s.arg(
                shortText(name), shortText(group)));
        return;
    }
    if (box >= 0)
        problem(u"\"Начать работу\" with a valid name and class put up "_s
            + shortText(boxes[size_t(box)].text));
    if (state != Phase::Start) {
        problem(u"\"Начать работу\" was clicked once the quiz had started"_s);
        return;
    }
    if (!Form2->isVisible() || Form1->isVisible()) {
        problem(u"a valid start did not switch to the question window"_s);
        return;
    }
    // From here the walk keeps its own account of the quiz. It starts at question 1 with nothing
    // accepted, and the engine must agree with it at this point and after every later step.
    state = Phase::Quiz;
    questionsUp = true;
    shownQuestion = 1;
    accepted = false;
    touched = false;
    acceptedCount = 0;
    countedBall = 0;
    if (quiz::ball != 0 || quiz::k != 1)
        problem(u"quiz start left ball %1 and k %2"_s.arg(quiz::ball).arg(quiz::k));
    readQuestion();
    // The program seeds from the clock; seeding again here makes questions
    // 2 to 10 replayable from the walk's seed.
    quiz::randomize(quint32(rng()));
}

void Walk::readQuestion()
{
    shownDigits = Form2->Label3->text();
    shownBase = Form2->Label4->text();
    // An unknown base label gives 0; then nothing is converted, ok stays false, and the question
    // is reported below.
    const int base = shownBase == u"(2)"_s ? 2
        : shownBase == u"(8)"_s            ? 8
        : shownBase == u"(16)"_s           ? 16
                                           : 0;
    bool ok = false;
    shownNumber = base ? shownDigits.toInt(&ok, base) : 0;
    static const QRegularExpression digits(u"^[1-9A-F][0-9A-F]*$"_s);
    // Besides the range of 50 to 264, the digits must be the number's normal form: "FF" with
    // "(16)" is 255 and comes back as "FF", while "0FF" or "ff" would fail. The test of ok stands
    // first because the base may be 0 otherwise, which QString::number() does not take.
    if (!ok || shownNumber < 50 || shownNumber > 264 || !digits.match(shownDigits).hasMatch()
        || QString::number(shownNumber, base).toUpper() != shownDigits)
        problem(u"question %1 shows %2 %3"_s.arg(shownQuestion)
                    .arg(shortText(shownDigits), shortText(shownBase)));
    count(u"question base "_s + shownBase);
}

void Walk::answerClicked()
{
    checkClickable(Form2->Button1, u"\"Ответить\""_s);
    const PressMark mark = pressMarks.value(Form2->Button1);
    // Judged by the text at the time of the press. After a "too long" refusal the field is already
    // empty here and would be read as Empty.
    const Judgement judgement = judge(mark.text);
    const QString what = u"\"Ответить\" with "_s + shortText(mark.text);
    // The box is claimed before the early return below, so that a click at the wrong time is
    // reported as that and not also as a box without a cause.
    const int box = boxAfter(mark.boxes, mark.depth + 1, what);
    if (!questionsUp) {
        problem(what + u" clicked outside the quiz"_s);
        return;
    }
    if (accepted)
        problem(what + u": clicked after the answer was accepted"_s);
    switch (judgement.verdict) {
    case Verdict::Empty:
        count(u"answer: empty"_s);
        expectBox(box, enterAnswer, what);
        break;
    case Verdict::TooLong:
        count(u"answer: too long"_s);
        expectBox(box, tooBig, what);
        if (!Form2->Edit1->text().isEmpty())
            problem(what + u": the field was not emptied"_s);
        break;
    case Verdict::NotANumber:
        count(u"answer: not a number"_s);
        expectBox(box, notAnInteger(mark.text), what);
        break;
    case Verdict::Accepted:
        count(u"answer: accepted"_s);
        if (box >= 0)
            problem(what + u": an accepted answer put up "_s + shortText(boxes[size_t(box)].text));
        // A second acceptance is a fault and is not counted; otherwise the walk would follow the
        // program's mistake and the later comparison of the two counts would hide it.
        if (accepted) {
            problem(what + u": a second answer was accepted for question "_s
                + QString::number(shownQuestion));
            return;
        }
        accepted = true;
        // Acceptance hides Button1 again, and it is expected back only when the field is touched
        // once more.
        touched = false;
        ++acceptedCount;
        // The values are compared, not the texts, so for the number 50 the answers "50", "0x32"
        // and "+50" are all right.
        if (judgement.value == shownNumber) {
            ++countedBall;
            count(u"answer: right"_s);
        }
        if (quiz::answer != judgement.value)
            problem(what + u": answer is %1, expected %2"_s.arg(quiz::answer).arg(judgement.value));
        break;
    }
}

void Walk::nextClicked()
{
    checkClickable(Form2->Button2, u"\"Дальше\""_s);
    const PressMark mark = pressMarks.value(Form2->Button2);
    const int box = boxAfter(mark.boxes, mark.depth + 1, u"\"Дальше\""_s);
    if (box >= 0)
        problem(u"\"Дальше\" put up "_s + shortText(boxes[size_t(box)].text));
    if (!questionsUp) {
        problem(u"\"Дальше\" clicked outside the quiz"_s);
        return;
    }
    if (!accepted)
        problem(u"\"Дальше\" clicked before an answer to question %1 was accepted"_s.arg(
            shownQuestion));
    // The program has emptied the field by now, and that change of text set the touched flag.
    // Resetting it here makes the new question start untouched.
    accepted = false;
    touched = false;
    // After the tenth question no new one is read: the click must lead to the result window, and
    // 11 marks the quiz as gone through.
    if (shownQuestion == 10) {
        shownQuestion = 11;
        if (quiz::k != 11)
            problem(u"after the tenth question k is %1"_s.arg(quiz::k));
        count(u"quiz: all ten questions"_s);
        enterResult(u"\"Дальше\" after the tenth question"_s);
        return;
    }
    ++shownQuestion;
    if (!Form2->Edit1->text().isEmpty())
        problem(u"\"Дальше\" left the answer field holding "_s + shortText(Form2->Edit1->text()));
    readQuestion();
}

void Walk::finishClicked()
{
    checkClickable(Form2->Button3, u"\"Завершить\""_s);
    const PressMark mark = pressMarks.value(Form2->Button3);
    const int box = boxAfter(mark.boxes, mark.depth + 1, u"\"Завершить\""_s);
    // The question must come up for every click on this button; a missing or wrong box ends the
    // check here. On Yes the result must be showing, and on any other answer the question window
    // must still be there.
    if (!expectBox(box, finishQuestion, u"\"Завершить\""_s))
        return;
    if (confirmed(box)) {
        count(u"quiz: finished early"_s);
        enterResult(u"\"Завершить\" answered Yes"_s);
    } else if (!Form2->isVisible()) {
        problem(u"\"Завершить\" not answered Yes hid the question window"_s);
    }
}

void Walk::aboutTriggered()
{
    count(u"menu: О программе"_s);
    if (!Form4->isVisible())
        problem(u"\"О программе\" did not show the About window"_s);
}

void Walk::closeTriggered()
{
    count(u"menu: Закрыть"_s);
    if (state != Phase::Start)
        problem(u"\"Закрыть\" chosen outside the start window"_s);
    // The menu item ends the program, so endStep() will expect the forms to be gone. It sets the
    // phase for that and checks nothing itself.
    state = Phase::Ending;
}

// The result is up; the question window stays with it only after a log-off
// query, which asks without closing.
void Walk::enterResult(const QString &how, bool questionsStay)
{
    if (state != Phase::Quiz && state != Phase::Result) {
        problem(how + u": the result came outside the quiz"_s);
        return;
    }
    state = Phase::Result;
    questionsUp = questionsStay;
    // The show event was counted by eventFilter() while the click was still being handled. A 0
    // here means that no result appeared, a 2 that it was shown again.
    if (shows != 1)
        problem(how + u": the result window was shown %1 times"_s.arg(shows));
    if (Form2->isVisible() != questionsStay || Form1->isVisible() || !Form3->isVisible())
        problem(how
            + u": after it Form1 %1, Form2 %2, Form3 %3"_s.arg(Form1->isVisible())
                  .arg(Form2->isVisible())
                  .arg(Form3->isVisible()));
}

// A close request through the title bar, for the window given.
void Walk::closeRequest(QWidget *form)
{
    // Taken before close(), which does not return until the box it puts up has been answered. Only
    // boxes from this number on, one level deeper, can belong to this request.
    const int mark = int(boxes.size());
    const int depth = int(open.size());
    const QString what = u"closing "_s + formName(form);
    QPointer<QWidget> guard(form);
    const bool wasVisible = form->isVisible();
    // The form is identified before it is closed, because the form pointers may have changed when
    // close() returns.
    const bool isQuestion = form == Form2;
    const bool isResult = form == Form3;
    const bool isStart = form == Form1;
    form->close();
    const int box = boxAfter(mark, depth + 1, what);
    if (isStart) {
        count(u"close: start window"_s);
        if (box >= 0)
            problem(what + u" asked "_s + shortText(boxes[size_t(box)].text));
        // Closing the start window ends the program without a question. The return comes before
        // the tests of the window, which may be gone by now.
        state = Phase::Ending;
        return;
    }
    if (!guard) {
        problem(what + u" destroyed the window"_s);
        return;
    }
    // The About window is left out of this rule: it asks nothing and closes even while a box is
    // up, and is checked at the end of the method.
    if (depth > 0 && form != Form4) {
        // One question at a time: under a box the request is refused unasked.
        count(u"close: under a box"_s);
        if (box >= 0)
            problem(what + u" under a box asked "_s + shortText(boxes[size_t(box)].text));
        if (form->isVisible() != wasVisible)
            problem(what + u" under a box changed its visibility"_s);
        return;
    }
    if (isQuestion) {
        if (!expectBox(box, finishQuestion, what))
            return;
        count(confirmed(box) ? u"close: question window, Yes"_s
                             : u"close: question window, not Yes"_s);
        if (confirmed(box))
            enterResult(what + u" answered Yes"_s);
        else if (wasVisible && !Form2->isVisible())
            problem(what + u" not answered Yes hid the window"_s);
    } else if (isResult) {
        if (!expectBox(box, closeResultQuestion, what))
            return;
        count(confirmed(box) ? u"close: result, Yes"_s : u"close: result, not Yes"_s);
        if (confirmed(box)) {
            // Yes to this question ends the program and not just the window, so endStep() will
            // expect all four forms to be gone.
            state = Phase::Ending;
            questionsUp = false;
        } else if (!Form3->isVisible() || !Form1) {
            problem(what + u" not answered Yes let the result go"_s);
        }
    } else {
        count(u"close: About window"_s);
        if (box >= 0)
            problem(what + u" asked "_s + shortText(boxes[size_t(box)].text));
        if (Form4->isVisible())
            problem(what + u" left it open"_s);
    }
}

// The session asks whether it may end: each open window is asked as a close
// would ask it, in the order the windows were made, and one refusal refuses.
void Walk::sessionQuery()
{
    const int mark = int(boxes.size());
    const int depth = int(open.size());
    // The visibility is noted before the query, since a Yes to finishing hides one window and
    // shows the other while the query is still running.
    const bool questions = Form2->isVisible();
    const bool result = Form3->isVisible();
    const bool allowed
        = static_cast<platform::Application *>(QCoreApplication::instance())->mayEndSession();
    const std::vector<int> asked = boxesAfter(mark, depth + 1);
    const QString what = u"log-off query"_s;
    if (depth > 0) {
        count(u"log-off: under a box"_s);
        // While a box is up the query must be refused at once and put up no further box. The box
        // already there decides alone.
        if (allowed || !asked.empty())
            problem(what + u" under a box: allowed %1, %2 boxes"_s.arg(allowed).arg(asked.size()));
        return;
    }
    size_t next = 0;
    // Takes the boxes in the order they appeared. An empty result means that the box was missing
    // or wrong and has been reported; false means that it was the right one and was not answered
    // with Yes.
    const auto ask = [&](const QString &text) -> std::optional<bool> {
        if (next >= asked.size()) {
            problem(what + u": no box, expected "_s + shortText(text));
            return std::nullopt;
        }
        const int index = asked[next++];
        if (!expectBox(index, text, what))
            return std::nullopt;
        return confirmed(index);
    };
    // With only the start window or the About window open nothing is asked, so the query is
    // allowed and the phase stays as it is. During the quiz, Yes to finishing and No to closing
    // the result make two boxes and a refusal.
    bool expected = true;
    bool finished = false;
    if (questions) {
        const std::optional<bool> finish = ask(finishQuestion);
        if (!finish)
            return;
        finished = *finish;
        expected = finished;
        if (!finished && !Form2->isVisible())
            problem(what + u": finishing not answered Yes hid the question window"_s);
    }
    // A Yes to finishing shows the result, which is then asked in turn.
    if (expected && (result || finished)) {
        const std::optional<bool> close = ask(closeResultQuestion);
        if (!close)
            return;
        expected = *close;
        if (*close) {
            if (state == Phase::Quiz && shows != 1)
                problem(what + u": the result window was shown %1 times"_s.arg(shows));
            state = Phase::Ending;
            questionsUp = false;
        } else if (finished) {
            // The query closes nothing: the question window stays.
            enterResult(what + u": finishing answered Yes, the result kept"_s, false);
        }
    }
    // Boxes left over after the expected questions are a fault, for example when the result is
    // asked about although finishing was refused.
    if (next != asked.size())
        problem(what + u": %1 boxes, expected %2"_s.arg(asked.size()).arg(next));
    if (allowed != expected)
        problem(what + u": allowed %1, expected %2"_s.arg(allowed).arg(expected));
    count(allowed ? u"log-off: allowed"_s : u"log-off: refused"_s);
}

// ---------------------------------------------------------------------------
// Invariants after every step.

void Walk::endStep()
{
    // Events that the action queued are handled first, so that the checks see the windows as they
    // settle and not half way through a change.
    QCoreApplication::processEvents();
    if (state == Phase::Ending) {
        // The program ends without an event loop: the main form goes as a
        // deferred delete and takes the others with it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Null pointers alone would not show a form that was left alive, so the widgets themselves
        // are counted as well.
        if (Form1 || Form2 || Form3 || Form4)
            problem(u"the program ended but a form is left: Form1 %1 Form2 %2 Form3 %3 Form4 %4"_s
                        .arg(Form1 != nullptr)
                        .arg(Form2 != nullptr)
                        .arg(Form3 != nullptr)
                        .arg(Form4 != nullptr));
        if (instancesOf<TForm1>() + instancesOf<TForm2>() + instancesOf<TForm3>()
                + instancesOf<TForm4>()
            != 0)
            problem(u"the program ended but window objects are left"_s);
        state = Phase::Ended;
        count(u"runs ended by the program"_s);
    }
    // In a scripted test this starts at 0 and goes over the earlier boxes of the run again; the
    // verified flag keeps their answers from being compared twice.
    for (size_t i = size_t(stepBoxMark); i < boxes.size(); ++i) {
        BoxRecord &rec = boxes[i];
        if (!rec.finished)
            problem(u"the box %1 is still up after the step"_s.arg(shortText(rec.text)));
        if (!rec.claimed)
            problem(u"a box that nothing in the step explains: "_s + shortText(rec.text));
        if (!rec.verified && rec.finished) {
            rec.verified = true;
            // A reply without a predicted button counts as an empty text, which equals the
            // recorded click when no button was reported.
            if (rec.predicted.value_or(QString()) != rec.clicked)
                problem(u"the box %1 answered by %2 chose \"%3\", expected \"%4\""_s.arg(
                    shortText(rec.text), rec.reply, rec.clicked,
                    rec.predicted.value_or(u"nothing"_s)));
        }
    }
    checkNow();
    const QString line = u"%1: %2"_s.arg(stepNumber).arg(current);
    if (trace)
        qInfo().noquote() << line;
    recent.push_back(line);
    // The report shows at most the last 25 steps, enough to see how the walk came to the fault
    // without printing the whole run.
    if (recent.size() > 25)
        recent.pop_front();
}

// The question window's state, while it runs the quiz.
void Walk::checkQuestion()
{
    bool ok = false;
    const int counter = Form2->Label7->text().toInt(&ok);
    if (!ok || counter < 1 || counter > 10 || counter != shownQuestion)
        problem(u"the counter shows %1 on question %2"_s.arg(shortText(Form2->Label7->text()))
                    .arg(shownQuestion));
    if (quiz::k != shownQuestion)
        problem(u"k is %1 on question %2"_s.arg(quiz::k).arg(shownQuestion));
    // The number and base must stay as they were when the question was read. A number that changes
    // under the student would also make the walk's own count of right answers wrong.
    if (Form2->Label3->text() != shownDigits || Form2->Label4->text() != shownBase)
        problem(u"the number changed within question %1"_s.arg(shownQuestion));
    const bool b1Visible = Form2->Button1->isVisible();
    const bool b1Enabled = Form2->Button1->isEnabled();
    const QString b1Text = Form2->Button1->text();
    const bool b2Visible = Form2->Button2->isVisible();
    if (b1Text == acceptedCaption && !accepted)
        problem(
            u"\"Ответ принят\" shown with no answer accepted for question %1"_s.arg(shownQuestion));
    // Once an answer is accepted, Button1 must be disabled with the accepted caption and Button2
    // must be visible; before that it is the other way round. In both states Button1 is visible
    // only if the field was touched.
    if (accepted) {
        if (b1Enabled || b1Text != acceptedCaption || !b2Visible || b1Visible != touched)
            problem(
                u"answered: Button1 visible %1 enabled %2 \"%3\", Button2 visible %4, field touched %5"_s
                    .arg(b1Visible)
                    .arg(b1Enabled)
                    .arg(b1Text)
                    .arg(b2Visible)
                    .arg(touched));
    } else if (!b1Enabled || b1Text != answerCaption || b2Visible || b1Visible != touched) {
        problem(
            u"not answered: Button1 visible %1 enabled %2 \"%3\", Button2 visible %4, field touched %5"_s
                .arg(b1Visible)
                .arg(b1Enabled)
                .arg(b1Text)
                .arg(b2Visible)
                .arg(touched));
    }
    if (!Form2->Button3->isVisible() || !Form2->Button3->isEnabled())
        problem(u"\"Завершить\" is not available"_s);
}

void Walk::checkNow()
{
    MessageLog &log = messageLog();
    // Warnings are reported for the step in which they came, and the list is emptied so that the
    // next check does not repeat them.
    for (const QString &message : std::as_const(log.unexpected))
        problem(u"a warning: "_s + message);
    log.unexpected.clear();

    const QUrl site(QString::fromUtf8(settings::siteUrl));
    const QUrl channel(QString::fromUtf8(settings::channelUrl));
    int siteOpens = 0;
    int channelOpens = 0;
    for (const QUrl &url : std::as_const(opened)) {
        if (url == site)
            ++siteOpens;
        else if (url == channel)
            ++channelOpens;
        else
            problem(u"an address other than the two links was opened: "_s + url.toString());
    }
    opened.clear();
    // The difference should be 0. If one opening was promised and two were seen, it is -1, and the
    // message turns the sign round to say one more than expected.
    expectedSiteOpens -= siteOpens;
    expectedChannelOpens -= channelOpens;
    if (expectedSiteOpens != 0 || expectedChannelOpens != 0)
        problem(u"links opened %1 and %2 times more than expected"_s.arg(-expectedSiteOpens)
                    .arg(-expectedChannelOpens));
    expectedSiteOpens = expectedChannelOpens = 0;
    // Warnings and links are still checked after the program has ended, but from here on the
    // checks use the forms, which no longer exist then.
    if (state == Phase::Ended)
        return;

    if (!Form1 || !Form2 || !Form3 || !Form4) {
        problem(u"a form went while the program runs"_s);
        state = Phase::Ended;
        return;
    }
    if (QApplication::activeModalWidget())
        problem(u"a modal window is still up after the step"_s);
    if (instancesOf<TForm1>() != 1 || instancesOf<TForm2>() != 1 || instancesOf<TForm3>() != 1
        || instancesOf<TForm4>() != 1)
        problem(u"window objects: %1 start, %2 question, %3 result, %4 About"_s
                    .arg(instancesOf<TForm1>())
                    .arg(instancesOf<TForm2>())
                    .arg(instancesOf<TForm3>())
                    .arg(instancesOf<TForm4>()));

    // The engine's state is the last quiz's until this run starts one.
    if (state != Phase::Start) {
        if (quiz::ball < 0 || quiz::ball > 10 || quiz::ball > acceptedCount)
            problem(u"ball is %1 after %2 accepted answers"_s.arg(quiz::ball).arg(acceptedCount));
        // The two counts are kept apart, the engine's by the program and the other by
        // answerClicked(), so a right answer that was lost or counted twice shows up at the end of
        // the same step.
        if (quiz::ball != countedBall)
            problem(u"ball is %1, the walk counted %2 right answers"_s.arg(quiz::ball)
                        .arg(countedBall));
    }
    // The question number can be 11 after the last question, so it is limited to the ten that can
    // be answered.
    if (acceptedCount > std::min(shownQuestion, 10))
        problem(u"%1 answers accepted by question %2"_s.arg(acceptedCount).arg(shownQuestion));

    // The link colours are checked after every step, also while the About window is hidden, so an
    // action elsewhere that changes them is noticed.
    const QColor site4 = Form4->Label4->palette().color(QPalette::WindowText);
    const QColor channel7 = Form4->Label7->palette().color(QPalette::WindowText);
    if (site4.rgb() != siteColour || channel7.rgb() != channelColour)
        problem(u"link colours %1 and %2, expected %3 and %4"_s.arg(site4.name(), channel7.name(),
            QColor(siteColour).name(), QColor(channelColour).name()));

    switch (state) {
    case Phase::Start:
        if (!Form1->isVisible() || Form2->isVisible() || Form3->isVisible())
            problem(u"before the quiz: Form1 %1 Form2 %2 Form3 %3"_s.arg(Form1->isVisible())
                        .arg(Form2->isVisible())
                        .arg(Form3->isVisible()));
        if (shows != 0)
            problem(u"the result window was shown before the quiz"_s);
        break;
    case Phase::Quiz:
        if (!Form2->isVisible() || Form1->isVisible() || Form3->isVisible())
            problem(u"during the quiz: Form1 %1 Form2 %2 Form3 %3"_s.arg(Form1->isVisible())
                        .arg(Form2->isVisible())
                        .arg(Form3->isVisible()));
        if (shows != 0)
            problem(u"the result window was shown during the quiz"_s);
        checkQuestion();
        break;
    case Phase::Result: {
        if (!Form3->isVisible() || Form1->isVisible() || Form2->isVisible() != questionsUp)
            problem(u"with the result: Form1 %1 Form2 %2 Form3 %3"_s.arg(Form1->isVisible())
                        .arg(Form2->isVisible())
                        .arg(Form3->isVisible()));
        if (questionsUp) {
            // Only a log-off query leaves the questions beside the result;
            // answers given from here on never reach the result shown.
            if (besideResult.isEmpty())
                besideResult
                    = u"seed %1 run %2 step %3: the question window still takes answers beside the "
                      "result of %4 right answers"_s.arg(seed)
                          .arg(run)
                          .arg(stepNumber)
                          .arg(ballAtShow);
            checkQuestion();
        }
        if (shows != 1)
            problem(u"the result window was shown %1 times"_s.arg(shows));
        // The labels have to agree with both tables: the engine's for the engine's count and the
        // walk's own for the walk's count. A wrong scale fails the second comparison even if the
        // window shows the engine's figures faithfully.
        const quiz::Result engine = quiz::result(ballAtShow);
        const Figures own = figuresFor(countedAtShow);
        // The order is percentage, correct, wrong and mark, and the two lists below must keep to
        // it, because the lists are compared as a whole.
        const QStringList shown{Form3->Label10->text(), Form3->Label12->text(),
            Form3->Label13->text(), Form3->Label15->text()};
        if (shown != QStringList{engine.percentage, engine.correct, engine.wrong, engine.mark}
            || shown != QStringList{own.percentage, own.correct, own.wrong, own.mark})
            problem(u"the result shows %1 for ball %2 (counted %3)"_s.arg(shown.join(u' '))
                        .arg(ballAtShow)
                        .arg(countedAtShow));
        if (Form3->Label11->text() != u"10"_s || Form3->Label2->text() != nameAtShow
            || Form3->Label3->text() != classAtShow)
            problem(
                u"the result shows %1 questions, name %2, class %3"_s.arg(Form3->Label11->text(),
                    shortText(Form3->Label2->text()), shortText(Form3->Label3->text())));
        break;
    }
    case Phase::Ending:
    case Phase::Ended:
        break;
    }
}

// ---------------------------------------------------------------------------
// Steps: one user action on whichever window the walk picks.

void Walk::step()
{
    ++stepNumber;
    current.clear();
    // The leave to click a button lasts for one step. Without this, a button allowed earlier could
    // be set off later by a stray key and go unnoticed.
    clickable.clear();
    stepBoxMark = int(boxes.size());
    // An open menu takes keys and clicks before any window does, so it is dealt with first;
    // picking a form now would send the action somewhere else.
    if (QWidget *popup = QApplication::activePopupWidget()) {
        popupStep(popup);
    } else if (chance(2)) {
        note(u"log-off query"_s);
        sessionQuery();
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
        problem(u"no window is visible while the program runs"_s);
    }
    count(u"steps"_s);
    endStep();
}

QWidget *Walk::pickForm()
{
    QList<QWidget *> shown;
    for (QWidget *form : {static_cast<QWidget *>(Form1), static_cast<QWidget *>(Form2),
             static_cast<QWidget *>(Form3), static_cast<QWidget *>(Form4)})
        if (form && form->isVisible())
            shown.append(form);
    if (shown.isEmpty())
        return nullptr;
    QWidget *active = QApplication::activeWindow();
    // The active window is kept in most steps, so that several actions follow one another in the
    // same place. Otherwise one of the visible windows is drawn, which may be the active one
    // again.
    if (active && shown.contains(active) && chance(80))
        return active;
    QWidget *form = shown[pick(int(shown.size()))];
    if (form != active) {
        // The student brings the window to the front first.
        note(u"activate "_s + formName(form));
        form->activateWindow();
        QCoreApplication::processEvents();
    }
    return form;
}

void Walk::popupStep(QWidget *popup)
{
    auto *menu = qobject_cast<QMenu *>(popup);
    QList<QAction *> actions;
    if (menu)
        for (QAction *action : menu->actions())
            if (!action->isSeparator() && action->isVisible())
                actions.append(action);
    // Without a usable item the first weight is 0, so case 0 is not chosen and the draw from an
    // empty list cannot happen. It also means that the menu pointer is set whenever case 0 runs.
    switch (weighted({actions.isEmpty() ? 0 : 6, 3, 3, 2})) {
    case 0: {
        QAction *action = actions[pick(int(actions.size()))];
        note(u"click menu item "_s + shortText(action->text()));
        count(u"popup: item"_s);
        const QRect place = menu->actionGeometry(action);
        mouse(QTest::MouseClick, menu, Qt::LeftButton, place.center());
        break;
    }
    case 1:
        note(u"Esc in a menu"_s);
        key(popup, Qt::Key_Escape, u"\x1b"_s);
        break;
    case 2: {
        static const Qt::Key keys[]
            = {Qt::Key_Down, Qt::Key_Up, Qt::Key_Return, Qt::Key_Left, Qt::Key_Right};
        const Qt::Key code = keys[pick(5)];
        note(u"key %1 in a menu"_s.arg(int(code), 0, 16));
        key(popup, code, code == Qt::Key_Return ? u"\r"_s : QString());
        break;
    }
    case 3: {
        // A click outside the menu closes it.
        QWidget *form = nullptr;
        for (QWidget *f : {static_cast<QWidget *>(Form1), static_cast<QWidget *>(Form2),
                 static_cast<QWidget *>(Form3), static_cast<QWidget *>(Form4)})
            if (f && f->isVisible() && !form)
                form = f;
        if (form) {
            note(u"click outside the menu on "_s + formName(form));
            const QPoint pos(1 + pick(form->width() - 2), 1 + pick(form->height() - 2));
            // The click that closes the menu may also reach the button under it, so that button is
            // allowed in advance.
            if (QWidget *under = form->childAt(pos); qobject_cast<QPushButton *>(under))
                clickable.insert(under);
            mouse(QTest::MouseClick, form, Qt::LeftButton, pos);
        }
        break;
    }
    }
}

void Walk::startStep()
{
    const QList<QWidget *> targets{Form1->Edit1, Form1->Edit2, Form1->Button1, Form1->Label1,
        Form1->Label2, Form1->Label3, Form1->Label4};
    // The fifth weight is the direct close of the start window: 0 in a patient run and 1 of 40 in
    // a hasty one, so that a patient run is more likely to reach the quiz.
    switch (weighted({patient ? 6 : 4, 1, 1, 1, patient ? 0 : 1, 2, 30})) {
    case 0: {
        // Sensible input, then "Начать работу".
        static const QStringList names{u"Иван Петров"_s, u"Ann"_s, u"   "_s, u"имя и фамилия"_s,
            u"Tom & Jerry"_s, u"<b>x</b>"_s, u"Ёжик"_s, u"O'Brien"_s};
        static const QStringList classes{
            u"8А"_s, u"11Б"_s, u"5"_s, u"введите класс"_s, u" "_s, u"&&"_s};
        fillAndStart(names[pick(int(names.size()))], classes[pick(int(classes.size()))]);
        break;
    }
    case 1:
        menuByMouse();
        break;
    case 2:
        menuByKeyboard();
        break;
    case 3:
        note(u"trigger \"О программе\""_s);
        Form1->N2->trigger();
        break;
    case 4:
        note(u"close the start window"_s);
        closeRequest(Form1);
        break;
    case 5: {
        // A click into a field: it clears the start text only.
        QLineEdit *field = chance(50) ? Form1->Edit1 : Form1->Edit2;
        const QString before = field->text();
        const QString hint = field == Form1->Edit1 ? nameHint : classHint;
        const bool twice = chance(30);
        note(u"%1 into Form1 %2 holding %3"_s.arg(twice ? u"double click"_s : u"click"_s,
            field == Form1->Edit1 ? u"Edit1"_s : u"Edit2"_s, shortText(before)));
        const QPoint at(1 + pick(field->width() - 2), 1 + pick(field->height() - 2));
        if (twice)
            doubleClick(field, Qt::LeftButton, at);
        else
            mouse(QTest::MouseClick, field, Qt::LeftButton, at);
        if (Form1 && !QApplication::activePopupWidget()) {
            // Only a text exactly equal to the field's own hint is cleared by a click; anything
            // the student wrote must stay. The check is skipped when the click opened a popup or
            // the form is gone.
            const QString expected = before == hint ? QString() : before;
            if (field->text() != expected)
                problem(u"a click into a field holding %1 left %2"_s.arg(
                    shortText(before), shortText(field->text())));
        }
        break;
    }
    default:
        commonStep(Form1, targets);
        break;
    }
}

void Walk::questionStep()
{
    // Button1 and Button2 stand in the list twice, which doubles their share of the mouse actions.
    // A hidden target is still aimed at, and mouseOn() finds out what really lies there.
    const QList<QWidget *> targets{Form2->Edit1, Form2->Button1, Form2->Button1, Form2->Button2,
        Form2->Button2, Form2->Button3, Form2->Label3, Form2->Label7, Form2->Label5};
    switch (weighted({8, 3, 4, 4, 1, 30})) {
    case 0:
        // The right answer, typed.
        answer(QString::number(shownNumber));
        break;
    case 1:
        answer(typedText(true));
        break;
    case 2: {
        // Pasted text, answered at once.
        note(u"paste and answer"_s);
        // A paste goes in at the cursor, so the field is emptied first to make the pasted text the
        // whole answer. That also touches the field, which brings up the button to click.
        clearAnswerField();
        paste(Form2);
        if (Form2->isVisible() && !QApplication::activePopupWidget())
            click(Form2->Button1);
        break;
    }
    case 3:
        note(u"click \"Дальше\""_s);
        click(Form2->Button2);
        break;
    case 4:
        note(u"close the question window"_s);
        closeRequest(Form2);
        break;
    default:
        commonStep(Form2, targets);
        break;
    }
}

void Walk::resultStep()
{
    const QList<QWidget *> targets{Form3->Label1, Form3->Label2, Form3->Label10, Form3->Label15};
    if (chance(15)) {
        note(u"close the result window"_s);
        closeRequest(Form3);
        return;
    }
    commonStep(Form3, targets);
}

void Walk::aboutStep()
{
    switch (weighted({10, 2, 3})) {
    case 0:
        linkAction(chance(50) ? Form4->Label4 : Form4->Label7, pick(8));
        break;
    case 1:
        note(u"close the About window"_s);
        closeRequest(Form4);
        break;
    default:
        commonStep(Form4, {Form4->Label1, Form4->Label4, Form4->Label7, Form4->Label8});
        break;
    }
}

// Keys, text, pastes and clicks anywhere in the window.
void Walk::commonStep(QWidget *form, const QList<QWidget *> &targets)
{
    switch (weighted({25, 8, 10, 3, 30, 6})) {
    case 0:
        randomKey(form);
        break;
    case 1:
        typeText(form, typedText(false));
        break;
    case 2:
        paste(form);
        break;
    case 3: {
        note(u"Ctrl+V"_s);
        QGuiApplication::clipboard()->setText(pasteText());
        // Character 22 is the control character for V, which a keyboard sends as the text of
        // Ctrl+V.
        key(form, Qt::Key_V, QString(QChar(22)), Qt::ControlModifier);
        break;
    }
    case 4:
        mouseOn(form, targets[pick(int(targets.size()))], pick(10));
        break;
    default:
        mouseOn(form, form, pick(10));
        break;
    }
}

void Walk::randomKey(QWidget *form)
{
    QWidget *focus = form->focusWidget();
    auto *field = qobject_cast<QLineEdit *>(focus);
    // Saved so that the text can be compared after the key. It is empty when the focus is not on a
    // line edit, and then no comparison follows.
    const QString before = field ? field->text() : QString();
    Qt::Key code = Qt::Key_unknown;
    QString text;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    bool filteredInAnswer = false; // a character the answer field must refuse
    bool digit = false;
    // Each branch picks a key and notes whether the answer field must refuse it. Keys that may
    // rightly change the field, such as digits, Backspace, Delete and pasting with Shift+Insert,
    // are not marked.
    switch (weighted({10, 8, 5, 3, 3, 3, 3, 4, 4, 3, 6, 2, 2, 3, 1, 1, 1})) {
    case 0:
        digit = true;
        code = Qt::Key(Qt::Key_0 + pick(10));
        text = QString(QChar(u'0' + (code - Qt::Key_0)));
        break;
    case 1: {
        const int letter = pick(26);
        code = Qt::Key(Qt::Key_A + letter);
        const bool upper = chance(30);
        modifiers = upper ? Qt::ShiftModifier : Qt::NoModifier;
        text = QString(QChar((upper ? u'A' : u'a') + letter));
        filteredInAnswer = true;
        break;
    }
    case 2: {
        const QChar c = QChar(char16_t(0x410 + pick(64)));
        code = Qt::Key(c.toUpper().unicode());
        text = QString(c);
        filteredInAnswer = true;
        break;
    }
    case 3:
        code = Qt::Key_Minus;
        text = u"-"_s;
        filteredInAnswer = true;
        break;
    case 4:
        code = Qt::Key_Space;
        text = u" "_s;
        // On a button Space is a press and not a character, so there the button is allowed to be
        // clicked. Anywhere else the answer field must refuse it.
        filteredInAnswer = !qobject_cast<QPushButton *>(focus);
        if (auto *button = qobject_cast<QPushButton *>(focus))
            clickable.insert(button);
        break;
    case 5:
        code = chance(50) ? Qt::Key_Return : Qt::Key_Enter;
        modifiers = code == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
        text = u"\r"_s;
        filteredInAnswer = true;
        break;
    case 6:
        code = Qt::Key_Escape;
        text = u"\x1b"_s;
        filteredInAnswer = true;
        break;
    case 7:
        code = Qt::Key_Backspace;
        text = u"\b"_s;
        break;
    case 8:
        code = chance(70) ? Qt::Key_Tab : Qt::Key_Backtab;
        modifiers = code == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier;
        text = code == Qt::Key_Tab ? u"\t"_s : QString();
        break;
    case 9: {
        static const Qt::Key moves[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Home, Qt::Key_End,
            Qt::Key_Up, Qt::Key_Down, Qt::Key_PageUp, Qt::Key_Delete};
        code = moves[pick(8)];
        modifiers = chance(30) ? Qt::ShiftModifier : Qt::NoModifier;
        break;
    }
    case 10: {
        // Ctrl+letter types a control character; it may also be a shortcut.
        const int letter = pick(26);
        code = Qt::Key(Qt::Key_A + letter);
        modifiers = Qt::ControlModifier | (chance(15) ? Qt::ShiftModifier : Qt::NoModifier);
        // Ctrl+A to Ctrl+Z give the characters 1 to 26. They are all marked as refused except 8,
        // so Ctrl+V and Ctrl+X must leave the answer field as it was.
        text = QString(QChar(char16_t(letter + 1)));
        filteredInAnswer = letter != 7; // Ctrl+H is backspace
        break;
    }
    case 11: {
        const int letter = pick(26);
        code = Qt::Key(Qt::Key_A + letter);
        modifiers = Qt::AltModifier;
        text = QString(QChar(u'a' + letter));
        break;
    }
    case 12:
        code = Qt::Key(Qt::Key_F1 + pick(12));
        break;
    case 13: {
        static const Qt::Key punctuation[] = {Qt::Key_Period, Qt::Key_Comma, Qt::Key_Dollar,
            Qt::Key_Plus, Qt::Key_Ampersand, Qt::Key_Less, Qt::Key_Apostrophe, Qt::Key_Slash};
        code = punctuation[pick(8)];
        text = QString(QChar(char16_t(code)));
        filteredInAnswer = true;
        break;
    }
    case 14:
        code = Qt::Key_Insert;
        modifiers = chance(50) ? Qt::ControlModifier : Qt::NoModifier; // Ctrl+Insert copies
        break;
    case 15:
        code = Qt::Key_Menu;
        break;
    default:
        // Alt alone selects a menu bar.
        code = Qt::Key_Alt;
        break;
    }
    note(u"key %1 text %2 modifiers %3 on %4 (focus %5)"_s.arg(int(code), 0, 16)
             .arg(shortText(text))
             .arg(int(modifiers), 0, 16)
             .arg(formName(form),
                 focus ? QString::fromLatin1(focus->metaObject()->className()) : u"none"_s));
    count(u"key"_s);
    key(form, code, text, modifiers);
    // A null Form1 means that the program's forms are gone, and the field with them, so this has
    // to be tested before the field is read. An open popup means that the key went to a menu or
    // opened one.
    if (!field || QApplication::activePopupWidget() || !Form1)
        return;
    if (Form2 && field == Form2->Edit1 && filteredInAnswer && field->text() != before)
        problem(u"the answer field took the key %1 (text %2): %3 became %4"_s.arg(int(code), 0, 16)
                    .arg(shortText(text), shortText(before), shortText(field->text())));
    if (field == Form1->Edit1 && digit && field->text() != before)
        problem(u"the name field took the digit %1"_s.arg(text));
}

void Walk::typeText(QWidget *form, const QString &text)
{
    note(u"type %1 on %2"_s.arg(shortText(text), formName(form)));
    count(u"typed texts"_s);
    QPointer<QWidget> guard(form);
    for (QChar c : text) {
        // Tested before each character, since any of them can hide the window or open a menu. The
        // rest of the text would then land in another place.
        if (!guard || !guard->isVisible() || QApplication::activePopupWidget())
            return;
        // Space presses a button that has the focus.
        if (auto *button = qobject_cast<QPushButton *>(form->focusWidget()); button && c == u' ')
            clickable.insert(button);
        typeCharacter(form, c);
    }
}

void Walk::paste(QWidget *form)
{
    const QString text = pasteText();
    note(u"paste %1 with Shift+Insert on %2"_s.arg(shortText(text), formName(form)));
    count(text.size() > 10000 ? u"pastes over 10000 units"_s : u"pastes"_s);
    QGuiApplication::clipboard()->setText(text);
    key(form, Qt::Key_Insert, QString(), Qt::ShiftModifier);
}

// Mouse kinds: 0-4 left click, 5-6 double click, 7 right click, 8 middle
// click, 9 right double click.
void Walk::mouseOn(QWidget *form, QWidget *target, int kind)
{
    const QRect area = target == form ? form->rect() : target->rect();
    // The point keeps one pixel away from the edges, and std::max() keeps the range usable for a
    // widget less than three pixels wide or high.
    const QPoint local(
        1 + pick(std::max(1, area.width() - 2)), 1 + pick(std::max(1, area.height() - 2)));
    const QPoint inForm = target->mapTo(form, local);
    if (!form->rect().contains(inForm))
        return;
    // What lies under the point can differ from the target, for example when the target is hidden.
    // The button to allow and the link to expect are therefore taken from here.
    QWidget *under = form->childAt(inForm);
    const Qt::MouseButton button = kind <= 6 ? Qt::LeftButton
        : kind == 8                          ? Qt::MiddleButton
                                             : Qt::RightButton;
    const QTest::MouseAction action
        = (kind == 5 || kind == 6 || kind == 9) ? QTest::MouseDClick : QTest::MouseClick;
    note(u"%1 %2 at %3,%4 on %5 (%6)"_s
             .arg(action == QTest::MouseDClick ? u"double click"_s : u"click"_s)
             .arg(button == Qt::LeftButton       ? u"left"_s
                     : button == Qt::RightButton ? u"right"_s
                                                 : u"middle"_s)
             .arg(inForm.x())
             .arg(inForm.y())
             .arg(formName(form),
                 under ? QString::fromLatin1(under->metaObject()->className()) : u"window"_s));
    count(u"mouse"_s);
    if (button == Qt::LeftButton && qobject_cast<QPushButton *>(under))
        clickable.insert(under);
    // Clicks on the two links change their colour and may open an address, so they go to
    // linkAction(), which keeps that account. It chooses its own point within the link.
    if (form == Form4 && (under == Form4->Label4 || under == Form4->Label7)) {
        linkAction(static_cast<QLabel *>(under),
            button == Qt::LeftButton        ? (action == QTest::MouseDClick ? 1 : 0)
                : button == Qt::RightButton ? 2
                                            : 3);
        return;
    }
    if (action == QTest::MouseDClick)
        doubleClick(form, button, inForm);
    else
        mouse(action, form, button, inForm);
}

// The second click of a double click comes only while the window is still
// there and no box has come up over it: on a screen it would hit the box.
void Walk::doubleClick(QWidget *widget, Qt::MouseButton button, QPoint local)
{
    QPointer<QWidget> window(widget->window());
    const int mark = int(boxes.size());
    // Sent as single presses and releases: Qt makes the double click itself from their timing, as
    // it does with a real mouse, and the walk can look for a box between the two.
    mouse(QTest::MousePress, widget, button, local);
    if (!window)
        return;
    mouse(QTest::MouseRelease, widget, button, local);
    if (!window || !window->isVisible() || int(boxes.size()) != mark) {
        count(u"double clicks cut short"_s);
        return;
    }
    // QTest moves its clock on after a release so that clicks stay single.
    QTest::lastMouseTimestamp -= QTest::mouseDoubleClickInterval;
    mouse(QTest::MousePress, widget, button, local);
    if (window)
        mouse(QTest::MouseRelease, widget, button, local);
}

// Link kinds: 0 left click, 1 double click, 2 right click, 3 middle click,
// 4 left press inside and release outside, 5 right press inside and release
// outside, 6 left press outside and release inside, 7 left press, then
// release inside.
void Walk::linkAction(QLabel *link, int kind)
{
    const bool site = link == Form4->Label4;
    // References into the model, so that the branches below update the expectation of whichever
    // link was chosen and checkNow() compares it at the end of the step.
    QRgb &colour = site ? siteColour : channelColour;
    int &opens = site ? expectedSiteOpens : expectedChannelOpens;
    const QPoint inside(
        1 + pick(std::max(1, link->width() - 2)), 1 + pick(std::max(1, link->height() - 2)));
    const QPoint outside(inside.x(), link->height() + 12);
    note(u"link %1 action %2"_s.arg(site ? u"Label4"_s : u"Label7"_s).arg(kind));
    count(u"link actions"_s);
    // Checks the colour while the button is still down. This state is over by the end of the step,
    // so checkNow() could not see it.
    const auto pressedColour = [&] {
        const QRgb now = link->palette().color(QPalette::WindowText).rgb();
        if (now != TForm4::alink)
            problem(u"a pressed link is %1, not red"_s.arg(QColor(now).name()));
    };
    switch (kind) {
    case 0:
    case 1:
        if (kind == 0)
            mouse(QTest::MouseClick, link, Qt::LeftButton, inside);
        else
            doubleClick(link, Qt::LeftButton, inside);
        // One opening is expected for a double click as well as for a single one; a link that
        // opened at each press or release would be found out.
        ++opens;
        colour = TForm4::vlink;
        break;
    case 2:
    case 3:
        mouse(QTest::MouseClick, link, kind == 2 ? Qt::RightButton : Qt::MiddleButton, inside);
        // The right and middle buttons mark the link as visited without opening it, so the counter
        // is left alone.
        colour = TForm4::vlink;
        break;
    case 4:
    case 5: {
        const Qt::MouseButton button = kind == 4 ? Qt::LeftButton : Qt::RightButton;
        mouse(QTest::MousePress, link, button, inside);
        pressedColour();
        mouse(QTest::MouseMove, link, Qt::NoButton, outside);
        mouse(QTest::MouseRelease, link, button, outside);
        // The left button holds the mouse, so its release reaches the link.
        colour = kind == 4 ? TForm4::vlink : TForm4::alink;
        break;
    }
    case 6:
        // The press misses the link, so the release over it must do nothing. No expectation is
        // changed here, and checkNow() reports a new colour or an opened address.
        mouse(QTest::MousePress, link, Qt::LeftButton, outside);
        mouse(QTest::MouseMove, link, Qt::NoButton, inside);
        mouse(QTest::MouseRelease, link, Qt::LeftButton, inside);
        break;
    default:
        mouse(QTest::MousePress, link, Qt::LeftButton, inside);
        pressedColour();
        mouse(QTest::MouseRelease, link, Qt::LeftButton, inside);
        ++opens;
        colour = TForm4::vlink;
        break;
    }
}

void Walk::menuByMouse()
{
    note(u"open the menu with the mouse"_s);
    count(u"menu: by mouse"_s);
    const QRect place = Form1->MainMenu1->actionGeometry(Form1->N1->menuAction());
    // The menu is left open. The next step finds it as the active popup and goes on in
    // popupStep().
    mouse(QTest::MouseClick, Form1->MainMenu1, Qt::LeftButton, place.center());
}

void Walk::menuByKeyboard()
{
    // Alt alone selects the menu bar; Down opens the menu; Down again moves
    // through its items; Enter chooses one.
    const int downs = pick(3);
    note(u"menu by keyboard: Alt, Down, %1 x Down, Enter"_s.arg(downs));
    count(u"menu: by keyboard"_s);
    QWindow *window = Form1->windowHandle();
    QTest::keyClick(window, Qt::Key_Alt);
    QTest::keyClick(window, Qt::Key_Down);
    if (!QApplication::activePopupWidget()) {
        count(u"menu: keyboard did not open it"_s);
        return;
    }
    // The menu is looked for before each key. Once it has closed, Down or Enter would go to the
    // start window and could do something that the model does not expect.
    for (int i = 0; i < downs && QApplication::activePopupWidget(); ++i)
        QTest::keyClick(window, Qt::Key_Down);
    if (QApplication::activePopupWidget())
        QTest::keyClick(window, Qt::Key_Return);
}

void Walk::click(QWidget *widget)
{
    if (!widget->window()->isVisible())
        return;
    // Allows the button that really lies at the target's centre. If the target is hidden, the
    // click goes to whatever is there, and the target itself gets no leave to be clicked.
    if (QWidget *under
        = widget->window()->childAt(widget->mapTo(widget->window(), widget->rect().center()));
        qobject_cast<QPushButton *>(under))
        clickable.insert(under);
    mouse(QTest::MouseClick, widget, Qt::LeftButton, widget->rect().center());
}

void Walk::fillAndStart(const QString &name, const QString &group)
{
    note(u"fill in %1 and %2, then \"Начать работу\""_s.arg(shortText(name), shortText(group)));
    QPointer<QWidget> guard(Form1);
    click(Form1->Edit1);
    // An empty field is always filled in. One with text is typed over half of the time, so that
    // names kept from an earlier attempt are tried too.
    if (Form1->Edit1->text().isEmpty() || chance(50)) {
        // End and then Shift+Home select the whole text, so that the first character typed
        // replaces it.
        key(Form1, Qt::Key_End, QString());
        key(Form1, Qt::Key_Home, QString(), Qt::ShiftModifier);
        typeText(Form1, name);
    }
    if (!guard || QApplication::activePopupWidget())
        return;
    // Characters go to the widget with the focus, so Tab has to move it from the name to the class
    // before the second text is typed.
    key(Form1, Qt::Key_Tab, u"\t"_s);
    typeText(Form1, group);
    if (!guard || QApplication::activePopupWidget())
        return;
    click(Form1->Button1);
}

void Walk::clearAnswerField()
{
    // The click sets the focus for the keys that follow, and it also counts as touching the field,
    // even if that was empty. Button1 is shown only after such a touch, so answer() depends on
    // this call before it clicks.
    click(Form2->Edit1);
    key(Form2, Qt::Key_End, QString());
    key(Form2, Qt::Key_Home, QString(), Qt::ShiftModifier);
    key(Form2, Qt::Key_Backspace, u"\b"_s);
}

void Walk::answer(const QString &text)
{
    note(u"answer %1 to %2 %3"_s.arg(shortText(text), shownDigits, shownBase));
    QPointer<QWidget> guard(Form2);
    clearAnswerField();
    // An empty text types nothing, and the click then tries out an answer left empty. Characters
    // that the field refuses are lost on the way, so what is judged is the field's text at the
    // press and not this argument.
    for (QChar c : text)
        typeCharacter(Form2, c);
    if (guard && guard->isVisible() && !QApplication::activePopupWidget())
        click(Form2->Button1);
}

// ---------------------------------------------------------------------------
// Text.

char16_t Walk::blank()
{
    static const char16_t blanks[]
        = {u' ', u'\t', u'\n', u'\v', u'\f', u'\r', 0x0085, 0x00a0, 0x1680, 0x2000, 0x2002, 0x2003,
            0x2007, 0x2009, 0x200a, 0x2028, 0x2029, 0x202f, 0x205f, 0x3000, 0xfeff, 0x200b, 0x180e};
    return blanks[pick(int(std::size(blanks)))];
}

char16_t Walk::interestingUnit()
{
    // Cases 0 and 1 share the ASCII digits to give them a double chance. In the lookups below, the
    // number given to pick() is the length of the literal or array and must change with it.
    switch (pick(13)) {
    case 0:
    case 1:
        return char16_t(u'0' + pick(10));
    case 2:
        return u"$xX0+- "[pick(7)];
    case 3:
        return blank();
    case 4:
        return 0;
    case 5:
        return char16_t(0xd800 + pick(0x800)); // a surrogate, high or low, alone
    case 6: {
        // Digits that are not ASCII digits.
        static const char16_t starts[] = {0xff10, 0x0660, 0x06f0, 0x0966, 0x2070, 0x2080};
        return char16_t(starts[pick(6)] + pick(10));
    }
    case 7:
        return u"abcdefABCDEF"[pick(12)];
    case 8:
        return char16_t(0x410 + pick(64));
    case 9:
        return u"&<>\"'%.,;:/\\#@!?()[]{}*~|^_=`"[pick(29)];
    case 10:
        return char16_t(1 + pick(31));
    case 11: {
        static const char16_t marks[]
            = {0x0301, 0x200e, 0x200f, 0x202a, 0x202e, 0x2066, 0x2069, 0xfffd, 0xfffe, 0xffff};
        return marks[pick(10)];
    }
    default:
        return char16_t(pick(0x10000));
    }
}

// Builds a text that is nearly a number from optional parts in the order judge() reads them:
// blanks, sign, prefix, digits. With 255, a minus and the prefix "0X" it gives "-0XFF", which has
// five units and is just accepted.
QString Walk::numberText()
{
    QString text;
    if (chance(20)) {
        const int count = 1 + pick(2);
        for (int i = 0; i < count; ++i)
            text += chance(60) ? QChar(u' ') : QChar(blank());
    }
    if (chance(25))
        text += chance(50) ? u'-' : u'+';
    // During the quiz about half of the texts carry the right number, so that right answers also
    // come in unusual forms. The others are mostly below 300, with one in three up to 99999.
    qint64 value = chance(50) && questionsUp ? shownNumber
        : pick(3) == 0                       ? pick(100000)
                                             : pick(300);
    // Values at limits: the largest 32-bit number and the one after it, and the largest number
    // that five digits can hold. The second does not fit qint32, hence the 64-bit type.
    static const std::array<qint64, 4> extremes{0, 2147483647, 2147483648LL, 99999};
    if (chance(3))
        value = extremes[size_t(pick(4))];
    if (chance(40)) {
        static const QStringList prefixes{u"$"_s, u"0x"_s, u"0X"_s, u"x"_s, u"X"_s};
        text += prefixes[pick(int(prefixes.size()))];
        const QString digits = QString::number(value, 16);
        text += chance(50) ? digits.toUpper() : digits;
    } else {
        if (chance(15))
            text += QString(pick(3), u'0');
        text += QString::number(value);
    }
    if (chance(10))
        text += chance(50) ? QChar(blank()) : QChar(interestingUnit());
    if (chance(3))
        text += QString::fromUtf16(u"\U0001F600"); // a character outside the BMP, two units
    return text;
}

QString Walk::pasteText()
{
    int length = 0;
    // The weights add up to 100 and read as percentages. Most texts are short enough to be judged
    // as answers, one in a hundred has 10000 to 100000 units, and two in a hundred are empty.
    switch (weighted({40, 35, 14, 8, 1, 2})) {
    case 0:
        return numberText();
    case 1:
        length = 1 + pick(7);
        break;
    case 2:
        length = 6 + pick(200);
        break;
    case 3:
        length = 200 + pick(5000);
        break;
    case 4:
        length = 10000 + pick(90001);
        break;
    default:
        return QString();
    }
    // The string starts with undefined contents, so the loop has to write every unit of it.
    QString text(length, Qt::Uninitialized);
    for (QChar &c : text)
        c = QChar(interestingUnit());
    return text;
}

QString Walk::typedText(bool digitsOnly)
{
    // Digits alone run to seven, so lengths 6 and 7 go beyond the five units that an answer may
    // have, and the refusal as too long is met by typing as well as by pasting.
    const int length = 1 + pick(digitsOnly ? 7 : 12);
    QString text;
    for (int i = 0; i < length; ++i) {
        if (digitsOnly) {
            text += QChar(u'0' + pick(10));
            continue;
        }
        switch (pick(5)) {
        case 0:
            text += QChar(u'0' + pick(10));
            break;
        case 1:
            text += QChar(u'a' + pick(26));
            break;
        case 2:
            text += QChar(char16_t(0x410 + pick(64)));
            break;
        case 3:
            text += QChar(u"Ёё -.,!?&$+"[pick(11)]);
            break;
        default:
            text += QChar(u'A' + pick(26));
            break;
        }
    }
    return text;
}

// ---------------------------------------------------------------------------

class TestRandomWalk : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void walk();
    void requestUnderBox_data();
    void requestUnderBox();

private:
    static quint32 walkSeed();
};

quint32 TestRandomWalk::walkSeed()
{
    bool ok = false;
    const quint32 seed = qEnvironmentVariable("NUMSYS_WALK_SEED").toUInt(&ok);
    // A seed that is not set or cannot be read as a number gives a random one. walk() prints it,
    // so that the run can be repeated.
    return ok ? seed : std::random_device()();
}

void TestRandomWalk::initTestCase()
{
    // The handler that was there before is kept and still called, so the test's own output of
    // messages continues. cleanupTestCase() puts it back.
    messageLog().previous = qInstallMessageHandler(logMessage);
}

void TestRandomWalk::cleanupTestCase()
{
    qInstallMessageHandler(messageLog().previous);
    qInfo("platform warnings tolerated: %d", messageLog().tolerated);
}

void TestRandomWalk::walk()
{
    const quint32 seed = walkSeed();
    const int runs = qEnvironmentVariableIsSet("NUMSYS_WALK_RUNS")
        ? qEnvironmentVariableIntValue("NUMSYS_WALK_RUNS")
        : 250;
    const int steps = qEnvironmentVariableIsSet("NUMSYS_WALK_STEPS")
        ? qEnvironmentVariableIntValue("NUMSYS_WALK_STEPS")
        : 600;
    const bool one = qEnvironmentVariableIsSet("NUMSYS_WALK_RUN");
    const int only = qEnvironmentVariableIntValue("NUMSYS_WALK_RUN");
    qInfo("random walk seed %u, %d runs of up to %d steps (replay: NUMSYS_WALK_SEED=%u "
          "tst_randomwalk walk)",
        seed, runs, steps, seed);
    // One object serves all the runs so that the statistics add up; beginRun() resets the state
    // that belongs to a single run.
    Walk walk(seed);
    QElapsedTimer clock;
    clock.start();
    int total = 0;
    for (int run = one ? only : 1; run <= (one ? only : runs); ++run) {
        // Built anew for each run and before beginRun(), which connects to the forms. A run may
        // end with the program deleting them, so they cannot be used again.
        support::Forms forms;
        walk.beginRun(run);
        if (walk.failed())
            QFAIL(qPrintable(walk.report()));
        // Checked after every step, so a run stops at the first one with a fault and the report
        // ends with the action that caused it. A run is also over when the program has ended by
        // itself.
        for (int i = 0; i < steps && walk.phase() != Walk::Phase::Ended; ++i) {
            walk.step();
            ++total;
            if (walk.failed())
                QFAIL(qPrintable(walk.report()));
        }
        if (!walk.questionsBesideResult().isEmpty())
            QFAIL(qPrintable(walk.questionsBesideResult()));
    }
    qInfo("random walk seed %u: %d steps in %lld ms\n%s", seed, total, qint64(clock.elapsed()),
        qPrintable(walk.statistics()));
}

// A close request or a log-off query while a box is up: it asks nothing and
// changes nothing; the box on screen alone decides, and counts once.
void TestRandomWalk::requestUnderBox_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("logOff");
    QTest::addColumn<bool>("yes");

    for (const QString &box :
        {u"finish"_s, u"empty answer"_s, u"not a number"_s, u"close"_s, u"result close"_s}) {
        // The other two boxes have only an OK button, so a Yes row would repeat the No row and is
        // left out. Three questions with four rows and two messages with two make 16 rows.
        const bool question = box == u"finish"_s || box == u"close"_s || box == u"result close"_s;
        for (bool logOff : {false, true}) {
            for (bool yes : {false, true}) {
                if (!question && yes)
                    continue;
                QTest::addRow("%s box, %s under it, %s", qPrintable(box),
                    logOff ? "log-off" : "close", question ? (yes ? "Yes" : "No") : "OK")
                    << box << logOff << yes;
            }
        }
    }
}

void TestRandomWalk::requestUnderBox()
{
    QFETCH(QString, box);
    QFETCH(bool, logOff);
    QFETCH(bool, yes);

    support::Forms forms;
    // A fixed seed and run keep the random choices inside the helper methods the same each time.
    // What happens to the boxes comes from the script set further down.
    Walk walk(1);
    walk.beginRun(0);
    walk.fillAndStart(u"Ann"_s, u"8A"_s);
    walk.endStep();
    QVERIFY2(!walk.failed(), qPrintable(walk.report()));
    QCOMPARE(walk.phase(), Walk::Phase::Quiz);
    // One right answer, so that a count lost or doubled shows.
    walk.answer(QString::number(quiz::b));
    walk.click(Form2->Button2);
    walk.endStep();
    QVERIFY2(!walk.failed(), qPrintable(walk.report()));
    QCOMPARE(quiz::ball, 1);
    QCOMPARE(walk.question(), 2);

    const bool onResult = box == u"result close"_s;
    if (onResult) {
        // The finish question has to be answered with Yes here to bring up the result window, and
        // the plan is used up before the real test begins.
        walk.script = {{{}, false, Walk::Reply::ClickYes}};
        walk.click(Form2->Button3);
        walk.endStep();
        QVERIFY2(!walk.failed(), qPrintable(walk.report()));
        QCOMPARE(walk.phase(), Walk::Phase::Result);
    }
    // The first plan makes the request and leaves its box open; its reply is not used. The window
    // chosen is the one that the box belongs to, which is where a close request could do the most
    // damage.
    const Walk::Plan request{logOff ? nullptr
            : onResult              ? static_cast<QWidget *>(Form3)
                                    : Form2,
        logOff, {}};
    const Walk::Plan answer{{}, false, yes ? Walk::Reply::ClickYes : Walk::Reply::ClickNo};
    // The order matters: the request takes the first decision on the box and the answer the
    // second. If the request put up a box of its own, that box would use up the answer.
    walk.script = {request, answer};
    const int mark = walk.boxCount();
    QString expected = finishQuestion;
    if (box == u"finish"_s) {
        walk.click(Form2->Button3);
    } else if (box == u"close"_s) {
        walk.closeRequest(Form2);
    } else if (onResult) {
        expected = closeResultQuestion;
        walk.closeRequest(Form3);
    } else {
        const QString text = box == u"empty answer"_s ? QString() : u"abc"_s;
        expected = text.isEmpty() ? enterAnswer : notAnInteger(text);
        // The click gives the field the focus and brings up Button1, also in the case where
        // nothing is pasted. Letters have to be pasted, because the field refuses them as keys.
        walk.click(Form2->Edit1);
        QGuiApplication::clipboard()->setText(text);
        QTest::sendKeyEvent(
            QTest::Click, Form2->windowHandle(), Qt::Key_Insert, QString(), Qt::ShiftModifier);
        walk.click(Form2->Button1);
    }
    walk.endStep();
    QVERIFY2(!walk.failed(), qPrintable(walk.report()));
    // Exactly one box since the mark: the request made under it asked nothing. The empty script
    // then shows that both plans were really used.
    QCOMPARE(walk.boxTexts(mark), QStringList{expected});
    QVERIFY(walk.script.empty());
    // The one right answer given at the start must still count once, whatever was asked and
    // answered since.
    QCOMPARE(quiz::ball, 1);
    if (onResult) {
        // Yes to closing the result ends the program, so endStep() has already seen the forms go.
        // No keeps the result window and all the forms.
        QCOMPARE(walk.phase(), yes ? Walk::Phase::Ended : Walk::Phase::Result);
        QCOMPARE(Form1 == nullptr, yes);
    } else if (yes) {
        QCOMPARE(walk.phase(), Walk::Phase::Result);
        QCOMPARE(walk.resultShows(), 1);
        QCOMPARE(walk.ballAtResult(), 1);
        QCOMPARE(Form3->Label12->text(), u"1"_s);
        QVERIFY(!Form2->isVisible());
    } else {
        // The rows with an OK box come here too: their ClickNo became ClickOk in reply(), and the
        // quiz must go on at the second question.
        QCOMPARE(walk.phase(), Walk::Phase::Quiz);
        QCOMPARE(walk.resultShows(), 0);
        QCOMPARE(walk.question(), 2);
        QCOMPARE(Form2->Label7->text(), u"2"_s);
    }
}

int main(int argc, char *argv[])
{
    return support::run<TestRandomWalk>(argc, argv);
}

#include "tst_randomwalk.moc"
