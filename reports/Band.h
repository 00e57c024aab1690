#pragma once

#include "ReportObject.h"

#include <QString>
#include <memory>
#include <vector>

class DataPipe;

// A band of fixed height. A data band prints once per row of its pipe; it may have a header
// (before its first row), a footer (after its last row) and a detail data band printed
// after each of its rows.
struct Band {
    enum class Kind { ReportTitle, MasterData, DetailData, Header, Footer, PageFooter };

    Band(Kind k, const QString& n, double h) : kind(k), name(n), height(h) {}

    Kind kind;
    QString name;
    double height;
    std::vector<ReportObject> objects;

    DataPipe* pipe = nullptr;
    // A master row whose detail has no rows is skipped entirely when this is false.
    bool printIfDetailEmpty = true;
    std::unique_ptr<Band> header;
    std::unique_ptr<Band> footer;
    std::unique_ptr<Band> detail;

    Band& add(ReportObject o)
    {
        objects.push_back(std::move(o));
        return *this;
    }
};
