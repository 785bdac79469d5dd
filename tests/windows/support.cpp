#include "support.h"

#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "Unit4.h"

#include <QPushButton>
#include <QApplication>
#include <QTimer>

namespace support {

Forms::Forms()
{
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
    Box seen;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        poll.stop();
        seen.shown = true;
        seen.caption = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        seen.modality = box->windowModality();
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

void click(QWidget *widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
}

} // namespace support
