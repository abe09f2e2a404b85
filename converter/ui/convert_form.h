#pragma once
// TForm_Convert: the conversion dialog ("Converting"): the preview, the
// clip label, the two progress bars, elapsed and remaining time, and the
// buttons "Background", "Start"/"Pause"/"Resume"/"Finish" and "Cancel";
// with it the tray icon that shows the run while the main window is hidden.
// Both are views on TConvertRun, which holds every rule.
//
// Owner: the main window, which shows it modally for one run.
// Thread: interface thread.
#include <QDialog>
#include <QIcon>
#include <QImage>

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QSystemTrayIcon;
class TConvertRun;

// Where a picture goes in the preview: stretched with its proportions kept,
// full width when it is relatively wider than the area, else full height,
// centred.
QRect FitPreviewRect(const QSize& picture, const QSize& area);

class TForm_Convert : public QDialog {
    Q_OBJECT
public:
    // mainWindow: disabled while the dialog shows, hidden by "Background".
    TForm_Convert(TConvertRun& run, QWidget* mainWindow, QWidget* parent = nullptr);
    ~TForm_Convert() override;

    QLabel* Preview;
    QCheckBox* ShowPreview_Check;
    QLabel* Clip_Label;
    QProgressBar* Current_Bar;
    QProgressBar* Total_Bar;
    QLabel* Elapsed_Label;
    QLabel* Remaining_Label;
    QPushButton* Background_Button;
    QPushButton* First_Button;
    QPushButton* Cancel_Button;
    QSystemTrayIcon* Tray;
    QMenu* TrayMenu;
    QAction* TrayOpen;
    QAction* TrayPause;
    QAction* TrayExit;

    // The picture the preview shows (black when none).
    const QImage& PreviewPicture() const { return picture_; }
    // The tray's picture k (0 … 10: tenths of the run done).
    static QIcon TrayIconImage(int k);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void Refresh();
    void ShowPicture(const QImage& picture);
    void ClearPicture();
    void GoBackground();
    void RestoreWindows();
    void FinishClose();

    TConvertRun& run_;
    QWidget* mainWindow_;
    QImage picture_;
    bool activated_ = false;
    bool closing_ = false;
};
