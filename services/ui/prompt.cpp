/*
 * Holds the one prompt in use and sends the usual boxes through it. ShowTips, ShowTip and
 * AskWarning call CurrentPrompt(), which makes a QtPrompt on first use when SetPrompt() has
 * installed nothing. QtPrompt runs each Qt dialog to its end before it returns. A cancelled dialog
 * comes back as PromptAnswer::Cancel, an empty string or list, or an empty optional, depending on
 * the method.
 */
#include "services/ui/prompt.h"

#include <QColorDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMessageBox>
#include <algorithm>

namespace {
// Owns the current prompt. Null means that the next CurrentPrompt() call creates the Qt one.
std::unique_ptr<Prompt> g_prompt;

// Takes the largest of three widths in pixels. A title measuring 250 and a first text measuring
// 200 give max(320, 390, 260) = 390.
int TextBoxWidth(const QWidget& box, const QString& title, const QString& initial)
{
    // The window manager cuts a title wider than its window: room for the
    // title with the program's name after it and the frame's buttons, and
    // for the whole first text.
    const QFontMetrics metrics(box.font());
    QString shown = title;
    if (!QGuiApplication::applicationDisplayName().isEmpty())
        shown += QStringLiteral(" \u2014 ") + QGuiApplication::applicationDisplayName();
    return std::max({320, metrics.horizontalAdvance(shown) + 140, metrics.horizontalAdvance(initial) + 60});
}
}  // namespace

// The reference is good only while that prompt lives. After SetPrompt() the old prompt belongs to
// the caller, so fetch it anew for each use instead of keeping it.
Prompt& CurrentPrompt()
{
    if (!g_prompt)
        g_prompt = std::make_unique<QtPrompt>();
    return *g_prompt;
}

// Dropping the result destroys the previous prompt; keep it to install it again later. It is null
// when no prompt had been made yet.
std::unique_ptr<Prompt> SetPrompt(std::unique_ptr<Prompt> prompt)
{
    std::unique_ptr<Prompt> old = std::move(g_prompt);
    g_prompt = std::move(prompt);
    return old;
}

void ShowTips(QWidget* parent, const QString& text)
{
    CurrentPrompt().Message(parent, text, QStringLiteral("Tips"), PromptButtons::Ok, PromptIcon::Information);
}

void ShowTip(QWidget* parent, const QString& text)
{
    CurrentPrompt().Message(parent, text, QStringLiteral("Tip"), PromptButtons::Ok, PromptIcon::Information);
}

bool AskWarning(QWidget* parent, const QString& text, PromptButtons buttons)
{
    const PromptAnswer a = CurrentPrompt().Message(parent, text, QStringLiteral("Warning"), buttons,
                                                   PromptIcon::Warning);
    // Both agreeing answers count, so callers can choose either button pair; No and Cancel give
    // false.
    return a == PromptAnswer::Yes || a == PromptAnswer::Ok;
}

PromptAnswer QtPrompt::Message(QWidget* parent, const QString& text, const QString& caption,
                               PromptButtons buttons, PromptIcon icon)
{
    QMessageBox box(parent);
    box.setWindowTitle(caption);
    box.setText(text);
    box.setIcon(icon == PromptIcon::Warning    ? QMessageBox::Warning
                : icon == PromptIcon::Question ? QMessageBox::Question
                : icon == PromptIcon::Error    ? QMessageBox::Critical
                                               : QMessageBox::Information);
    switch (buttons) {
    case PromptButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case PromptButtons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case PromptButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case PromptButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    switch (box.exec()) {
    case QMessageBox::Ok: return PromptAnswer::Ok;
    case QMessageBox::Yes: return PromptAnswer::Yes;
    case QMessageBox::No: return PromptAnswer::No;
    // Cancel and any result not named above end here, so an unexpected one is never taken as
    // consent.
    default: return PromptAnswer::Cancel;
    }
}

QStringList QtPrompt::OpenFiles(QWidget* parent, const QString& title, const QString& folder,
                                const QString& filter, QString* selectedFilter)
{
    // selectedFilter goes straight to Qt, which reads it as the filter to preselect and writes
    // back the one the user chose.
    return QFileDialog::getOpenFileNames(parent, title, folder, filter, selectedFilter);
}

QString QtPrompt::OpenFile(QWidget* parent, const QString& title, const QString& folder, const QString& filter)
{
    return QFileDialog::getOpenFileName(parent, title, folder, filter);
}

QString QtPrompt::SaveFile(QWidget* parent, const QString& title, const QString& path, const QString& filter)
{
    return QFileDialog::getSaveFileName(parent, title, path, filter);
}

QString QtPrompt::Folder(QWidget* parent, const QString& title, const QString& start)
{
    return QFileDialog::getExistingDirectory(parent, title, start, QFileDialog::ShowDirsOnly);
}

std::optional<QColor> QtPrompt::Color(QWidget* parent, const QColor& initial, const QString& title)
{
    const QColor c = QColorDialog::getColor(initial, parent, title);
    // Qt reports a cancelled colour dialog as an invalid colour.
    if (!c.isValid())
        return std::nullopt;
    return c;
}

std::optional<QString> Prompt::Text(QWidget*, const QString&, const QString&, const QString&)
{
    return std::nullopt;
}

std::optional<QString> QtPrompt::Text(QWidget* parent, const QString& title, const QString& label,
                                      const QString& initial)
{
    QInputDialog dialog(parent);
    dialog.setWindowTitle(title);
    dialog.setLabelText(label);
    dialog.setTextValue(initial);
    // The dialog's layout fixes its own minimum, so the text box carries the width.
    if (auto* edit = dialog.findChild<QLineEdit*>())
        edit->setMinimumWidth(TextBoxWidth(dialog, title, initial) - 24);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // An accepted empty line is returned as an empty string, which callers can tell from the empty
    // optional of a cancelled dialog.
    return dialog.textValue();
}
