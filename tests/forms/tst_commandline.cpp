#include "Unit1.h"
#include "Unit3.h"
#include "platform/form.h"
#include "support.h"

#include <QLabel>
#include <QProcess>
#include <QStyle>
#include <QTemporaryDir>
#include <QWindow>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Set for a run of this program as the child the test starts.
const char childVariable[] = "NUMSYS_COMMANDLINE_CHILD";

// A style sheet that would forge the result: other texts, drawn unseen.
const char forgery[] = R"(QLabel { qproperty-text: "100%"; color: transparent; }
QWidget { background: red; }
)";

QString colour(const QWidget *widget, QPalette::ColorRole role)
{
    return widget->palette().color(role).name(QColor::HexArgb);
}

// What Qt's own options could change, one line each, read from the start
// window and the result window as shown.
QStringList fingerprint()
{
    support::Forms forms;
    platform::showForm(Form3);
    QStringList lines{
        u"arguments %1"_s.arg(QCoreApplication::arguments().size()),
        u"platform "_s + QGuiApplication::platformName(),
        u"style "_s + QApplication::style()->objectName(),
        u"direction %1 %2"_s.arg(QGuiApplication::layoutDirection()).arg(Form1->layoutDirection()),
        u"session restored %1"_s.arg(qApp->isSessionRestored()),
        u"title "_s + Form1->windowTitle() + u" | "_s + Form1->windowHandle()->title(),
        u"form colour "_s + colour(Form1, QPalette::Window),
    };
#if QT_CONFIG(style_stylesheet)
    lines.append(u"style sheet "_s + qApp->styleSheet());
#endif
    for (const QLabel *label :
        {Form1->Label1, Form3->Label10, Form3->Label11, Form3->Label12, Form3->Label15})
        lines.append(label->text() + u" "_s + colour(label, QPalette::WindowText));
    return lines;
}

} // namespace

// The program has no command line: whatever it is started with, Qt takes
// none of its own options from it. A child run of this test starts the
// application with them and tells what they could have changed; the test
// holds that against a child started with none.
class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void optionReachesNothing_data();
    void optionReachesNothing();

private:
    // The child's lines, or why it gave none.
    static bool runChild(const QStringList &arguments, QStringList &lines);

    QTemporaryDir dir;
    QString sheet;
    QStringList plain;
};

bool TestCommandLine::runChild(const QStringList &arguments, QStringList &lines)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(childVariable), u"1"_s);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), arguments);
    const bool ran = child.waitForFinished(60000) && child.exitStatus() == QProcess::NormalExit
        && child.exitCode() == 0;
    lines = QString::fromUtf8(child.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    if (!ran)
        lines = QStringList{
            u"the child failed: exit %1, %2"_s.arg(child.exitCode()).arg(child.errorString())};
    return ran;
}

void TestCommandLine::initTestCase()
{
    QVERIFY(dir.isValid());
    sheet = dir.filePath(u"forge.qss"_s);
    QFile file(sheet);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(forgery);
    file.close();
    QVERIFY2(runChild({}, plain), qPrintable(plain.join(u'\n')));
}

void TestCommandLine::optionReachesNothing_data()
{
    QTest::addColumn<QStringList>("arguments");

    QTest::newRow("-stylesheet") << QStringList{u"-stylesheet"_s, sheet};
    QTest::newRow("-stylesheet=") << QStringList{u"-stylesheet="_s + sheet};
    QTest::newRow("-qwindowtitle") << QStringList{u"-qwindowtitle"_s, u"Forged"_s};
    QTest::newRow("-reverse") << QStringList{u"-reverse"_s};
    QTest::newRow("-style") << QStringList{u"-style"_s, u"windows"_s};
    // A platform that does not exist would end the child, had Qt read it.
    QTest::newRow("-platform") << QStringList{u"-platform"_s, u"nosuch"_s};
    QTest::newRow("-session") << QStringList{u"-session"_s, u"forged_1"_s};
    QTest::newRow("all of them, and more") << QStringList{u"-reverse"_s, u"-stylesheet"_s, sheet,
        u"-style"_s, u"windows"_s, u"-qwindowtitle"_s, u"Forged"_s, u"--"_s, u"-reverse"_s};
}

void TestCommandLine::optionReachesNothing()
{
    QFETCH(QStringList, arguments);

    QStringList lines;
    QVERIFY2(runChild(arguments, lines), qPrintable(lines.join(u'\n')));
    QCOMPARE(lines, plain);
}

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsSet(childVariable)) {
        platform::Application application(argc, argv);
        const QStringList lines = fingerprint();
        std::fputs((lines.join(u'\n') + u'\n').toUtf8().constData(), stdout);
        return 0;
    }
    return support::run<TestCommandLine>(argc, argv);
}
#include "tst_commandline.moc"
