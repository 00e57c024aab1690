#pragma once

#include "AppError.h"

#include <QString>
#include <functional>

// The message an operation fails with; empty when it succeeds.
inline QString failure(const std::function<void()>& operation)
{
    try {
        operation();
    } catch (const AppError& e) {
        return e.message();
    }
    return QString();
}
