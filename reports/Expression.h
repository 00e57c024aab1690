#pragma once

#include <QString>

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
