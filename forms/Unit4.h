#pragma once

#include "platform/form.h"

#include <QColor>

class QLabel;

namespace platform {
class LinkLabel;
class Opener;
} // namespace platform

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
    // What a link knows of its presses and of the openings they started.
    struct LinkState
    {
        platform::Opener *opener = nullptr;
        QRgb before = link;   // its colour before this press
        bool failed = false;  // this press's opening has failed already
        int out = 0;          // openings not yet answered
        int failures = 0;     // openings answered no, all told
        QRgb fallback = link; // its colour once every opening out is answered no
    };

    void linkDown(QLabel *label, LinkState &state);
    void linkClick(LinkState &state, const QString &url);
    void linkUp(QLabel *label, LinkState &state);
    void linkAnswered(QLabel *label, LinkState &state, const QString &url, bool opened);

    LinkState site;
    LinkState channel;
};

extern TForm4 *Form4;
