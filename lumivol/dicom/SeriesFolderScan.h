#pragma once
// Lists the files of a series folder that may hold DICOM objects.

#include <QString>
#include <QStringList>

// The full paths of the folder's files in the order of their names compared without
// regard to case, without folders, named pipes, devices and sockets (links are followed;
// a link whose target is gone is kept), names beginning with ".", DICOMDIR and files
// whose extension marks them as something else (.jpg, .txt, .bmp, .bin, .dds, .~tm,
// .dir in any case). An unreadable or missing folder gives an empty list.
QStringList ScanSeriesFolder(const QString& folder);
