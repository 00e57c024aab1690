/*
 * Passes a record set's signals on to the bound controls and gathers their pending text. During
 * updateRecord() the controls answer updateData() through applyText() or refuse(), which share
 * m_refusal. Only the first refusal is kept.
 */
#include "DataSource.h"

#include "Connection.h"
#include "Field.h"
#include "RecordSet.h"

DataSource::DataSource(RecordSet* dataSet, const QString& name, QObject* parent) : QObject(parent), m_dataSet(dataSet)
{
    setObjectName(name);
    qRegisterMetaType<Field*>();
    dataSet->addDataSource(this);
    connect(dataSet, &RecordSet::stateChanged, this, &DataSource::stateChanged);
    connect(dataSet, &RecordSet::scrolled, this, &DataSource::currentMoved);
    connect(dataSet, &RecordSet::fieldChanged, this, &DataSource::fieldChanged);
    connect(dataSet, &RecordSet::rowsReplaced, this, &DataSource::rowsReplaced);
}

bool DataSource::edit()
{
    // A record set already in edit counts as success even with automatic edit off.
    if (m_dataSet->isEditing())
        return true;
    if (!m_autoEdit)
        return false;
    if (!m_dataSet->canModify()) {
        if (m_dataSet->isActive())
            m_dataSet->connection()->noticeReadOnly();   // says why, the first time
        return false;
    }
    m_dataSet->edit();
    return true;
}

void DataSource::updateRecord()
{
    m_refusal.reset();
    // The controls must answer before this returns, so their slots need direct connections.
    emit updateData();
    if (m_refusal) {
        const AppError refusal = *m_refusal;
        m_refusal.reset();
        throw refusal;
    }
}

void DataSource::applyText(Field* field, const QString& text)
{
    // Caught here because Qt does not support exceptions passing through a signal's emission.
    try {
        field->setText(text);
    } catch (const AppError& e) {
        refuse(e);
    }
}

void DataSource::refuse(const AppError& error)
{
    if (!m_refusal)
        m_refusal = error;
}
