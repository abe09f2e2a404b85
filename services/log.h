#pragma once
// The project's log. Messages go to stderr through Qt's message handler; a
// test may install a sink to see what was logged. Thread-safe.
#include <QString>
#include <functional>

void LogMessage(const QString& text);
// Installs a sink that receives every message (nullptr removes it).
void SetLogSink(std::function<void(const QString&)> sink);
