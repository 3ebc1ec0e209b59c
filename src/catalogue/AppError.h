// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <exception>

// The one error type of a user action: it carries the text the error box shows.
class AppError : public std::exception {
public:
    explicit AppError(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}

    const QString &message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// The text of the error box: a full stop is appended when the message is not
// empty and its last character sorts after the full stop.
QString errorBoxText(const QString &message);
