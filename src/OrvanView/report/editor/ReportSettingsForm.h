// The "Report Settings" form ("configureDlg"): four tabs (Options, Header, Logo, Page /
// Printer) and the Print, Apply and Close buttons, built in code on a dialog. The widgets
// carry the object names the editor and tests find them by. GUI thread.
#pragma once

class QCheckBox;
class QComboBox;
class QDialog;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class TColorButton;
class TSwitcher;

struct ReportSettingsForm {
    QTabWidget *tabWidget = nullptr;
    QWidget *optionsTab = nullptr, *headerTab = nullptr, *logoTab = nullptr, *printerTab = nullptr;
    QPushButton *printButton = nullptr, *applyBtn = nullptr, *cancelButton = nullptr;
    // Options
    TSwitcher *imageInfoCB = nullptr, *show3DCB = nullptr, *showTeethNumCB = nullptr;
    TColorButton *backColorBtn = nullptr, *scoutColorBtn = nullptr, *borderColorBtn = nullptr,
                 *fontColorBtn = nullptr, *color2DBtn = nullptr, *color3DBtn = nullptr;
    QSpinBox *scoutDensitySpinBox = nullptr, *fontSize = nullptr, *gridSize = nullptr;
    // Header
    QLineEdit *nameTxt = nullptr, *dobTxt = nullptr, *refPhyTxt = nullptr, *institutionTxt = nullptr,
              *studyDateTxt = nullptr, *studyTxt = nullptr, *studyIdTxt = nullptr;
    TSwitcher *nameCB = nullptr, *dobCB = nullptr, *refPhyCB = nullptr, *institutionCB = nullptr,
              *studyDateCB = nullptr, *studyCB = nullptr, *studyIDCB = nullptr;
    // Logo
    QPushButton *changeLogoBtn = nullptr;
    QLabel *logoLabel = nullptr;
    // Page / Printer
    QRadioButton *inchCB = nullptr, *mmCB = nullptr;
    QComboBox *printerSelectCB = nullptr, *paperOrientationCB = nullptr;
    QLineEdit *dpiTxt_2 = nullptr, *widthTxt_2 = nullptr, *heightTxt_2 = nullptr, *widthInch_2 = nullptr,
              *heightInch_2 = nullptr;
    QLabel *curentPageSizeLbl = nullptr;
    QPushButton *pageSetupBtn = nullptr;
    QCheckBox *useManualCB = nullptr;
    QFrame *useManualCBFrame = nullptr;
    QLineEdit *dpiTxt = nullptr, *widthTxt = nullptr, *heightTxt = nullptr, *widthInch = nullptr, *heightInch = nullptr;
    QCheckBox *usePresetDimensions = nullptr;
    QComboBox *usePresetDimensionsCmb = nullptr;
    QSpinBox *printRangeMin = nullptr, *printRangeMax = nullptr;
    QRadioButton *printRange = nullptr, *printAllPages = nullptr;
};

// Builds the form on the dialog (window title "Report Settings", starting on the fourth
// tab) and returns its widgets.
ReportSettingsForm SetupReportSettingsForm(QDialog *dialog);
