#pragma once
// Stands in for Lumivol's main dialog until it exists: an empty window with an Exit
// button, so that the program starts, runs its loop and ends as it will.

#include <QDialog>

class PlaceholderMainDialog : public QDialog {
public:
    explicit PlaceholderMainDialog(QWidget* parent = nullptr);
};
