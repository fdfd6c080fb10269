#include "OrvanView/report/editor/ReportSettingsForm.h"

#include "browser/kit/TSwitcher.h"
#include "browser/window/WidgetKit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

QString Tr(const char *text)
{
    return QCoreApplication::translate("configureDlg", text);
}

template <typename T> T *Named(T *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QSpinBox *Spin(const char *name, int low, int high, int value)
{
    auto *spin = Named(new QSpinBox, name);
    spin->setRange(low, high);
    spin->setValue(value);
    return spin;
}

QLineEdit *Field(const char *name, bool readOnly = false)
{
    auto *field = Named(new QLineEdit, name);
    field->setReadOnly(readOnly);
    field->setEnabled(!readOnly);
    return field;
}

} // namespace

ReportSettingsForm SetupReportSettingsForm(QDialog *dialog)
{
    ReportSettingsForm f;
    dialog->setObjectName(QStringLiteral("configureDlg"));
    dialog->resize(654, 611);
    dialog->setWindowTitle(Tr("Report Settings"));
    auto *outer = new QVBoxLayout(dialog);
    f.tabWidget = Named(new QTabWidget(dialog), "tabWidget");
    outer->addWidget(f.tabWidget);

    // Options
    f.optionsTab = Named(new QWidget, "optionsTab");
    {
        auto *box = new QGroupBox(Tr("Miscellaneous options"), f.optionsTab);
        box->setStyleSheet(QStringLiteral("QGroupBox { padding-top: 5ex; }"));
        auto *tabLayout = new QVBoxLayout(f.optionsTab);
        tabLayout->addWidget(box);
        auto *boxLayout = new QVBoxLayout(box);
        auto *first = new QGridLayout;
        first->setVerticalSpacing(15);
        f.imageInfoCB = Named(new TSwitcher(box), "imageInfoCB");
        f.imageInfoCB->setText(Tr("Image Info"));
        f.show3DCB = Named(new TSwitcher(box), "show3DCB");
        f.show3DCB->setText(Tr("Show 3D Objects"));
        f.showTeethNumCB = Named(new TSwitcher(box), "showTeethNumCB");
        f.showTeethNumCB->setText(Tr("Show Teeth Number"));
        f.backColorBtn = Named(new TColorButton(box), "backColorBtn");
        f.scoutColorBtn = Named(new TColorButton(box), "scoutColorBtn");
        f.borderColorBtn = Named(new TColorButton(box), "borderColorBtn");
        f.fontColorBtn = Named(new TColorButton(box), "fontColorBtn");
        first->addWidget(f.imageInfoCB, 0, 0);
        first->addWidget(f.show3DCB, 0, 2);
        first->addWidget(f.showTeethNumCB, 1, 0);
        first->addWidget(f.backColorBtn, 2, 0);
        first->addWidget(new QLabel(Tr("Background color")), 2, 1);
        first->addWidget(f.scoutColorBtn, 2, 2);
        first->addWidget(new QLabel(Tr("Cross label color")), 2, 3);
        first->addWidget(f.borderColorBtn, 3, 0);
        first->addWidget(new QLabel(Tr("Border color")), 3, 1);
        first->addWidget(f.fontColorBtn, 3, 2);
        first->addWidget(new QLabel(Tr("Font color")), 3, 3);
        boxLayout->addLayout(first);
        auto *second = new QGridLayout;
        f.scoutDensitySpinBox = Spin("scoutDensitySpinBox", 1, 99, 1);
        f.fontSize = Spin("fontSize", 1, 99, 10);
        f.gridSize = Spin("gridSize", 2, 99, 10);
        f.color2DBtn = Named(new TColorButton(box), "color2DBtn");
        f.color3DBtn = Named(new TColorButton(box), "color3DBtn");
        second->addWidget(new QLabel(Tr("Reference numbers position: after every")), 0, 0);
        second->addWidget(f.scoutDensitySpinBox, 0, 1);
        second->addWidget(new QLabel(Tr("lines")), 0, 2);
        second->addWidget(new QLabel(Tr("Font Size")), 1, 0);
        second->addWidget(f.fontSize, 1, 1);
        second->addWidget(f.color2DBtn, 1, 2);
        second->addWidget(new QLabel(Tr("Grid Size")), 2, 0);
        second->addWidget(f.gridSize, 2, 1);
        second->addWidget(f.color3DBtn, 2, 2);
        boxLayout->addLayout(second);
    }
    f.tabWidget->addTab(f.optionsTab, Tr("Options"));

    // Header
    f.headerTab = Named(new QWidget, "headerTab");
    {
        auto *box = new QGroupBox(Tr("Header Info"), f.headerTab);
        box->setStyleSheet(QStringLiteral("QGroupBox { padding-top: 5ex; }"));
        auto *tabLayout = new QVBoxLayout(f.headerTab);
        tabLayout->addWidget(box);
        auto *grid = new QGridLayout(box);
        grid->setContentsMargins(8, 8, 8, 8);
        grid->setSpacing(5);
        auto *visible = new QLabel(Tr("Visible"));
        visible->setAlignment(Qt::AlignCenter);
        grid->addWidget(visible, 0, 2);
        struct Row {
            const char *label;
            QLineEdit **field;
            const char *fieldName;
            TSwitcher **toggle;
            const char *toggleName;
        };
        const Row rows[] = {{"Name:", &f.nameTxt, "nameTxt", &f.nameCB, "nameCB"},
                            {"Date of birth:", &f.dobTxt, "dobTxt", &f.dobCB, "dobCB"},
                            {"Ref. Phy.:", &f.refPhyTxt, "refPhyTxt", &f.refPhyCB, "refPhyCB"},
                            {"Institution:", &f.institutionTxt, "institutionTxt", &f.institutionCB, "institutionCB"},
                            {"Study Date:", &f.studyDateTxt, "studyDateTxt", &f.studyDateCB, "studyDateCB"},
                            {"Study:", &f.studyTxt, "studyTxt", &f.studyCB, "studyCB"},
                            {"Study ID:", &f.studyIdTxt, "studyIdTxt", &f.studyIDCB, "studyIDCB"}};
        int r = 1;
        for (const Row &row : rows) {
            *row.field = Field(row.fieldName);
            *row.toggle = Named(new TSwitcher(box), row.toggleName);
            (*row.toggle)->setChecked(true);
            grid->addWidget(new QLabel(Tr(row.label)), r, 0);
            grid->addWidget(*row.field, r, 1);
            grid->addWidget(*row.toggle, r, 2, Qt::AlignCenter);
            ++r;
        }
    }
    f.tabWidget->addTab(f.headerTab, Tr("Header"));

    // Logo
    f.logoTab = Named(new QWidget, "logoTab");
    {
        auto *box = new QGroupBox(Tr("Logo Image"), f.logoTab);
        auto *tabLayout = new QVBoxLayout(f.logoTab);
        tabLayout->addWidget(box);
        auto *layout = new QVBoxLayout(box);
        f.changeLogoBtn = Named(new QPushButton(Tr("Change Logo Image"), box), "changeLogoBtn");
        f.logoLabel = Named(new QLabel(box), "logoLabel");
        f.logoLabel->setFrameShape(QFrame::NoFrame);
        f.logoLabel->setScaledContents(true);
        f.logoLabel->setMinimumSize(200, 100);
        layout->addWidget(f.changeLogoBtn);
        layout->addWidget(f.logoLabel, 1);
    }
    f.tabWidget->addTab(f.logoTab, Tr("Logo"));

    // Page / Printer
    f.printerTab = Named(new QWidget, "printerTab");
    {
        auto *tabLayout = new QVBoxLayout(f.printerTab);
        auto *box = new QGroupBox(Tr("Page and printer settings"), f.printerTab);
        tabLayout->addWidget(box);
        auto *boxLayout = new QVBoxLayout(box);
        auto *units = new QHBoxLayout;
        f.inchCB = Named(new QRadioButton(Tr("Inches"), box), "inchCB");
        f.mmCB = Named(new QRadioButton(Tr("Millimeters"), box), "mmCB");
        f.mmCB->setChecked(true);
        units->addWidget(f.inchCB);
        units->addWidget(f.mmCB);
        boxLayout->addLayout(units);
        auto *grid = new QGridLayout;
        f.printerSelectCB = Named(new QComboBox(box), "printerSelectCB");
        f.dpiTxt_2 = Field("dpiTxt_2", true);
        f.curentPageSizeLbl = Named(new QLabel(box), "curentPageSizeLbl");
        f.widthTxt_2 = Field("widthTxt_2", true);
        f.widthInch_2 = Field("widthInch_2", true);
        f.paperOrientationCB = Named(new QComboBox(box), "paperOrientationCB");
        f.paperOrientationCB->addItems({Tr("Portrait"), Tr("Landscape")});
        f.heightTxt_2 = Field("heightTxt_2", true);
        f.heightInch_2 = Field("heightInch_2", true);
        // The printer's own page set-up belongs to printing; it is not offered here.
        f.pageSetupBtn = Named(new QPushButton(Tr("Page setup"), box), "pageSetupBtn");
        f.pageSetupBtn->setEnabled(false);
        grid->addWidget(new QLabel(Tr("Printer")), 0, 0);
        grid->addWidget(f.printerSelectCB, 0, 1);
        grid->addWidget(new QLabel(Tr("DPI")), 0, 2);
        grid->addWidget(f.dpiTxt_2, 0, 3);
        grid->addWidget(new QLabel(Tr("Paper size")), 2, 0);
        grid->addWidget(f.curentPageSizeLbl, 2, 1);
        grid->addWidget(new QLabel(Tr("Width")), 2, 2);
        grid->addWidget(f.widthTxt_2, 2, 3);
        grid->addWidget(f.widthInch_2, 2, 4);
        grid->addWidget(new QLabel(Tr("Orientation")), 4, 0);
        grid->addWidget(f.paperOrientationCB, 4, 1);
        grid->addWidget(new QLabel(Tr("Height")), 4, 2);
        grid->addWidget(f.heightTxt_2, 4, 3);
        grid->addWidget(f.heightInch_2, 4, 4);
        grid->addWidget(f.pageSetupBtn, 5, 0);
        boxLayout->addLayout(grid);

        f.useManualCB = Named(new QCheckBox(Tr("Use Manual Settings"), f.printerTab), "useManualCB");
        tabLayout->addWidget(f.useManualCB);
        f.useManualCBFrame = Named(new QFrame(f.printerTab), "useManualCBFrame");
        auto *manual = new QGridLayout(f.useManualCBFrame);
        f.dpiTxt = Field("dpiTxt");
        f.usePresetDimensions = Named(new QCheckBox(Tr("Use pre-set manual dimensions")), "usePresetDimensions");
        f.usePresetDimensionsCmb = Named(new QComboBox, "usePresetDimensionsCmb");
        // Film size presets belong to printing; until then neither control is offered.
        f.usePresetDimensions->setEnabled(false);
        f.usePresetDimensionsCmb->setEnabled(false);
        f.widthTxt = Field("widthTxt");
        f.widthInch = Field("widthInch", true);
        f.heightTxt = Field("heightTxt");
        f.heightInch = Field("heightInch", true);
        manual->addWidget(new QLabel(Tr("DPI")), 0, 0);
        manual->addWidget(f.dpiTxt, 0, 1);
        manual->addWidget(f.usePresetDimensions, 1, 0);
        manual->addWidget(f.usePresetDimensionsCmb, 1, 1);
        manual->addWidget(new QLabel(Tr("Width")), 2, 0);
        manual->addWidget(f.widthTxt, 2, 1);
        manual->addWidget(f.widthInch, 2, 2);
        manual->addWidget(new QLabel(Tr("Height")), 4, 0);
        manual->addWidget(f.heightTxt, 4, 1);
        manual->addWidget(f.heightInch, 4, 2);
        tabLayout->addWidget(f.useManualCBFrame);

        auto *range = new QGroupBox(Tr("Print Range"), f.printerTab);
        auto *rangeLayout = new QHBoxLayout(range);
        f.printRangeMin = Spin("printRangeMin", 1, 99, 1);
        f.printRange = Named(new QRadioButton(Tr("Pages from:")), "printRange");
        f.printRangeMax = Spin("printRangeMax", 1, 99, 1);
        f.printAllPages = Named(new QRadioButton(Tr("All pages")), "printAllPages");
        f.printAllPages->setChecked(true);
        rangeLayout->addWidget(f.printRangeMin);
        rangeLayout->addWidget(f.printRange);
        rangeLayout->addWidget(new QLabel(Tr("to")));
        rangeLayout->addWidget(f.printRangeMax);
        rangeLayout->addWidget(f.printAllPages);
        tabLayout->addWidget(range);
    }
    f.tabWidget->addTab(f.printerTab, Tr("Page / Printer"));
    f.tabWidget->setCurrentIndex(3);

    auto *buttons = new QHBoxLayout;
    f.printButton = Named(new QPushButton(Tr("Print")), "printButton");
    f.applyBtn = Named(new QPushButton(Tr("Apply")), "applyBtn");
    f.cancelButton = Named(new QPushButton(Tr("Close")), "cancelButton");
    buttons->addWidget(f.printButton);
    buttons->addWidget(f.applyBtn);
    buttons->addWidget(f.cancelButton);
    outer->addLayout(buttons);
    QObject::connect(f.cancelButton, &QPushButton::clicked, dialog, &QDialog::reject);
    return f;
}
