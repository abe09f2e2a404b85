#pragma once
// A prompt for tests: every question is recorded; answers come from queues
// filled by the test. A message with no queued answer gets what closing the
// box gives: Ok for an OK box, No for a Yes/No box, Cancel otherwise; a dialog
// with no queued answer is cancelled.
#include "services/ui/prompt.h"

#include <QList>
#include <QQueue>

struct PromptRecord {
    QString kind;     // "Message", "OpenFiles", "OpenFile", "SaveFile", "Folder", "Color", "Text"
    QString caption;  // message caption or dialog title
    QString text;     // message text, or the start folder / path
    QString filter;   // file dialog filter
    PromptButtons buttons = PromptButtons::Ok;
    PromptIcon icon = PromptIcon::Information;  // messages only
};

class ScriptedPrompt : public Prompt {
public:
    PromptAnswer Message(QWidget* parent, const QString& text, const QString& caption,
                         PromptButtons buttons, PromptIcon icon) override;
    QStringList OpenFiles(QWidget* parent, const QString& title, const QString& folder,
                          const QString& filter, QString* selectedFilter) override;
    QString OpenFile(QWidget* parent, const QString& title, const QString& folder,
                     const QString& filter) override;
    QString SaveFile(QWidget* parent, const QString& title, const QString& path,
                     const QString& filter) override;
    QString Folder(QWidget* parent, const QString& title, const QString& start) override;
    std::optional<QColor> Color(QWidget* parent, const QColor& initial, const QString& title) override;
    std::optional<QString> Text(QWidget* parent, const QString& title, const QString& label,
                                const QString& initial) override;

    QQueue<PromptAnswer> answers;
    QQueue<QStringList> files;  // OpenFiles, OpenFile and SaveFile take from here
    QQueue<QString> folders;
    QQueue<std::optional<QColor>> colors;
    QQueue<std::optional<QString>> texts;  // Text; none queued: cancelled
    QList<PromptRecord> asked;

    // Texts of the messages asked so far.
    QStringList messages() const;
};
