#pragma once

#include <QObject>

class DataModule;
class DBNavigator;
class QCheckBox;
class QFrame;
class TSrDBGrid;

// The record maintenance view: a navigator bar and an editable grid for the provinces, the
// districts of the current province and the sub-districts of the current district, built
// into Panel_kayit. The check boxes choose the levels shown (the window's idle rules read them).
class MaintenanceView : public QObject {
    Q_OBJECT
public:
    MaintenanceView(QFrame* panel, DataModule* data);

    DBNavigator* DBNavigator1;
    TSrDBGrid* SrDBGrid3;
    TSrDBGrid* SrDBGrid4;
    DBNavigator* DBNavigator2;
    DBNavigator* DBNavigator4;
    TSrDBGrid* SrDBGrid7;
    QCheckBox* CB1;
    QCheckBox* CB2;
    QCheckBox* CB3;
};
