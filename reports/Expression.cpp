#include "Expression.h"

#include "DataPipe.h"
#include "ReportTemplate.h"

namespace {
const QString pageToken = QStringLiteral("[Page]");
const QString totalToken = QStringLiteral("[TotalPages#]");

// `pipe."field"` -> pipe and field; false for anything else.
bool splitField(const QString& inner, QString* pipe, QString* field)
{
    const int dot = int(inner.indexOf(QLatin1String(".\"")));
    if (dot <= 0 || !inner.endsWith(QLatin1Char('"')) || inner.size() < dot + 3)
        return false;
    *pipe = inner.left(dot);
    *field = inner.mid(dot + 2, inner.size() - dot - 3);
    return true;
}
}   // namespace

QString Expression::expand(const QString& text, const ExpressionContext& context)
{
    QString out;
    int i = 0;
    while (i < text.size()) {
        const int open = int(text.indexOf(QLatin1Char('['), i));
        if (open < 0) {
            out += text.mid(i);
            break;
        }
        const int close = int(text.indexOf(QLatin1Char(']'), open + 1));
        if (close < 0) {
            out += text.mid(i);
            break;
        }
        out += text.mid(i, open - i);
        const QString inner = text.mid(open + 1, close - open - 1);
        QString pipeName, field;
        if (inner == QLatin1String("Date")) {
            out += context.date;
        } else if (inner == QLatin1String("Line#")) {
            out += QString::number(context.line);
        } else if (context.report && splitField(inner, &pipeName, &field) && context.report->findPipe(pipeName)) {
            out += context.report->findPipe(pipeName)->displayText(field);
        } else {
            out += text.mid(open, close - open + 1);
        }
        i = close + 1;
    }
    return out;
}

bool Expression::hasPageNumbers(const QString& text)
{
    return text.contains(pageToken) || text.contains(totalToken);
}

QString Expression::fillPageNumbers(const QString& text, int page, int totalPages)
{
    QString out = text;
    out.replace(pageToken, QString::number(page));
    out.replace(totalToken, QString::number(totalPages));
    return out;
}
