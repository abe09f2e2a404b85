#pragma once
// Every message box, question, file, folder and colour dialog of the programs
// goes through the current Prompt. Programs use the real Qt dialogs; tests
// install a ScriptedPrompt that records what was asked and answers it.
//
// Thread: interface thread only.
#include <QColor>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QWidget;

enum class PromptButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class PromptAnswer { Ok, Cancel, Yes, No };
enum class PromptIcon { Information, Warning, Question, Error };

class Prompt {
public:
    virtual ~Prompt() = default;

    virtual PromptAnswer Message(QWidget* parent, const QString& text, const QString& caption,
                                 PromptButtons buttons, PromptIcon icon) = 0;
    // filter: Qt filter text ("Wave File (*.wav);;All Files (*)").
    virtual QStringList OpenFiles(QWidget* parent, const QString& title, const QString& folder,
                                  const QString& filter, QString* selectedFilter) = 0;
    virtual QString OpenFile(QWidget* parent, const QString& title, const QString& folder,
                             const QString& filter) = 0;
    virtual QString SaveFile(QWidget* parent, const QString& title, const QString& path,
                             const QString& filter) = 0;
    // Empty when cancelled.
    virtual QString Folder(QWidget* parent, const QString& title, const QString& start) = 0;
    // Nothing when cancelled.
    virtual std::optional<QColor> Color(QWidget* parent, const QColor& initial, const QString& title) = 0;
    // A line of text ("OK" / "Cancel"); nothing when cancelled. The base
    // answers Cancel, so a prompt that never asks for text need not have it.
    virtual std::optional<QString> Text(QWidget* parent, const QString& title, const QString& label,
                                        const QString& initial);
};

Prompt& CurrentPrompt();
// Installs a prompt and returns the previous one; nullptr restores the Qt one.
std::unique_ptr<Prompt> SetPrompt(std::unique_ptr<Prompt> prompt);

// The programs' usual boxes: "Tips" (information), "Warning" (a question
// before a destructive step), "Tip".
void ShowTips(QWidget* parent, const QString& text);
void ShowTip(QWidget* parent, const QString& text);
bool AskWarning(QWidget* parent, const QString& text, PromptButtons buttons = PromptButtons::YesNo);

// Qt's own dialogs.
class QtPrompt : public Prompt {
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
};
