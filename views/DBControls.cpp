#include "DBControls.h"

#include "DataSource.h"
#include "Field.h"
#include "RecordSet.h"

FieldLink::FieldLink(QObject* parent, std::function<void(const QString&)> show)
    : QObject(parent), m_show(std::move(show))
{
}

void FieldLink::bind(DataSource* source, const QString& fieldName)
{
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    m_fieldName = fieldName;
    connect(source, &DataSource::currentMoved, this, &FieldLink::refresh);
    connect(source, &DataSource::rowsReplaced, this, &FieldLink::refresh);
    connect(source, &DataSource::stateChanged, this, &FieldLink::refresh);
    connect(source, &DataSource::fieldChanged, this, [this](Field* changed) {
        if (changed == field())
            refresh();
    });
    refresh();
}

Field* FieldLink::field() const
{
    return m_source ? m_source->dataSet()->findField(m_fieldName) : nullptr;
}

void FieldLink::refresh()
{
    const Field* f = field();
    m_show(f && f->dataSet()->isActive() ? f->displayText() : QString());
}

DBEdit::DBEdit(QWidget* parent) : QLineEdit(parent)
{
    m_link = new FieldLink(this, [this](const QString& text) {
        if (text != this->text())
            setText(text);
        setCursorPosition(0);
    });
    setEnabled(false);
    // A disabled box still shows its value in the window-text colour.
    QPalette p = palette();
    p.setColor(QPalette::Disabled, QPalette::Text, p.color(QPalette::Active, QPalette::WindowText));
    setPalette(p);
}

void DBEdit::setDataField(DataSource* source, const QString& fieldName)
{
    m_link->bind(source, fieldName);
    if (const Field* f = m_link->field()) {
        setAlignment((f->isInteger() ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        if (f->size() > 0)
            setMaxLength(f->size());
    }
}

DBText::DBText(QWidget* parent) : QLabel(parent)
{
    m_link = new FieldLink(this, [this](const QString& text) {
        if (text == this->text())
            return;
        setText(text);
        resize(sizeHint().width(), height());
    });
    setAttribute(Qt::WA_TranslucentBackground);
}

void DBText::setDataField(DataSource* source, const QString& fieldName)
{
    m_link->bind(source, fieldName);
}
