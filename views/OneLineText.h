#pragma once

#include <QValidator>

// Keeps a one-line edit box on one line: line breaks and tabs in what comes in (typed, pasted
// from a text file or a spreadsheet cell, dropped) are dropped, and the rest is taken as it is.
// A plain QLineEdit would keep them, unseen, in its text.
class OneLineText : public QValidator {
    Q_OBJECT
public:
    explicit OneLineText(QObject* parent = nullptr) : QValidator(parent) {}
    State validate(QString& input, int& pos) const override;
};
