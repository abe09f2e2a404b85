#pragma once
// What a program tells its update check: where "up.txt" is, which version
// is running, its own file name (the user agent and the first line of
// "Update.dat"), its settings keys, and, for tests, extra certificate
// authorities to trust.
#include "services/update_schedule.h"

#include <QList>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

struct UpdateConfig {
    QUrl upTxt;             // empty: no update address configured
    QString runningVersion; // "2.4", "3"
    QString programFile;    // "tessaline", "quorvane"
    UpdateKeys keys;
    QList<QSslCertificate> extraAuthorities;
};
