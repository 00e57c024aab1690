#pragma once

#include <QString>
#include <vector>

class DataPipe;
class Field;
class ReportTemplate;

// The values a text object's expressions are filled from while a band is placed.
struct ExpressionContext {
    const ReportTemplate* report = nullptr;
    QString date;   // [Date]
    int line = 0;   // [Line#]
};

namespace Expression {
// Replaces [pipe."field"], [Date] and [Line#]; [Page] and [TotalPages#] stay for
// fillPageNumbers, as the page count is known only once every page is laid out.
// Any other text, brackets included, is kept. Throws AppError for a field a pipe lacks.
QString expand(const QString& text, const ExpressionContext& context);
bool hasPageNumbers(const QString& text);
QString fillPageNumbers(const QString& text, int page, int totalPages);
}

// A text object's text read once into its parts (plain text, [Date], [Line#], fields), so
// that placing its band again, row after row, needs neither parsing nor looking up pipes
// and fields. Expands as Expression::expand does.
class CompiledText {
public:
    CompiledText(const QString& text, const ReportTemplate* report);

    // Throws AppError for a field a pipe lacks.
    QString expand(const ExpressionContext& context) const;

private:
    struct Part {
        enum Kind { Plain, Date, Line, Value } kind;
        QString text;                     // Plain; the alias for Value
        const DataPipe* pipe = nullptr;   // Value
        const Field* field = nullptr;     // Value: null when the pipe lacks it
    };
    std::vector<Part> m_parts;
};
