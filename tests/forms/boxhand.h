#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <functional>

namespace support {

// What a box showed, as the hand saw it before answering, and what came of it.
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
    int depth = 0;           // 1 over the windows, 2 over another box
    QPointer<QWidget> owner; // the window it stands over
    bool answered = false;   // the hand has given its answer
    QString clicked;         // the button the box reports pressed, if any
    bool closed = false;     // gone from the screen
};

// The ways a student answers a box.
enum class Answer {
    Click,     // click the button whose text is given
    Escape,    // press Esc
    Enter,     // press Enter: the focused button, else the default one
    Space,     // press Space: the focused button
    Letter,    // press the key of the letter given
    AltLetter, // press Alt and the key of the letter given
    Dismiss,   // close the box by its title bar
};

struct Reply
{
    Answer how = Answer::Click;
    QString what; // the button's text, or the letter
};

// Watches the modal message boxes while it lives and answers them as a
// student would, through the window system layer. It notes each box once,
// as it comes up, then hands it to the script at every look until the
// script has answered it. A box still up long after its answer, a box gone
// before it, and a modal window that is no message box are faults.
class BoxHand : public QObject
{
public:
    using Script = std::function<void(BoxHand &hand, int index)>;
    using Fault = std::function<void(const QString &what)>;

    // Without a fault handler of its own, a fault fails the test.
    explicit BoxHand(Script script, Fault fault = {},
        std::chrono::milliseconds interval = std::chrono::milliseconds(5));
    ~BoxHand() override;
    BoxHand(const BoxHand &) = delete;
    BoxHand &operator=(const BoxHand &) = delete;

    // Every box seen, in the order they came up.
    const QList<Box> &boxes() const { return seen; }
    // The box itself while it is up, else null.
    QMessageBox *box(int index) const { return up.value(index); }
    // How many boxes are up now.
    int open() const;

    void answer(int index, Answer how, const QString &what = QString());

private:
    void look();
    int note(QMessageBox *box);
    void report(const QString &what);

    Script script;
    Fault fault;
    QTimer timer;
    QList<Box> seen;
    QList<QPointer<QMessageBox>> up;
    QList<QElapsedTimer> sinceAnswer;
};

// Scripts: each box answered with the next reply, where a box beyond the
// list fails the test; or every box answered alike.
BoxHand::Script inTurn(const QList<Reply> &replies);
BoxHand::Script always(const Reply &reply);

// A script that first notes what the test wants to know of the moment a box
// came up, once a box, then leaves the box to the script given.
BoxHand::Script noting(const std::function<void()> &note, const BoxHand::Script &script);

// Runs action, which is expected to put up the boxes the replies answer in
// turn, and returns what they showed.
QList<Box> answerBoxes(const std::function<void()> &action, const QList<Reply> &replies);

// Runs action, which is expected to put up one modal box, answers that box
// and returns what it showed. An action that shows no box returns Box{}.
Box answerBox(const std::function<void()> &action, Answer answer = Answer::Click,
    const QString &button = QString());

// The common answer: a click on the button given.
Box clickInBox(const std::function<void()> &action, const QString &button);

// Whether the box was one of the program's messages: the text, the program's
// title as caption, the icon (none for a plain message, the error icon for a
// failure's report), "OK" alone, modal to the whole program, drawn as typed.
bool expectMessage(
    const Box &box, const QString &text, QMessageBox::Icon icon = QMessageBox::NoIcon);

// Whether the box was the program's question: the text, "Confirm", the
// question icon, "&Yes", the default, and "&No", modal to the whole
// program, drawn as typed.
bool expectConfirmation(const Box &box, const QString &text);

} // namespace support
