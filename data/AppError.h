#pragma once

#include <QString>
#include <exception>

// The program's one error type. `className` names the kind of failure the way the
// start-up error box shows it ("EDatabaseError" for the record sets' own refusals,
// "EOleException" for what the database engine reports).
class AppError : public std::exception {
public:
    explicit AppError(QString message, QString className = QStringLiteral("EDatabaseError"));

    const QString& message() const { return m_message; }
    const QString& className() const { return m_className; }
    const char* what() const noexcept override { return m_utf8.constData(); }
    // Where in the program's module the error was raised (offset from the module's start).
    quintptr address() const { return m_address; }

    // Errors raised by the database engine itself.
    static AppError engine(const QString& message) { return AppError(message, QStringLiteral("EOleException")); }

private:
    QString m_message;
    QString m_className;
    QByteArray m_utf8;
    quintptr m_address = 0;
};
