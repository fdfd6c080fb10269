// Construction, wiring, visibility and destruction of the library browser.
#include "OrvanView/library/TSTLLibraryBaseViewer.h"

#include "OrvanCAD/components/InvokeInMainThread.h"
#include "OrvanCAD/components/LoadAdjustedStyleSheet.h"
#include "OrvanView/library/LibraryItemData.h"
#include "OrvanView/library/RUZClientSTLDelegate.h"
#include "OrvanView/library/STLLibraryForm.h"
#include "OrvanView/panels/STLListWidget.h"
#include "OrvanView/panels/TModelLibrary.h"
#include "OrvanView/panels/TSleeveLibrary.h"
#include "browser/kit/TSwitcher.h"
#include "cloud/CloudClient.h"
#include "common/ConfirmDialog.h"
#include "common/FileUtilities.h"
#include "common/ScreenScaling.h"

#include <QCoreApplication>
#include <QDir>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QPointer>
#include <QVBoxLayout>

namespace {
namespace library_viewer_detail {

void SetButtonLook(QAbstractButton *button, const char *icon, QSize minimum)
{
    button->setIcon(QIcon(QCoreApplication::applicationDirPath() + QStringLiteral("/../Resources/icons/") +
                          QLatin1String(icon)));
    QSize iconSize(24, 24);
    if (ScreenScalingSwitch()) {
        minimum = QSize(ScaleToScreenWidth(minimum.width()), ScaleToScreenHeight(minimum.height()));
        iconSize = QSize(ScaleToScreenWidth(24), ScaleToScreenHeight(24));
    }
    button->setMinimumSize(minimum);
    AdjustIconForResolution(button, iconSize);
}

} // namespace library_viewer_detail
} // namespace

using namespace library_viewer_detail;

TSTLLibraryBaseViewer::TSTLLibraryBaseViewer(ruz::Client *client, QWidget *parent)
    : TBaseWizard(parent), m_client(client), m_form(std::make_unique<STLLibraryForm>()),
      m_catalogue(std::make_unique<STLLibraryV2::Catalogue>())
{
    RegisterLibraryItemTypes();
    m_form->setupUi(this);
    QString sheet;
    if (LoadAdjustedStyleSheet(QStringLiteral("stllib_stylesheet.txt"), sheet))
        setStyleSheet(sheet);
    STLLibraryForm &f = *m_form;
    SetButtonLook(f.btnApply, "TB_18_a.png", QSize(120, 26));
    SetButtonLook(f.btnCancel, "TB_17_a.png", QSize(120, 26));
    SetButtonLook(f.cancelXButton, "TB_17_a.png", QSize(26, 26));
    SetButtonLook(f.pushbutton_last_selected, "TB_56_a.png", QSize(150, 26));

    connect(f.listwidget_manufacturer, &STLListWidget::objectSelected, this,
            &TSTLLibraryBaseViewer::OnImplantManufacturerSelected);
    connect(f.listwidget_implant_model, &STLListWidget::objectSelected, this,
            &TSTLLibraryBaseViewer::OnImplantModelSelected);
    connect(f.listwidget_implant_sizes, &STLListWidget::objectSelected, this,
            &TSTLLibraryBaseViewer::OnComponentSelected);
    connect(f.listwidget_abutment_manufacturer, &STLListWidget::objectSelected, this,
            &TSTLLibraryBaseViewer::OnAbutmentManufacturerSelected);
    connect(f.listwidget_abutment_manufacturer, &STLListWidget::objectSelected, this,
            &TSTLLibraryBaseViewer::OnComponentSelected);
    connect(f.listwidget_abutment_model, &STLListWidget::objectSelected, this,
            &TSTLLibraryBaseViewer::OnAbutmentModelSelected);
    connect(f.listwidget_abutment_model, &STLListWidget::objectSelected, this,
            &TSTLLibraryBaseViewer::OnComponentSelected);
    connect(f.listwidget_abutment_size, &STLListWidget::objectSelected, this, [this](QListWidgetItem *item) {
        if (!item) {
            m_form->listwidget_secondary_abutment->ClearList();
            m_form->listwidget_secondary_scan_abutment->ClearList();
        }
        OnComponentSelected(item);
    });
    for (STLListWidget *list : {f.listwidget_scan_abutment, f.listwidget_secondary_abutment,
                                f.listwidget_secondary_scan_abutment, f.listwidget_analog, f.listwidget_model})
        connect(list, &STLListWidget::objectSelected, this, &TSTLLibraryBaseViewer::OnComponentSelected);
    connect(f.listwidget_sleeve_manufacturer, &QListWidget::itemClicked, this, &TSTLLibraryBaseViewer::FillSleeveList);
    connect(f.listwidget_sleeve, &QListWidget::itemClicked, this, &TSTLLibraryBaseViewer::OnComponentSelected);

    m_libraryFolder = QDir(QString::fromStdString(GetStlLibraryFolder())).absolutePath();
    ReloadCatalogue();
    m_sleeveLibrary = std::make_unique<TSleeveLibrary>(DataFolder(), m_libraryFolder);
    m_modelLibrary = std::make_unique<TModelLibrary>(DataFolder());
    QDir().mkdir(m_libraryFolder);

    m_switch = new TSwitcher(1, this);
    m_switch->setFixedWidth(ScaleToScreenWidth(100));
    m_switch->setFixedHeight(ScaleToScreenHeight(30));
    m_switch->setChecked(false);
    QFrame *switchFrame = CreateFrameWithLayout(QMargins(0, ScaleToScreenWidth(4), 0, 0));
    switchFrame->layout()->addWidget(m_switch);
    switchFrame->layout()->setAlignment(Qt::AlignTop);
    f.horizontalLayout_2->insertWidget(1, switchFrame, 0, Qt::AlignVCenter);
    m_ownedWidgets.append(switchFrame);
    connect(m_switch, &QCheckBox::stateChanged, this,
            [this](int state) { ShowSecondaryComponents(state != Qt::Unchecked); });
    TSTLLibraryBaseViewer::ShowSecondaryComponents(false);

    f.listwidget_sleeve_manufacturer->ClearList();
    for (auto it = m_sleeveLibrary->implantSleeves.cbegin(); it != m_sleeveLibrary->implantSleeves.cend(); ++it) {
        auto *item = new QListWidgetItem(it.key(), f.listwidget_sleeve_manufacturer);
        item->setToolTip(it.key());
        item->setData(kLibraryItemRole, QVariant::fromValue(it.value()));
    }
    f.listwidget_sleeve_manufacturer->SetupFonts();
    f.listwidget_model->ClearList();
    for (const TModelInfo &model : m_modelLibrary->implantModels) {
        const QString name = QString::fromLatin1(model.name.c_str());
        auto *item = new QListWidgetItem(name, f.listwidget_model);
        item->setToolTip(name);
        SetItemRecord(item, model);
    }
    f.listwidget_model->SetupFonts();
    for (STLListWidget *list : {f.listwidget_abutment_size, f.listwidget_scan_abutment, f.listwidget_analog,
                                f.listwidget_secondary_abutment, f.listwidget_secondary_scan_abutment})
        list->SetDeselectable(true);

    ConnectCloudLibrary();
    connect(this, &TSTLLibraryBaseViewer::reload, this, &TSTLLibraryBaseViewer::RebuildManufacturerList);
    connect(f.btnImportLocalLib, &QAbstractButton::clicked, this, &TSTLLibraryBaseViewer::ImportLocalLibrary);
}

TSTLLibraryBaseViewer::~TSTLLibraryBaseViewer()
{
    // First of all: once this returns no callback runs into this browser (a running one is
    // waited for).
    if (m_client)
        m_client->RemoveDelegate(m_delegate.get());
    m_delegate.reset();
    m_form.reset();
    qDeleteAll(m_ownedWidgets);
}

void TSTLLibraryBaseViewer::ConnectCloudLibrary()
{
    m_delegate = std::make_unique<RUZClientSTLDelegate>();
    QPointer<TSTLLibraryBaseViewer> self(this);
    m_delegate->assetListHandler = [self](ruz::ClientAssetListEvent event) {
        if (!event.success || event.pool != "stl")
            return;
        InvokeInMainThread([self, assets = std::move(event.assets)]() {
            if (!self)
                return; // the browser went away before the list arrived
            self->m_remoteCollections = assets;
            self->ReloadKeepingSelection();
        });
    };
    TSTLLibraryBaseViewer *browser = this; // the delegate is removed before the browser dies
    m_delegate->assetFileProgressHandler = [browser](ruz::ClientAssetFileEvent event) {
        if (event.pool != "stl")
            return;
        const double fraction = event.total > 0 ? event.current / event.total : 0.0;
        Q_EMIT browser->updateProgress(QString::fromStdString(event.name), float(fraction));
    };
    if (m_client) {
        m_client->AddDelegate(m_delegate.get());
        if (m_client->HasSession()) {
            m_remoteCollections = m_client->GetCachedAssetList("stl");
            ReloadKeepingSelection();
        }
    }
    connect(m_form->listwidget_manufacturer, &STLListWidget::downloadClicked, this,
            &TSTLLibraryBaseViewer::RequestAssetDownload);
    STLListWidget *makers = m_form->listwidget_manufacturer;
    connect(this, &TSTLLibraryBaseViewer::updateProgress, this,
            [makers](QString name, float fraction) { makers->SetDownloadProgress(name, fraction); });
}

void TSTLLibraryBaseViewer::OnSelectionStep(int) {}

void TSTLLibraryBaseViewer::SetPartVisible(int, bool) {}

void TSTLLibraryBaseViewer::Update(const STLLibraryV2::ImplantObject *, const STLLibraryV2::AbutmentObject *,
                                   const STLLibraryV2::ImplantAnalogueObject *,
                                   const STLLibraryV2::PrimaryScanAbutmentObject *,
                                   const STLLibraryV2::SecondaryAbutmentObject *,
                                   const STLLibraryV2::SecondaryScanAbutmentObject *, const TSleeveInfo *,
                                   const TModelInfo *)
{
}

void TSTLLibraryBaseViewer::ShowSecondaryComponents(bool on)
{
    for (QFrame *frame : {m_form->frame_scan_abutments, m_form->frame_secondary_scan_abutments, m_form->frame_analog,
                          m_form->frame_analog_models, m_form->frame_secondary_abutment})
        frame->setVisible(on);
    m_form->frame_sleeve->setVisible(!on);
    m_form->frame_spacer->setVisible(false);
}

void TSTLLibraryBaseViewer::ClearSelectionLists()
{
    m_form->listwidget_abutment_size->ClearList();
    m_form->listwidget_implant_model->ClearList();
    m_form->listwidget_implant_sizes->ClearList();
    m_form->listwidget_abutment_model->ClearList();
}

void TSTLLibraryBaseViewer::resizeEvent(QResizeEvent *event)
{
    if (m_form) {
        m_form->frame->setFixedHeight(height() / 2);
        m_form->frame_bottom->setMinimumHeight(ScaleToScreenHeight(50));
    }
    TBaseWizard::resizeEvent(event);
}

QFrame *CreateFrameWithLayout(const QMargins &margins)
{
    auto *frame = new QFrame;
    frame->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(margins);
    return frame;
}
