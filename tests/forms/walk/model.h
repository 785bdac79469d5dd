#pragma once

#include <QColor>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>

#include <optional>
#include <vector>

class QPushButton;

namespace support {
class BoxHand;
}

namespace walk {

class Journal;

// The walk's own account of what the quiz must show, kept from the events it
// sees (the buttons' presses and clicks, the menu, the result's show, the
// links opened), and its checks of the windows against that account.
class Model : public QObject
{
    Q_OBJECT

public:
    enum class Phase { Start, Quiz, Result, Ending, Ended };

    // What the walk knows of a box beyond what it showed.
    struct BoxNote
    {
        QString reply;                    // how it was answered, in words
        std::optional<QString> predicted; // the button that answer must press
        bool claimed = false;             // an action of the step explains it
        bool verified = false;
        bool requestPending = false; // a request under it is on its way
        bool requestDone = false;
        bool poked = false;
    };

    Model(Journal &journal, const support::BoxHand &hand);
    ~Model() override;

    // Fresh forms, as the program starts; false when they are not there.
    bool beginRun();
    void beginStep();
    // The checks after every step: the end of the program, the boxes the
    // step put up, and the windows.
    void endStep();
    void checkNow();

    // The checks of a box as it comes up: only the program's own texts, in
    // the program's own kind of box.
    void noteBox(int index);
    bool knows(int index) const { return index < int(notes.size()); }
    BoxNote &boxNote(int index);

    // Requests from outside the windows, made here with what they must do.
    void closeRequest(QWidget *form);
    void sessionQuery();

    // An action is about to click this button, as far as the walk can tell.
    void mayClick(QObject *button) { clickable.insert(button); }
    // What a student did to a link of the About window (the site's or the
    // channel's): the model works out from it how often the link must have
    // opened and the colour it must show.
    enum class LinkAction {
        Click,
        DoubleClick,
        RightClick,
        MiddleClick,
        LeftPressDraggedOut,  // pressed inside, released outside
        RightPressDraggedOut, // the same with the right button
        LeftPressDraggedIn,   // pressed outside, released inside
        SlowClick,            // pressed, looked at while down, released inside
        ScreenReaderPress,    // the accessible press action
        EnterOrSpace,         // a key on the link that has the focus
    };
    void linkActed(bool site, LinkAction action);

    Phase phase() const { return state; }
    bool questionsUp() const { return questions; }
    int question() const { return shownQuestion; }
    int shownNumber() const { return number; }
    QString shownDigits() const { return digits; }
    QString shownBase() const { return base; }
    int resultShows() const { return shows; }
    int ballAtResult() const { return ballAtShow; }
    // The first time the question window was seen beside the result, if ever.
    QString questionsBesideResult() const { return besideResult; }

public slots:
    void openUrl(const QUrl &url);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct PressMark
    {
        int boxes = 0;
        int depth = 0;
        QString text;
    };

    // The boxes that the action since mark put up at the given depth.
    std::vector<int> boxesAfter(int mark, int depth);
    // The one box that the action since mark put up at the given depth, or -1.
    int boxAfter(int mark, int depth, const QString &what);
    bool expectBox(int index, const QString &text, const QString &what);
    bool confirmed(int index) const;

    void beginQuiz(Phase phase);
    void markPress(QPushButton *button);
    void startClicked();
    void answerClicked();
    void nextClicked();
    void finishClicked();
    void aboutTriggered();
    void closeTriggered();
    void checkClickable(QObject *button, const QString &what);
    void enterResult(const QString &how, bool questionsStay = false);
    void expectWindows(const QString &when, bool start, bool question, bool result);
    void checkQuestion();
    void readQuestion();

    Journal &journal;
    const support::BoxHand &hand;
    std::vector<BoxNote> notes;
    int stepBoxMark = 0;
    QSet<QObject *> clickable;
    QMap<QObject *, PressMark> pressMarks;

    Phase state = Phase::Ended;
    bool questions = false; // the question window runs the quiz
    int shownQuestion = 0;
    int number = 0;
    QString digits;
    QString base;
    bool accepted = false;
    bool touched = false;
    int acceptedCount = 0;
    int countedBall = 0;
    int shows = 0;
    int ballAtShow = -1;
    int countedAtShow = -1;
    QString nameAtShow;
    QString classAtShow;
    QString besideResult;

    QList<QUrl> opened;
    int expectedSiteOpens = 0;
    int expectedChannelOpens = 0;
    QRgb siteColour = 0;
    QRgb channelColour = 0;
};

} // namespace walk
