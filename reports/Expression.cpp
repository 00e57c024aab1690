/*
 * Splits a report text into parts once, then joins them with current values each time it is
 * expanded. Pipes and fields are looked up while splitting and kept as bare pointers, so they must
 * outlive the CompiledText. Page tokens pass through as plain text, and fillPageNumbers replaces
 * them in a later step.
 */
#include "Expression.h"

#include "DataPipe.h"
#include "Field.h"
#include "ReportTemplate.h"

namespace {
const QString pageToken = QStringLiteral("[Page]");
const QString totalToken = QStringLiteral("[TotalPages#]");

// `pipe."field"` -> pipe and field; false for anything else.
bool splitField(const QString& inner, QString* pipe, QString* field)
{
    // For `Orders."Total"` the dot is at 6 and the size is 14, so the field is the 5 characters
    // from 8. The size test refuses `a."`, where one quote would serve as both opening and
    // closing.
    const int dot = int(inner.indexOf(QLatin1String(".\"")));
    if (dot <= 0 || !inner.endsWith(QLatin1Char('"')) || inner.size() < dot + 3)
        return false;
    *pipe = inner.left(dot);
    *field = inner.mid(dot + 2, inner.size() - dot - 3);
    return true;
}
}   // namespace

CompiledText::CompiledText(const QString& text, const ReportTemplate* report)
{
    auto literal = [this](const QString& piece) {
        if (piece.isEmpty())
            return;
        // Merging neighbouring plain pieces leaves a text without values as a single part, which
        // expand() can return as it is.
        if (!m_parts.empty() && m_parts.back().kind == Part::Plain)
            m_parts.back().text += piece;
        else
            m_parts.push_back({Part::Plain, piece});
    };
    int i = 0;
    while (i < text.size()) {
        const int open = int(text.indexOf(QLatin1Char('['), i));
        // The first ']' closes the bracket, and what lies between is not searched again:
        // "[a[Date]" stays as typed.
        const int close = open < 0 ? -1 : int(text.indexOf(QLatin1Char(']'), open + 1));
        if (close < 0) {
            literal(text.mid(i));
            break;
        }
        literal(text.mid(i, open - i));
        const QString inner = text.mid(open + 1, close - open - 1);
        QString pipeName, field;
        const DataPipe* pipe = nullptr;
        if (inner == QLatin1String("Date")) {
            m_parts.push_back({Part::Date, {}});
        } else if (inner == QLatin1String("Line#")) {
            m_parts.push_back({Part::Line, {}});
        } else if (report && splitField(inner, &pipeName, &field) && (pipe = report->findPipe(pipeName))) {
            // A field the pipe lacks is stored as null; the error comes only when the text is
            // expanded.
            m_parts.push_back({Part::Value, field, pipe, pipe->field(field)});
        } else {
            literal(text.mid(open, close - open + 1));
        }
        i = close + 1;
    }
}

QString CompiledText::expand(const ExpressionContext& context) const
{
    if (m_parts.size() == 1 && m_parts[0].kind == Part::Plain)
        return m_parts[0].text;   // shared, not copied
    QString out;
    for (const Part& part : m_parts) {
        switch (part.kind) {
        case Part::Plain: out += part.text; break;
        case Part::Date: out += context.date; break;
        case Part::Line: out += QString::number(context.line); break;
        case Part::Value:
            // The stored field is used only when there is a row. Otherwise the pipe decides: it
            // throws for a missing field and gives an empty text for an empty record set.
            out += part.field && !part.pipe->isEmpty() ? part.field->displayText() : part.pipe->displayText(part.text);
            break;
        }
    }
    return out;
}

QString Expression::expand(const QString& text, const ExpressionContext& context)
{
    return CompiledText(text, context.report).expand(context);
}

bool Expression::hasPageNumbers(const QString& text)
{
    return text.contains(pageToken) || text.contains(totalToken);
}

QString Expression::fillPageNumbers(const QString& text, int page, int totalPages)
{
    // Works on a copy, so the same text can be filled again with another page count.
    QString out = text;
    out.replace(pageToken, QString::number(page));
    out.replace(totalToken, QString::number(totalPages));
    return out;
}
