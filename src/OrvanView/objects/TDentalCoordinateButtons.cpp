// The buttons the dental coordinate system puts into the panoramic view next to the ends
// of the cross-section line, and the two small dialogs behind them: "Pano Step" (the step
// of the arrow buttons and the cross-section wheel) and "Cross section angle" (the tilt of
// the sections and the jaw of the curve).
#include "OrvanView/objects/TDentalCoordinate.h"

#include "OrvanView/TItem3DCollection.h"
#include "OrvanView/TLayoutManager.h"
#include "OrvanView/TMainForm.h"
#include "OrvanView/ViewerEntryPoints.h"
#include "OrvanView/objects/TCPRCurve.h"
#include "OrvanView/presenters/TPresenterWindow2D.h"
#include "OrvanView/views/xViewWidgetCPR.h"
#include "OrvanView/volume/TRawData.h"
#include "browser/kit/TButton.h"
#include "browser/kit/VectorMath.h"
#include "common/ConfirmDialog.h"
#include "common/ScreenScaling.h"

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <cmath>

namespace {
namespace buttons_detail {

enum { kLeft, kRight, kMiddle, kUpperLeft, kUpperRight, kUpperMiddle };

QString Resource(const char *name)
{
    return QCoreApplication::applicationDirPath() + QLatin1String(name);
}

struct FormParts {
    QLabel *title = nullptr;
    QLabel *label = nullptr;
    QDoubleSpinBox *spin = nullptr;
    QPushButton *ok = nullptr;
    QPushButton *cancel = nullptr;
    QPushButton *close = nullptr;
    QCheckBox *mandible = nullptr;
    QCheckBox *maxilla = nullptr;
};

// The common frame of "cprAngleDlg" and "cprStepDlg": title row, value row, optional jaw
// row, a separator and the OK / Cancel row.
FormParts BuildForm(QDialog *dialog, const char *context, bool withJaw)
{
    FormParts parts;
    dialog->setObjectName(QLatin1String(context));
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->setStyleSheet(QString());
    dialog->resize(442, 180);
    auto tr = [context](const char *text) { return QCoreApplication::translate(context, text); };
    auto *rows = new QVBoxLayout(dialog);
    rows->setObjectName(QStringLiteral("verticalLayout_2"));

    auto *titleRow = new QHBoxLayout;
    titleRow->setObjectName(withJaw ? QStringLiteral("horizontalLayout_3") : QStringLiteral("horizontalLayout_2"));
    parts.title = new QLabel(dialog);
    parts.title->setObjectName(QStringLiteral("label_2"));
    parts.title->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    parts.title->setProperty("dialogTitleLabel", true);
    parts.close = new QPushButton(dialog);
    parts.close->setObjectName(QStringLiteral("cancelXButton"));
    parts.close->setIconSize(QSize(26, 26));
    parts.close->setProperty("closeXButton", true);
    titleRow->addWidget(parts.title);
    titleRow->addWidget(parts.close);
    rows->addLayout(titleRow);

    auto *valueRow = new QHBoxLayout;
    valueRow->setObjectName(withJaw ? QStringLiteral("horizontalLayout_2") : QStringLiteral("horizontalLayout"));
    parts.label = new QLabel(dialog);
    parts.label->setObjectName(QStringLiteral("label"));
    parts.spin = new QDoubleSpinBox(dialog);
    parts.spin->setObjectName(QStringLiteral("doubleSpinBox"));
    valueRow->addWidget(parts.label);
    valueRow->addWidget(parts.spin);
    rows->addLayout(valueRow);

    if (withJaw) {
        parts.spin->setDecimals(1);
        parts.spin->setRange(-45.0, 45.0);
        parts.spin->setSuffix(QStringLiteral("°"));
        auto *jawRow = new QHBoxLayout;
        jawRow->setObjectName(QStringLiteral("horizontalLayout"));
        jawRow->setSpacing(0);
        jawRow->setContentsMargins(-1, 0, -1, -1);
        jawRow->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        auto *boxes = new QHBoxLayout;
        boxes->setObjectName(QStringLiteral("horizontalLayout_4"));
        boxes->setSpacing(150);
        boxes->setContentsMargins(0, -1, -1, -1);
        parts.mandible = new QCheckBox(dialog);
        parts.mandible->setObjectName(QStringLiteral("mandibleChkBox"));
        parts.maxilla = new QCheckBox(dialog);
        parts.maxilla->setObjectName(QStringLiteral("maxillaChkBox"));
        boxes->addWidget(parts.mandible);
        boxes->addWidget(parts.maxilla);
        jawRow->addLayout(boxes);
        jawRow->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        rows->addLayout(jawRow);
    } else {
        parts.spin->setRange(1.0, 100.0);
    }

    auto *frame = new QFrame(dialog);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    frame->setProperty("bottomBorder", true);
    rows->addWidget(frame);

    auto *buttonRow = new QHBoxLayout;
    buttonRow->setObjectName(QStringLiteral("hboxLayout"));
    buttonRow->setSpacing(5);
    buttonRow->setContentsMargins(0, 10, 0, 0);
    buttonRow->addSpacerItem(new QSpacerItem(131, 31, QSizePolicy::Expanding, QSizePolicy::Minimum));
    parts.ok = new QPushButton(dialog);
    parts.ok->setObjectName(QStringLiteral("okButton"));
    parts.cancel = new QPushButton(dialog);
    parts.cancel->setObjectName(QStringLiteral("cancelButton"));
    for (QPushButton *button : {parts.ok, parts.cancel}) {
        button->setIconSize(QSize(26, 26));
        button->setProperty("okCancelButton", true);
        buttonRow->addWidget(button);
    }
    buttonRow->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    rows->addLayout(buttonRow);

    const char *title = withJaw ? "Cross section angle" : "Pano Step";
    dialog->setWindowTitle(tr(title));
    parts.title->setText(tr(title));
    parts.close->setText(tr("X"));
    parts.label->setText(withJaw ? tr("Enter new cross section angle") : tr("Enter new Pano step value:"));
    if (withJaw) {
        parts.mandible->setText(tr("Mandible"));
        parts.maxilla->setText(tr("Maxilla"));
    }
    parts.ok->setText(tr("OK"));
    parts.cancel->setText(tr("Cancel"));
    QObject::connect(parts.ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(parts.cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(parts.close, &QPushButton::clicked, dialog, &QDialog::reject);
    return parts;
}

} // namespace buttons_detail
} // namespace

using namespace buttons_detail;

void TDentalCoordinate::BuildAngleDialog()
{
    m_angleDialog = std::make_unique<TConfirmDialog>();
    const FormParts parts = BuildForm(m_angleDialog.get(), "cprAngleDlg", true);
    m_angleSpin = parts.spin;
    m_mandibleBox = parts.mandible;
    m_maxillaBox = parts.maxilla;
    connect(parts.mandible, &QCheckBox::stateChanged, this, &TDentalCoordinate::angleDialogStateChanged);
    connect(parts.maxilla, &QCheckBox::stateChanged, this, &TDentalCoordinate::angleDialogStateChanged);
    SetupDialogButtons(m_angleDialog.get(), parts.ok, parts.cancel, parts.close);
    parts.cancel->setObjectName(QStringLiteral("angleCancelButton"));
    parts.close->setObjectName(QStringLiteral("angleCancelXButton"));
    parts.ok->setObjectName(QStringLiteral("angleOkButton"));
    connect(m_angleDialog.get(), &TConfirmDialog::dialogShowEvent, this, [] {
        if (TMainForm *form = ViewerMainForm())
            form->emitGlobalAction(27);
    });
}

QDialog *TDentalCoordinate::GetAngleDialog() const
{
    return m_angleDialog.get();
}

TButton *TDentalCoordinate::GetButton(int index) const
{
    return index >= 0 && index < 6 ? m_buttons[index].data() : nullptr;
}

void TDentalCoordinate::angleDialogStateChanged(int state)
{
    if (state != Qt::Checked)
        return;
    if (sender() == m_mandibleBox && m_maxillaBox)
        m_maxillaBox->setChecked(false);
    else if (sender() == m_maxillaBox && m_mandibleBox)
        m_mandibleBox->setChecked(false);
}

void TDentalCoordinate::DeleteButtons()
{
    for (QPointer<TButton> &button : m_buttons) {
        delete button.data();
        button = nullptr;
    }
}

void TDentalCoordinate::CreateCrossSectionButtons()
{
    DeleteButtons();
    if (!m_panoramicView)
        return;
    struct Look {
        const char *normal;
        const char *hover;
        bool border;
    };
    // In the order right, left, middle, upper-right, upper-left, upper-middle.
    const int order[6] = {kRight, kLeft, kMiddle, kUpperRight, kUpperLeft, kUpperMiddle};
    const Look looks[6] = {
        {"/../Resources/32x32/ik_r_arrow.png", "/../Resources/32x32/ik_r_arrow_h.png", true},
        {"/../Resources/32x32/ik_arrow.png", "/../Resources/32x32/ik_arrow_h.png", true},
        {nullptr, nullptr, false},
        {"/../Resources/right30-trans-up.png", "/../Resources/right30-trans-down.png", true},
        {"/../Resources/left30-trans-up.png", "/../Resources/left30-trans-down.png", true},
        {nullptr, nullptr, false},
    };
    for (int i = 0; i < 6; ++i) {
        auto *button = new TButton(m_panoramicView);
        button->setObjectName(QStringLiteral("cprButton%1").arg(order[i]));
        if (looks[i].normal)
            button->setImages(QString(), Resource(looks[i].normal), QString(), Resource(looks[i].hover));
        if (looks[i].border)
            SetButtonBorderStyle(button, QStringLiteral("1"), QStringLiteral("5"), QStringLiteral("gray"));
        AdjustIconForResolution(button, QSize(ScaleToScreenWidth(30), ScaleToScreenHeight(30)));
        button->hide();
        m_buttons[order[i]] = button;
    }
    UpdateCrossSectionButtons();
    connect(m_buttons[kRight], &QToolButton::clicked, this, &TDentalCoordinate::rightCPRButtonClicked);
    connect(m_buttons[kLeft], &QToolButton::clicked, this, &TDentalCoordinate::leftCPRButtonClicked);
    connect(m_buttons[kMiddle], &QToolButton::clicked, this, &TDentalCoordinate::middleCPRButtonClicked);
    connect(m_buttons[kUpperRight], &QToolButton::clicked, this, &TDentalCoordinate::upperRightCPRButtonClicked);
    connect(m_buttons[kUpperLeft], &QToolButton::clicked, this, &TDentalCoordinate::upperLeftCPRButtonClicked);
    connect(m_buttons[kUpperMiddle], &QToolButton::clicked, this, &TDentalCoordinate::upperMiddleCPRButtonClicked);
    const QString sheet =
        QStringLiteral("TButton {background-color:  rgba(41, 110, 179, 40%); border: none; color: white;}");
    for (int index : {kRight, kLeft, kMiddle, kUpperMiddle})
        m_buttons[index]->setStyleSheet(sheet);
}

void TDentalCoordinate::HideCrossSectionButtons()
{
    for (const QPointer<TButton> &button : m_buttons)
        if (button)
            button->hide();
}

void TDentalCoordinate::PlaceCrossSectionButtons()
{
    if (!m_enabled || !m_panoramicView || !m_panoramicView->isVisible() || !m_buttons[kLeft]) {
        HideCrossSectionButtons();
        return;
    }
    // The cross-section line in the panoramic view, in device pixels (VTK display): the
    // current column from the image's first row to its last (the view's scene plane holds
    // the image positions: column, 0, row).
    double origin[3], image[3], first[3], second[3];
    m_panoramicView->GetOrigin(origin);
    int dims[3];
    m_panoramicView->GetImageDimensions(dims);
    m_panoramicView->WorldToCPR(origin, image, nullptr, -1, true);
    const double topRow[3] = {image[0], 0.0, 0.0}, bottomRow[3] = {image[0], 0.0, double(dims[1])};
    m_panoramicView->WorldToDisplay(bottomRow, first);
    m_panoramicView->WorldToDisplay(topRow, second);
    // Widget coordinates: y from the top.
    const double r = m_panoramicView->devicePixelRatioF();
    const double height = m_panoramicView->height();
    const double x1 = first[0] / r, y1 = height - first[1] / r;
    const double x2 = second[0] / r, y2 = height - second[1] / r;
    const double lowerY = std::max(y1, y2) - 40, upperY = std::min(y1, y2) + 10;
    m_buttons[kLeft]->setGeometry(int(x1 - 56), int(lowerY), 30, 30);
    m_buttons[kMiddle]->setGeometry(int(x1 - 25), int(lowerY), 50, 30);
    m_buttons[kRight]->setGeometry(int(x1 + 26), int(lowerY), 30, 30);
    m_buttons[kUpperLeft]->setGeometry(int(x2 - 56), int(upperY), 30, 30);
    m_buttons[kUpperMiddle]->setGeometry(int(x2 - 25), int(upperY), 50, 30);
    m_buttons[kUpperRight]->setGeometry(int(x2 + 26), int(upperY), 30, 30);
    UpdateCrossSectionButtons();
    for (int index : {kRight, kLeft, kMiddle, kUpperMiddle}) {
        m_buttons[index]->show();
        m_buttons[index]->raise();
    }
    m_buttons[kUpperLeft]->hide();
    m_buttons[kUpperRight]->hide();
}

void TDentalCoordinate::UpdateCrossSectionButtons()
{
    if (!m_enabled) {
        HideCrossSectionButtons();
        return;
    }
    if (!m_buttons[kMiddle] || !m_buttons[kUpperMiddle])
        return;
    TCPRCurve *curve = ActiveCurve();
    TRawData *volume = TRawData::Current();
    if (!curve || !volume) {
        m_buttons[kMiddle]->setText(QString());
        m_buttons[kUpperMiddle]->setText(QString());
        return;
    }
    const double degrees = std::fabs(RadToDeg(m_crossSectionAngle));
    m_buttons[kUpperMiddle]->setText(QStringLiteral("%1°").arg(degrees, 3, 'f', 1, QLatin1Char(' ')));
    const double position = volume->VoxelsToMM(curve->GetResliceIndex());
    m_buttons[kMiddle]->setText(QStringLiteral("%1mm").arg(position, 3, 'f', 1, QLatin1Char(' ')));
    if (auto *cross = qobject_cast<TPresenterWindow2D *>(TPresenterWindow::OfView(m_crossSectionView)))
        if (cross->isVisible())
            cross->UpdateToolbars();
}

void TDentalCoordinate::leftCPRButtonClicked()
{
    StepAlongCurve(-m_crossSectionStep, m_panoramicView);
    RefreshOwners(1);
    if (m_buttons[kLeft])
        QCursor::setPos(m_buttons[kLeft]->mapToGlobal(m_buttons[kLeft]->rect().center()));
}

void TDentalCoordinate::rightCPRButtonClicked()
{
    StepAlongCurve(m_crossSectionStep, m_panoramicView);
    RefreshOwners(1);
    if (m_buttons[kRight])
        QCursor::setPos(m_buttons[kRight]->mapToGlobal(m_buttons[kRight]->rect().center()));
}

void TDentalCoordinate::middleCPRButtonClicked()
{
    auto dialog = std::make_unique<TConfirmDialog>(ViewerMainForm());
    const FormParts parts = BuildForm(dialog.get(), "cprStepDlg", false);
    parts.spin->setSingleStep(0.5);
    parts.spin->setMinimum(0.5);
    parts.spin->setValue(m_crossSectionStep);
    SetupDialogButtons(dialog.get(), parts.ok, parts.cancel, parts.close);
    if (ExecStyledDialog(dialog.get(), 650, 175) == 1)
        m_crossSectionStep = parts.spin->value();
}

void TDentalCoordinate::upperMiddleCPRButtonClicked()
{
    TCPRCurve *curve = ActiveCurve();
    if (!curve || !m_angleDialog)
        return;
    m_angleSpin->setValue(std::fabs(RadToDeg(m_crossSectionAngle)));
    const int jaw = curve->GetMaxillaMandible();
    m_maxillaBox->setChecked(jaw == 1);
    m_mandibleBox->setChecked(jaw == -1);
    m_angleDialog->setParent(ViewerMainForm(), m_angleDialog->windowFlags());
    if (ExecStyledDialog(m_angleDialog.get(), 650, 175) != 1)
        return;
    const double angle = DegToRad(m_angleSpin->value());
    const int newJaw = m_maxillaBox->isChecked() ? 1 : m_mandibleBox->isChecked() ? -1 : 0;
    curve->SetMaxillaMandible(newJaw);
    m_crossSectionAngle = angle * GetAngleSign(-newJaw, angle, -1);
    UpdateCrossSection(curve->GetResliceIndex());
    TItem3DCollection *items = ViewerMainForm() ? ViewerMainForm()->items3D() : nullptr;
    if ((m_desktopView == 23 || m_desktopView == 24) && items)
        if (TObject3D *implant = items->FindSelectedByType(kImplantObject))
            items->CheckCollisions(implant, 0, 2);
    RefreshOwners(1);
}
