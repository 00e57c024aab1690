#pragma once

#include "AppError.h"

#include <QObject>
#include <optional>

class Field;
class RecordSet;

// Joins one record set to everything bound to it. Bound controls listen to its signals
// and, before any edit ends, write the text the user changed through applyText() from
// their updateData() slot. Automatic edit: typing into a bound control while browsing
// puts the record set into edit state first (edit()).
class DataSource : public QObject {
    Q_OBJECT
public:
    DataSource(RecordSet* dataSet, const QString& name, QObject* parent = nullptr);

    RecordSet* dataSet() const { return m_dataSet; }
    bool autoEdit() const { return m_autoEdit; }
    void setAutoEdit(bool on) { m_autoEdit = on; }
    bool isEnabled() const { return m_enabled; }

    // Automatic edit for a control about to change its field; false when the record set
    // cannot be changed (read-only), so the control leaves its text alone. Throws AppError.
    bool edit();

    // Asks the bound controls to write their pending text; rethrows the first refusal.
    void updateRecord();
    // For controls inside an updateData() slot: stores `text` in `field`; a refusal is kept
    // and raised by updateRecord() once all controls were asked.
    void applyText(Field* field, const QString& text);
    // For controls inside an updateData() slot that could not make their text: raised by
    // updateRecord() as a refusal is.
    void refuse(const AppError& error);

signals:
    void stateChanged();
    void currentMoved();
    void fieldChanged(Field* field);
    void rowsReplaced();
    void updateData();

private:
    RecordSet* m_dataSet;
    bool m_autoEdit = true;
    bool m_enabled = true;
    std::optional<AppError> m_refusal;
};
