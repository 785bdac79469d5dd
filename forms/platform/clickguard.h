#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QMouseEvent;
class QWidget;

namespace platform {

// Drops the clicks that reach a form within the double-click interval of the
// click that showed it. They were aimed at the window that was there: the
// second click of a double click on a button that opens a form would press
// whatever of the new form lies under the pointer. The time is the mouse's
// own, that of the events' stamps, with which the window system tells a
// double click from two clicks. A form opened from the keyboard is not
// guarded: no click of a double click can land on it.
class ClickGuard : public QObject
{
    Q_OBJECT

public:
    explicit ClickGuard(QObject *parent = nullptr);

    void watch(QWidget *form);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Form
    {
        QPointer<QWidget> widget;
        bool fresh = false;  // shown by a click, the interval not yet over
        quint64 shownAt = 0; // the stamp of that click
    };

    Form *formOf(QObject *receiver);
    static bool drop(Form &form, const QMouseEvent *event);

    QList<Form> forms;
    bool clickedLast = false; // the last input was a click, not a key
    quint64 lastClick = 0;
};

} // namespace platform
