/*
 * Lays out a small fixed dialog once in its constructor, with the version label taking its text
 * from a static method that also works without a dialog.
 */
#include "converter/ui/about_form.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

QString TForm_About::VersionText()
{
    return QStringLiteral("3");
}

TForm_About::TForm_About(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Form_About"));
    setWindowTitle(QStringLiteral("About"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(10);

    auto* name = new QLabel(QStringLiteral("Quorvane"), this);
    name->setObjectName(QStringLiteral("ProductName"));
    // Scaled from the label's own font, so the name grows with the application's font size.
    QFont big = name->font();
    big.setPointSizeF(big.pointSizeF() * 1.8);
    big.setBold(true);
    name->setFont(big);
    name->setStyleSheet(QStringLiteral("color: rgb(40,118,212);"));
    column->addWidget(name, 0, Qt::AlignHCenter);
    auto* what = new QLabel(QStringLiteral("Converts video and audio files with profiles."), this);
    column->addWidget(what, 0, Qt::AlignHCenter);

    auto* versionRow = new QHBoxLayout;
    versionRow->addStretch(1);
    versionRow->addWidget(new QLabel(QStringLiteral("Version"), this));
    ver = new QLabel(VersionText(), this);
    ver->setObjectName(QStringLiteral("ver"));
    versionRow->addWidget(ver);
    versionRow->addStretch(1);
    column->addLayout(versionRow);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("Button_ok"));
    // Enter presses this button too, and accept closes the dialog.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    column->addWidget(ok, 0, Qt::AlignHCenter);
    // Comes last, since the size hint counts only what the layout holds by now. The width is
    // raised to at least 320 pixels, so a hint of 280 by 200 becomes 320 by 200.
    setFixedSize(sizeHint().expandedTo(QSize(320, 0)));
}
