#include "Unit4.h"

#include "platform/fixedsize.h"
#include "platform/handler.h"
#include "platform/linklabel.h"
#include "platform/look.h"
#include "platform/messagebox.h"
#include "platform/opener.h"
#include "settings.h"

using namespace Qt::StringLiterals;

TForm4 *Form4 = nullptr;

namespace {

// An address as the window shows it: no scheme, no final "/".
QString shownAddress(const QString &url)
{
    QString shown = url.mid(url.indexOf(u"://"_s) + 3);
    if (shown.endsWith(u'/'))
        shown.chop(1);
    return shown;
}

platform::LinkLabel *addLink(QWidget *parent, int left, int top, const QString &url)
{
    auto *label = new platform::LinkLabel(parent);
    label->setTextFormat(Qt::PlainText);
    QFont font = platform::tahoma(19);
    font.setUnderline(true);
    label->setFont(font);
    label->move(left, top);
    platform::fitLabel(label, shownAddress(url));
    label->setAccessibleDescription(url);
    return label;
}

void setFontColour(QLabel *label, QRgb colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(colour));
    label->setPalette(palette);
}

QRgb fontColour(const QLabel *label)
{
    return label->palette().color(QPalette::WindowText).rgb();
}

} // namespace

TForm4::TForm4(QWidget *parent) : platform::Form(parent)
{
    setWindowTitle(u"О программе"_s);

    const auto label = [this](int left, int top, const QString &text) {
        return platform::addLabel(this, left, top, 19, text);
    };
    Label1 = label(112, 32, u"Электронный образовательный ресурс"_s);
    Label2 = label(
        24, 80, u"Самостоятельная работа: системы счисления, версия "_s + settings::version());
    Label3 = label(112, 136, u"Автор: "_s + settings::author());
    Label4 = addLink(this, 216, 184, settings::siteUrl());
    Label5 = label(112, 184, u"Сайт: "_s);
    Label6 = label(112, 232, u"Телеграм-канал: "_s);
    Label7 = addLink(this, 288, 232, settings::channelUrl());
    Label8 = platform::addCreditLine(this, 8, 275, settings::creditLine());

    Label5->setBuddy(Label4);
    Label6->setBuddy(Label7);
    // A screen reader hears each caption before its link.
    Label5->stackUnder(Label4);

    // Each link's opener, whose answer is taken whether or not the window is
    // still shown.
    const auto addOpener = [this](QLabel *label, LinkState &state) {
        state.opener = new platform::Opener(this);
        connect(state.opener, &platform::Opener::answered, this,
            [this, label, &state](const QString &url, bool opened) {
                platform::runHandler([&] { linkAnswered(label, state, url, opened); });
            });
    };
    addOpener(Label4, site);
    addOpener(Label7, channel);

    connectHandler(Label4, &platform::LinkLabel::clicked, &TForm4::Label4Click);
    connectHandler(Label4, &platform::LinkLabel::mouseDown, &TForm4::Label4MouseDown);
    connectHandler(Label4, &platform::LinkLabel::mouseUp, &TForm4::Label4MouseUp);
    connectHandler(Label7, &platform::LinkLabel::clicked, &TForm4::Label7Click);
    connectHandler(Label7, &platform::LinkLabel::mouseDown, &TForm4::Label7MouseDown);
    connectHandler(Label7, &platform::LinkLabel::mouseUp, &TForm4::Label7MouseUp);

    FormCreate();
}

void TForm4::FormCreate()
{
    setFontColour(Label4, link);
    setFontColour(Label7, link);
    platform::fixOuterSize(this, 650, 350);
}

void TForm4::Label4Click()
{
    linkClick(site, settings::siteUrl());
}

void TForm4::Label4MouseDown()
{
    linkDown(Label4, site);
}

void TForm4::Label4MouseUp()
{
    linkUp(Label4, site);
}

void TForm4::Label7Click()
{
    linkClick(channel, settings::channelUrl());
}

void TForm4::Label7MouseDown()
{
    linkDown(Label7, channel);
}

void TForm4::Label7MouseUp()
{
    linkUp(Label7, channel);
}

// The colour to go back to is the one from before any press: a link still
// red from an earlier press keeps the colour it had before that one.
void TForm4::linkDown(QLabel *label, LinkState &state)
{
    if (fontColour(label) != alink)
        state.before = fontColour(label);
    setFontColour(label, alink);
}

// The opener's answer may come at once, or after the release, or after
// further presses; a no that came at once belongs to this click.
void TForm4::linkClick(LinkState &state, const QString &url)
{
    if (state.out++ == 0)
        state.fallback = state.before;
    const int failures = state.failures;
    state.opener->open(url);
    state.failed = state.failures != failures;
}

// Purple tells that a link was used; a click that opened nothing leaves the
// link as it was before it was pressed.
void TForm4::linkUp(QLabel *label, LinkState &state)
{
    setFontColour(label, state.failed ? state.before : vlink);
    state.failed = false;
}

// While openings are out, a released link shows that it was used. Once all
// are answered it is purple if any of them opened its address, else as it
// was before the first of them; a link being pressed stays red and goes
// back to that colour on release. Where no browser takes the address, the
// student is told so and gets the address to type in elsewhere.
void TForm4::linkAnswered(QLabel *label, LinkState &state, const QString &url, bool opened)
{
    --state.out;
    if (opened)
        state.fallback = vlink;
    else
        ++state.failures;
    if (state.out == 0) {
        if (fontColour(label) == alink)
            state.before = state.fallback;
        else
            setFontColour(label, state.fallback);
    }
    if (!opened)
        platform::showMessage(u"Не удалось открыть ссылку в браузере.\nАдрес: "_s + url);
}
