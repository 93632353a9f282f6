/*
 * Builds a 640 by 480 window whose Exit button, pushed to the right by the stretch, accepts the
 * dialog and so ends its modal exec().
 */
#include "lumivol/app/startup/PlaceholderMainDialog.h"

#include <QHBoxLayout>
#include <QPushButton>

PlaceholderMainDialog::PlaceholderMainDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Lumivol"));
    auto* exitButton = new QPushButton(QStringLiteral("Exit"), this);
    exitButton->setObjectName(QStringLiteral("Exit"));
    connect(exitButton, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QHBoxLayout(this);
    layout->addStretch();
    layout->addWidget(exitButton);
    resize(640, 480);
}
