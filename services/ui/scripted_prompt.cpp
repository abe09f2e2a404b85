/*
 * Answers prompts without showing a dialog: each call first appends a record to asked, then takes
 * the next entry from the queue for its kind. The three file dialogs share one queue, so entries
 * must be queued in the order in which the dialogs will be asked.
 */
#include "services/ui/scripted_prompt.h"

PromptAnswer ScriptedPrompt::Message(QWidget*, const QString& text, const QString& caption,
                                     PromptButtons buttons, PromptIcon icon)
{
    // Recorded before the answer is chosen, so unanswered messages are listed too.
    asked.append({QStringLiteral("Message"), caption, text, QString(), buttons, icon});
    if (!answers.isEmpty())
        return answers.dequeue();
    // The answer closing the box would give: a Yes/No box has no Cancel.
    switch (buttons) {
    case PromptButtons::Ok: return PromptAnswer::Ok;
    case PromptButtons::YesNo: return PromptAnswer::No;
    default: return PromptAnswer::Cancel;
    }
}

QStringList ScriptedPrompt::OpenFiles(QWidget*, const QString& title, const QString& folder,
                                      const QString& filter, QString*)
{
    asked.append({QStringLiteral("OpenFiles"), title, folder, filter});
    // The selectedFilter argument is left untouched.
    return files.isEmpty() ? QStringList() : files.dequeue();
}

QString ScriptedPrompt::OpenFile(QWidget*, const QString& title, const QString& folder, const QString& filter)
{
    asked.append({QStringLiteral("OpenFile"), title, folder, filter});
    const QStringList f = files.isEmpty() ? QStringList() : files.dequeue();
    // Only the first name counts; value(0) turns an empty list into an empty string, which reads
    // as cancelled.
    return f.value(0);
}

QString ScriptedPrompt::SaveFile(QWidget*, const QString& title, const QString& path, const QString& filter)
{
    asked.append({QStringLiteral("SaveFile"), title, path, filter});
    const QStringList f = files.isEmpty() ? QStringList() : files.dequeue();
    return f.value(0);
}

QString ScriptedPrompt::Folder(QWidget*, const QString& title, const QString& start)
{
    asked.append({QStringLiteral("Folder"), title, start, QString()});
    return folders.isEmpty() ? QString() : folders.dequeue();
}

std::optional<QColor> ScriptedPrompt::Color(QWidget*, const QColor& initial, const QString& title)
{
    // The starting colour is kept in the text field as "#rrggbb".
    asked.append({QStringLiteral("Color"), title, initial.name(), QString()});
    // A queued empty optional also plays a cancelled dialog.
    return colors.isEmpty() ? std::nullopt : colors.dequeue();
}

QStringList ScriptedPrompt::messages() const
{
    QStringList out;
    for (const PromptRecord& r : asked)
        if (r.kind == QLatin1String("Message"))
            out << r.text;
    return out;
}

std::optional<QString> ScriptedPrompt::Text(QWidget*, const QString& title, const QString& label,
                                            const QString& initial)
{
    // Label and first text share one field: "Name" and "a" are stored as "Name", a newline and
    // "a".
    asked.append({QStringLiteral("Text"), title, label + QLatin1Char('\n') + initial, QString()});
    return texts.isEmpty() ? std::nullopt : texts.dequeue();
}
