#pragma once

#include "platform/form.h"

#include <QColor>

class QLabel;

namespace platform {
class LinkLabel;
}

// The About window: the resource, its author and two links.
class TForm4 : public platform::Form
{
    Q_OBJECT

public:
    explicit TForm4(QWidget *parent = nullptr);

    // Link colours: not yet pressed, being pressed, pressed before.
    static constexpr QRgb link = qRgb(0, 0, 255);
    static constexpr QRgb alink = qRgb(255, 0, 0);
    static constexpr QRgb vlink = qRgb(128, 0, 128);

    QLabel *Label1; // «Электронный образовательный ресурс»
    QLabel *Label2; // the program's title and version
    QLabel *Label3; // «Автор: » and the author's name

    // The links, each beside its caption: the web site, «Сайт: », and the
    // Telegram channel, «Телеграм-канал: ». A link shows its address without
    // the scheme and the final "/".
    platform::LinkLabel *Label4;
    QLabel *Label5;
    QLabel *Label6;
    platform::LinkLabel *Label7;

    QLabel *Label8; // the credit line

    void FormCreate();
    void Label4Click();
    void Label4MouseDown();
    void Label4MouseUp();
    void Label7Click();
    void Label7MouseDown();
    void Label7MouseUp();

private:
    void linkDown(QLabel *label, QRgb &before);
    void linkClick(const QString &url, bool &failed);
    void linkUp(QLabel *label, QRgb before, bool &failed);

    // For each link: its colour before it was pressed, and whether the
    // click of this press could not hand its address to a browser.
    QRgb siteBefore = link;
    QRgb channelBefore = link;
    bool siteFailed = false;
    bool channelFailed = false;
};

extern TForm4 *Form4;
