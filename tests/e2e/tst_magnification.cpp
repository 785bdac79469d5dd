#include "magnification.h"

#include <QPainter>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A client area of an odd size, so that the squares at its right and bottom
// edges are cut short.
constexpr QSize logicalSize(301, 203);

struct Layout
{
    QPoint moved{};     // the whole layout, in logical pixels
    int buttonDrop = 0; // the button alone, down, in logical pixels
    QString number = u"110010"_s;
    QSize extra{0, 0}; // device pixels beyond twice the scale-1 size
};

// A window's client area drawn at the scale: a caption, a field, a button and
// a large number, as the program's windows hold them.
QImage drawn(int scale, const Layout &layout = {})
{
    QImage image(logicalSize * scale + layout.extra, QImage::Format_RGB32);
    image.fill(QColor(240, 240, 240));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);
    painter.translate(layout.moved);
    QFont font;
    font.setPixelSize(12);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QPoint(12, 24), u"What is your name?"_s);
    painter.setPen(QColor(122, 122, 122));
    painter.setBrush(Qt::white);
    painter.drawRect(QRect(150, 10, 130, 22));
    painter.setPen(Qt::black);
    painter.drawText(QPoint(156, 26), u"Name and surname"_s);
    painter.drawText(QPoint(12, 60), u"Convert the number to base ten"_s);
    QFont large = font;
    large.setPixelSize(40);
    painter.setFont(large);
    painter.drawText(QPoint(20, 120), layout.number);
    painter.setFont(font);
    painter.setBrush(QColor(225, 225, 225));
    const QRect button(180, 150 + layout.buttonDrop, 100, 28);
    painter.setPen(QColor(112, 112, 112));
    painter.drawRect(button);
    painter.setPen(Qt::black);
    painter.drawText(button, Qt::AlignCenter, u"Start"_s);
    return image;
}

QImage stretched(const QImage &image, Qt::TransformationMode mode)
{
    return image.scaled(image.size() * 2, Qt::IgnoreAspectRatio, mode);
}

// The logical rectangle of the large number, edges included.
constexpr QRect numberArea(QPoint(16, 80), QPoint(200, 132));

} // namespace

class TestMagnification : public QObject
{
    Q_OBJECT

private slots:
    void verdict_data();
    void verdict();
    void figures_data();
    void figures();
};

void TestMagnification::verdict_data()
{
    QTest::addColumn<QImage>("two");
    QTest::addColumn<QRect>("cover");
    QTest::addColumn<QString>("fault"); // a part of the message, or empty when it holds

    const QImage one = drawn(1);
    QTest::newRow("drawn at scale 2") << drawn(2) << QRect() << QString();
    QTest::newRow("larger at scale 2") << drawn(2, {.extra = QSize(7, 5)}) << QRect() << QString();
    QTest::newRow("smoothly stretched")
        << stretched(one, Qt::SmoothTransformation) << QRect() << u"is blurred"_s;
    QTest::newRow("stretched by doubled pixels")
        << stretched(one, Qt::FastTransformation) << QRect() << u"doubled pixels"_s;
    QTest::newRow("moved down by a pixel")
        << drawn(2, {.moved = QPoint(0, 1)}) << QRect() << u"reduced to half"_s;
    QTest::newRow("moved across by a pixel")
        << drawn(2, {.moved = QPoint(1, 0)}) << QRect() << u"reduced to half"_s;
    QTest::newRow("a control out of place")
        << drawn(2, {.buttonDrop = 3}) << QRect() << u"reduced to half"_s;
    QTest::newRow("another number")
        << drawn(2, {.number = u"7F3"_s}) << QRect() << u"reduced to half"_s;
    QTest::newRow("another number, left out")
        << drawn(2, {.number = u"7F3"_s}) << numberArea << QString();
    QTest::newRow("a row short at scale 2")
        << drawn(2).copy(0, 0, 602, 405) << QRect() << u"less than twice its 301x203"_s;
    QTest::newRow("a column short at scale 2")
        << drawn(2).copy(0, 0, 601, 406) << QRect() << u"less than twice its 301x203"_s;
}

void TestMagnification::verdict()
{
    QFETCH(QImage, two);
    QFETCH(QRect, cover);
    QFETCH(QString, fault);

    const Magnification m = Magnification::of(drawn(1), two, cover);
    const QByteArray figures = QStringLiteral("difference %1, moved %2, edges %3 and %4, detail %5")
                                   .arg(m.difference)
                                   .arg(m.moved)
                                   .arg(m.edges)
                                   .arg(m.edgesTwo)
                                   .arg(m.detail)
                                   .toUtf8();
    if (fault.isEmpty())
        QVERIFY2(m.holds(), qPrintable(m.fault + u": "_s + QString::fromUtf8(figures)));
    else
        QVERIFY2(m.fault.contains(fault), figures + " gave: " + m.fault.toUtf8());
}

// Figures of pictures simple enough to work out by hand.
void TestMagnification::figures_data()
{
    QTest::addColumn<QImage>("one");
    QTest::addColumn<QImage>("two");
    QTest::addColumn<double>("difference");
    QTest::addColumn<double>("moved");
    QTest::addColumn<int>("edges");
    QTest::addColumn<int>("edgesTwo");
    QTest::addColumn<double>("detail");

    // Black left, white right: moved across, the first column of a square and
    // the one brought round from the other side differ wholly; moved down,
    // nothing does.
    QImage halves(32, 16, QImage::Format_RGB32);
    halves.fill(Qt::white);
    QPainter(&halves).fillRect(0, 0, 16, 16, Qt::black);
    QTest::newRow("halves, doubled")
        << halves << stretched(halves, Qt::FastTransformation) << 0.0 << 0.0 << 16 << 32 << 0.0;

    // Columns of one pixel, black and white in turn, at scale 2: grey at half
    // size, a quarter of the picture's width of steep edges in every row, and
    // every pixel half the range away from its halved and doubled self.
    QImage stripes(64, 32, QImage::Format_RGB32);
    stripes.fill(Qt::white);
    {
        QPainter painter(&stripes);
        for (int x = 0; x < 64; x += 2)
            painter.fillRect(x, 0, 1, 32, Qt::black);
    }
    QImage grey(32, 16, QImage::Format_RGB32);
    grey.fill(QColor(128, 128, 128));
    QTest::newRow("stripes against grey")
        << grey << stripes << 0.5 / 255 << 0.0 << 0 << 63 * 32 << 0.5;

    // Pure red against pure green: the grey of the difference is the weight
    // of red and green together.
    QImage red(16, 16, QImage::Format_RGB32);
    red.fill(Qt::red);
    QImage green(32, 32, QImage::Format_RGB32);
    green.fill(Qt::green);
    QTest::newRow("red against green") << red << green << 0.2126 + 0.7152 << 0.0 << 0 << 0 << 0.0;
}

void TestMagnification::figures()
{
    QFETCH(QImage, one);
    QFETCH(QImage, two);
    QFETCH(double, difference);
    QFETCH(double, moved);
    QFETCH(int, edges);
    QFETCH(int, edgesTwo);
    QFETCH(double, detail);

    const Magnification m = Magnification::of(one, two);
    QVERIFY(m.compared);
    QCOMPARE(m.difference, difference);
    QCOMPARE(m.moved, moved);
    QCOMPARE(m.edges, edges);
    QCOMPARE(m.edgesTwo, edgesTwo);
    QCOMPARE(m.detail, detail);
}

QTEST_MAIN(TestMagnification)
#include "tst_magnification.moc"
