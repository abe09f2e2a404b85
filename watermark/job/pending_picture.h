#pragma once
// TPendingPicture: the picture chosen last in the library or from disk, from
// which the picture editor makes new layers, shared by the picture editor
// and the library browser for the program's whole run (and, through
// Setup.ini "Setup"/"logo", across runs).
//
// Plain data; a member of the document (tessaline_document.h). Interface
// thread.
#include <QImage>
#include <QString>

struct TPendingPicture {
    QString PendingImagePath; // empty: the built-in default picture
    QImage PendingImage;      // the picture over white, Format_BGR888
    QImage PendingMask;       // its alpha as grey, Format_BGR888
    bool PendingAnimated = false; // two or more frames
    bool Started = false;     // the start-up load (default, then "logo") is done
};
