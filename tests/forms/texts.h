#pragma once

#include <QCoreApplication>
#include <QFileInfo>
#include <QString>

// The program's texts as a student meets them, the tests' own copy: a change
// of a text in the windows must show here as a failure, not pass unseen.
namespace texts {

// The start window's fields, as they open.
inline const QString nameHint = QStringLiteral("Имя и фамилия");
inline const QString classHint = QStringLiteral("Введите класс");

// The question window's answer button, before and after an answer is taken.
inline const QString answerButton = QStringLiteral("Ответить");
inline const QString acceptedButton = QStringLiteral("Ответ принят");

// What the boxes say.
inline const QString invalidData = QStringLiteral("Некорректные данные");
inline const QString enterAnswer = QStringLiteral("Введите ответ");
inline const QString tooBig = QStringLiteral("Слишком большое число");
inline const QString finishQuestion = QStringLiteral("Вы уверены, что хотите завершить работу?");
inline const QString closeResultQuestion
    = QStringLiteral("Вы уверены, что хотите закрыть результат?");

// The platform's report of a text that is no number, as its box shows it.
inline QString notAnInteger(const QString &text)
{
    return QLatin1Char('\'') + text + QStringLiteral("' is not a valid integer value.");
}

// The About window's word when no browser takes a link.
inline QString cannotOpen(const QString &url)
{
    return QStringLiteral("Не удалось открыть ссылку в браузере.\nАдрес: ") + url;
}

// The boxes' captions: a question says "Confirm"; a message carries the
// program's file name, which for a test program is all in lower case.
inline const QString confirmCaption = QStringLiteral("Confirm");
inline QString messageCaption()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).baseName();
}

// The boxes' buttons, as drawn.
inline const QString yes = QStringLiteral("&Yes");
inline const QString no = QStringLiteral("&No");
inline const QString ok = QStringLiteral("OK");

} // namespace texts
