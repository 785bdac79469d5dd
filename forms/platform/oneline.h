#pragma once

#include <QChar>
#include <QValidator>

namespace platform {

// CR, LF and the Unicode line and paragraph separators: where a text starts
// a new line.
bool isLineBreak(QChar c);

// Holds a one-line field to one line, as the classic single-line edit control
// holds it: whatever goes in, by paste or otherwise, keeps its text up to its
// first line break and loses the rest.
class OneLine : public QValidator
{
    Q_OBJECT

public:
    using QValidator::QValidator;

    State validate(QString &input, int &pos) const override;
};

} // namespace platform
