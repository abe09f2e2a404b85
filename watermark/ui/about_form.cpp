/*
 * Builds a small modal dialog in its constructor: the program's name, one wrapped sentence, the
 * version and an OK button that accepts the dialog. The version text comes from a static function,
 * so callers can read it without making a dialog.
 */
#include "watermark/ui/about_form.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

QString TAboutBox::Version()
{
    return QStringLiteral("2.4");
}

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("About"));
    setModal(true);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(24, 20, 24, 16);
    auto* name = new QLabel(QStringLiteral("Tessaline"), this);
    name->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: bold; color: rgb(40,61,81);"));
    root->addWidget(name);
    auto* about = new QLabel(QStringLiteral("Watermarks for your videos: text, pictures and shapes with key frames, "
                                            "and picture effects."),
                             this);
    about->setWordWrap(true);
    root->addWidget(about);
    auto* version = new QHBoxLayout;
    version->setSpacing(0);
    version->addWidget(new QLabel(QStringLiteral("Version: "), this));
    ver = new QLabel(Version(), this);
    ver->setObjectName(QStringLiteral("ver"));
    version->addWidget(ver);
    version->addStretch(1);
    root->addLayout(version);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    root->addWidget(buttons);
    // The height is asked for last, when all the rows are in the layout, and is then fixed
    // together with the width. A row added below this call would not be counted.
    setFixedSize(360, sizeHint().height());
}
