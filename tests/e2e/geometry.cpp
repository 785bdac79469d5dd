// Writes where the forms' controls are, as the forms themselves lay them out
// on this window system with its fonts and style: for the end-to-end driver
// where no accessibility bus tells it (Wine). Each rectangle is in the
// window's client area, the menu bar included, so the caller adds only the
// client area's place on the screen.
//
// usage: numsys_geometry FILE   (JSON: {form: {control: [x, y, width, height]}})

#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "Unit4.h"
#include "platform/application.h"
#include "platform/edit.h"
#include "platform/linklabel.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QPushButton>

#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

QJsonArray rectangle(const QRect &rect)
{
    return QJsonArray{rect.x(), rect.y(), rect.width(), rect.height()};
}

// Lays the form out as it would be shown, without showing it.
void layOut(QWidget *form)
{
    if (QLayout *layout = form->layout())
        layout->activate();
}

QJsonObject controls(QWidget *form, const std::vector<std::pair<QString, QWidget *>> &named)
{
    layOut(form);
    QJsonObject object;
    for (const auto &[name, widget] : named)
        object.insert(name, rectangle(QRect(widget->mapTo(form, QPoint()), widget->size())));
    return object;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2)
        return 2;
    const QString path = QString::fromLocal8Bit(argv[1]);
    platform::Application application(argc, argv);
    application.createForm(Form1);
    application.createForm(Form2);
    application.createForm(Form3);
    application.createForm(Form4);

    QJsonObject start = controls(Form1,
        {{u"Edit1"_s, Form1->Edit1}, {u"Edit2"_s, Form1->Edit2}, {u"Button1"_s, Form1->Button1}});
    // A menu's title is no widget of its own: the menu bar places it.
    const QRect menu = Form1->MainMenu1->actionGeometry(Form1->N1->menuAction());
    start.insert(u"N1"_s, rectangle(menu.translated(Form1->MainMenu1->mapTo(Form1, QPoint()))));

    QJsonObject forms;
    forms.insert(u"Form1"_s, start);
    forms.insert(u"Form2"_s,
        controls(Form2,
            {{u"Edit1"_s, Form2->Edit1}, {u"Button1"_s, Form2->Button1},
                {u"Button2"_s, Form2->Button2}, {u"Button3"_s, Form2->Button3}}));
    forms.insert(
        u"Form4"_s, controls(Form4, {{u"Label4"_s, Form4->Label4}, {u"Label7"_s, Form4->Label7}}));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    return file.write(QJsonDocument(forms).toJson()) > 0 ? 0 : 1;
}
