#pragma once
// Collects what the project logs while it lives. The sink goes when the
// capture does, so a test that an assertion ends early leaves no sink behind
// pointing at its stack. Thread-safe: workers may log while a test reads.
#include "services/log.h"

#include <QStringList>
#include <mutex>

class LogCapture {
public:
    LogCapture()
    {
        SetLogSink([this](const QString& text) {
            std::lock_guard lock(mutex_);
            lines_ << text;
        });
    }
    ~LogCapture() { Stop(); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Stops collecting; what was logged so far stays readable.
    void Stop() { SetLogSink(nullptr); }
    QStringList Lines() const
    {
        std::lock_guard lock(mutex_);
        return lines_;
    }

private:
    mutable std::mutex mutex_;
    QStringList lines_;
};
