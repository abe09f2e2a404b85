#pragma once
// Toption_form ("Option"): tessaline's settings dialog, a view on
// TOptionPresenter. Controls by name: `ComboBox1` (After Done), the radio
// group `grpPriority` (its buttons `Priority0` … `Priority5`), `CheckBox1`
// (play the completion sound), `Edit1` (sound file) with
// `openfolderbutton`, `CheckBox2` (automatic update check), `ComboBox3`
// (interval), `Button_now` ("Update Now"), `Button_reset`, `OKButton`,
// `CancelButton`.
//
// Every change goes to the presenter, which writes it at once; showing the
// dialog remembers the values, Cancel (also Escape and the close box) puts
// them back, OK only closes. Made once by the main window and kept.
// Thread: interface thread.
#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class TOptionPresenter;

class Toption_form : public QDialog {
    Q_OBJECT
public:
    // The presenter outlives the dialog.
    explicit Toption_form(TOptionPresenter& presenter, QWidget* parent = nullptr);

    QComboBox* ComboBox1;
    QGroupBox* grpPriority;
    QButtonGroup* Priority;
    QCheckBox* CheckBox1;
    QLineEdit* Edit1;
    QPushButton* openfolderbutton;
    QCheckBox* CheckBox2;
    QComboBox* ComboBox3;
    QPushButton* Button_now;
    QPushButton* Button_reset;
    QPushButton* OKButton;
    QPushButton* CancelButton;

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void Build();
    void Wire();
    void ShowValues();
    void BrowseSound();
    void OkClick();

    TOptionPresenter& presenter_;
    bool updating_ = false;
    QString soundAtShow_;
};
