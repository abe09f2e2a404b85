#pragma once
// UpdateCommand: the update check of a program, from the question to the
// server to the updater. A user request (a menu command, "Update Now") hears
// every outcome; the automatic check at start is silent unless an update is
// found. Messages go through the prompt seam with the caption "Tips"; a link
// is opened and the updater started through the platform layer.
//
// Owns the network access, the checker and the download; refers to the
// program's update dialog, which the main window owns. Thread: interface
// thread.
#include "services/update_config.h"

#include <QDate>
#include <QObject>
#include <QPointer>

class QWidget;
class UpdateChecker;
class UpdateDialog;
class UpdateDownload;
class UpdateNetwork;
struct UpdateCheckResult;
struct UpdateDownloadResult;

class UpdateCommand : public QObject {
    Q_OBJECT
public:
    // window: the main window, parent of the messages and of this object.
    UpdateCommand(QWidget* window, UpdateDialog* dialog, UpdateConfig config);

    // Runs the check now; ignored while one is running.
    void Check(bool userRequest);
    // The schedule of the first showing: counts today and runs the automatic
    // check when it is due.
    void CheckIfDue(const QDate& today);

    bool Busy() const;
    UpdateChecker& Checker() { return *checker_; }
    UpdateDownload& Download() { return *download_; }

signals:
    // While a check runs ("Update Now" is disabled, the cursor is busy).
    void busyChanged(bool busy);
    // The updater has started: the program should end now.
    void quitRequested();

private:
    void Checked(const UpdateCheckResult& result);
    void Downloaded(const UpdateDownloadResult& result);

    QWidget* window_;
    QPointer<UpdateDialog> dialog_;
    UpdateConfig config_;
    UpdateNetwork* network_;
    UpdateChecker* checker_;
    UpdateDownload* download_;
};
