#pragma once

#include "AppError.h"
#include "Dialogs.h"

#include <exception>
#include <utility>

// Runs one event handler; a failure reaches the user in the error box and the program
// goes on. Returns false when the handler failed. No exception leaves it.
template <typename Handler>
bool guarded(Handler&& handler, QWidget* parent = nullptr)
{
    try {
        std::forward<Handler>(handler)();
        return true;
    } catch (const AppError& e) {
        Dialogs::showError(e.message(), parent);
    } catch (const std::exception& e) {
        Dialogs::showError(QString::fromLocal8Bit(e.what()), parent);
    } catch (...) {
        Dialogs::showError(QStringLiteral("Unknown error"), parent);
    }
    return false;
}
