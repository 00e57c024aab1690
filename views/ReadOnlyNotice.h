#pragma once

#include <QHash>
#include <QObject>

class RecordSet;
class QWidget;

// Tells the user once why nothing can be changed when the data file opened read-only: a
// click on a button that is disabled for that reason (the edit and insert buttons) says so,
// as typing into a bound control does (DataSource::edit).
class ReadOnlyNotice : public QObject {
    Q_OBJECT
public:
    explicit ReadOnlyNotice(QObject* parent = nullptr) : QObject(parent) {}
    void watch(QWidget* button, RecordSet* recordSet);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QHash<QObject*, RecordSet*> m_recordSetOf;   // of each watched button
};
