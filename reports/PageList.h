#pragma once

#include <QPageRanges>
#include <QString>

// Page numbers and ranges as a user types them ("1,3,5-12"), read against the pages of a
// report. Tells a text that is not a page list from one that asks for pages the report lacks,
// so each is refused with its own reason.
struct PageList {
    enum class Fault { None, Syntax, MissingPage };

    Fault fault = Fault::None;
    QPageRanges ranges;    // set when there is no fault
    int missingPage = 0;   // with MissingPage: the first page asked for that the report lacks

    // Spaces are ignored; numbers are digits only, a range runs upwards.
    static PageList read(const QString& text, int pageCount);
};
