// The main window's own events and small commands: the close question with the
// save-project dialog, resizing and docking, the window and toolbar titles, the bookmark
// pass-through, the plain layout slots, the refresh after an image change, the thin slab
// on mesh objects and the probe sphere.
#include "OrvanView/TMainForm.h"

#include "OrvanView/cadfacade/xOrvanCAD.h"
#include "OrvanView/TItem3DCollection.h"
#include "OrvanView/collections/TItem2DCollection.h"
#include "OrvanView/TLayoutManager.h"
#include "OrvanView/chrome/TUpperToolbar.h"
#include "OrvanView/objects/TItem3D.h"
#include "OrvanView/objects/vtk/TPolyObjectVTK.h"
#include "OrvanView/presenters/TPresenterWindow3D.h"
#include "OrvanView/views/xViewWidget3D.h"
#include "OrvanView/volume/TRawData.h"
#include "OrvanView/volumerender/xVolumeVTK.h"
#include "common/ConfirmDialog.h"
#include "common/Settings.h"

#include <QCloseEvent>
#include <QApplication>
#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <vtkImageData.h>

namespace {
namespace main_window_detail {

constexpr int kAnswerYes = 0x4000;
constexpr int kAnswerNo = 0x10000;
constexpr int kAnswerCancel = 0x400000;

QString SaveDialogText(const char *text)
{
    return QCoreApplication::translate("saveProjectDialog", text);
}

// The save-project question: Yes, No or Cancel (the X button cancels too).
int AskSaveProject(QWidget *parent)
{
    TConfirmDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("saveProjectDialog"));
    dialog.setWindowTitle(SaveDialogText("Dialog"));
    dialog.resize(652, 194);
    dialog.answer = kAnswerNo;
    auto *outer = new QVBoxLayout(&dialog);
    auto *frame = new QFrame(&dialog);
    frame->setObjectName(QStringLiteral("frame"));
    auto *top = new QHBoxLayout(frame);
    auto *title = new QLabel(SaveDialogText("Save Project"), frame);
    title->setObjectName(QStringLiteral("title"));
    auto *closeButton = new QPushButton(SaveDialogText("X"), frame);
    closeButton->setObjectName(QStringLiteral("cancelXButton"));
    top->addWidget(title);
    top->addStretch();
    top->addWidget(closeButton);
    auto *frame2 = new QFrame(&dialog);
    frame2->setObjectName(QStringLiteral("frame_2"));
    auto *middle = new QHBoxLayout(frame2);
    auto *text = new QLabel(SaveDialogText("Do you want to save the changes into Project file?"), frame2);
    text->setObjectName(QStringLiteral("label"));
    middle->addWidget(text);
    auto *frame3 = new QFrame(&dialog);
    frame3->setObjectName(QStringLiteral("frame_3"));
    auto *bottom = new QHBoxLayout(frame3);
    bottom->setSpacing(5);
    bottom->addStretch();
    const std::pair<const char *, int> buttons[] = {
        {"yesButton", kAnswerYes}, {"noButton", kAnswerNo}, {"cancelButton", kAnswerCancel}};
    const char *captions[] = {"Yes", "No", "Cancel"};
    for (int i = 0; i < 3; ++i) {
        auto *button = new QPushButton(SaveDialogText(captions[i]), frame3);
        button->setObjectName(QLatin1String(buttons[i].first));
        const int code = buttons[i].second;
        QObject::connect(button, &QPushButton::clicked, &dialog, [&dialog, code] {
            dialog.answer = code;
            dialog.accept();
        });
        bottom->addWidget(button);
    }
    QObject::connect(closeButton, &QPushButton::clicked, &dialog, [&dialog] {
        dialog.answer = kAnswerCancel;
        dialog.reject();
    });
    outer->addWidget(frame);
    outer->addWidget(frame2);
    outer->addWidget(frame3);
    ExecStyledDialog(&dialog, 650, 175);
    return dialog.answer;
}

} // namespace main_window_detail
} // namespace

using namespace main_window_detail;

bool TMainForm::HasUnsavedChanges() const
{
    if (m_items3D && m_items3D->IsModified())
        return true;
    if (m_items2D && m_items2D->IsModified())
        return true;
    if (m_rawData && m_rawData->stateWord != 0)
        return true;
    return xOrvanCAD::Instance()->IsCADActive() && xOrvanCAD::Instance()->GetCADType() == 3;
}

void TMainForm::closeEvent(QCloseEvent *event)
{
    if (!HasUnsavedChanges() || (ModuleFlags() & (16 | 128))) {
        QMainWindow::closeEvent(event);
        return;
    }
    // Only Yes with a save that wrote the project, or No, lets the window go: a save the
    // user cancelled or that failed keeps the planning on screen (and asks again next time).
    const int answer = AskSaveProject(this);
    if (answer == kAnswerNo || (answer == kAnswerYes && SaveProjectFile(QString()) == 1)) {
        QMainWindow::closeEvent(event);
        return;
    }
    event->ignore();
}

void TMainForm::SetWindowTitle(const QString &name)
{
    setWindowTitle(
        ReadStringSetting(QStringLiteral("CompanyInfo"), QStringLiteral("Title"), QStringLiteral("Praxolite 3D View")) +
        QStringLiteral("  -  \"") + name + QLatin1Char('"'));
}

void TMainForm::SetToolbarTitle(const QString &text)
{
    SetHeaderCaption(text);
}

int TMainForm::AddBookmark(const QString &name, xViewWidgetBase *view)
{
    return m_layoutManager ? m_layoutManager->AddBookmark(name, view) : 0;
}

void TMainForm::DeleteBookmark(const QString &name)
{
    if (m_layoutManager)
        m_layoutManager->RemoveBookmark(name);
}

void TMainForm::ShowBookmark(const QString &name)
{
    if (m_layoutManager && m_layoutManager->ApplyBookmark(name))
        m_layoutManager->UpdateVisiblePresenters();
}

void TMainForm::set3DLayout()
{
    m_layoutManager->SetLayoutType(1, 1, true);
}

void TMainForm::setMPRLayout()
{
    m_layoutManager->SetLayoutType(2, 1, true);
}

void TMainForm::setTMJLayout()
{
    m_layoutManager->SetLayoutType(9, 1, true);
}

void TMainForm::setCephalometryLayout()
{
    m_layoutManager->SetLayoutType(10, 1, true);
}

void TMainForm::setAdvancedToolsWizard()
{
    m_layoutManager->SetLayoutType(11, 1, true);
}

void TMainForm::RenderPixelsToImage(QImage *image, const unsigned char *rgb, int width, int height)
{
    if (!image || !rgb || width <= 0 || height <= 0)
        return;
    *image = QImage(width, height, QImage::Format_RGB32);
    for (int i = 0; i < height; ++i) {
        const unsigned char *row = rgb + std::size_t(height - 1 - i) * std::size_t(width) * 3;
        auto *line = reinterpret_cast<QRgb *>(image->scanLine(i));
        for (int j = 0; j < width; ++j)
            line[j] = 0xFF000000u | (QRgb(row[3 * j]) << 16) | (QRgb(row[3 * j + 1]) << 8) | QRgb(row[3 * j + 2]);
    }
}

void TMainForm::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // The desktop lays itself out when the view area changes size (the layout manager
    // watches it); the hint panel keeps its place in its window.
    if (m_upperToolbar)
        if (THintWidget *hint = m_upperToolbar->hintWidget(); hint && hint->parentWidget())
            hint->Place();
}

void TMainForm::onDock(Qt::DockWidgetArea)
{
    offDock();
}

void TMainForm::offDock()
{
    QResizeEvent event(m_ui.centralWidget->size(), QSize());
    QApplication::sendEvent(this, &event);
}

void TMainForm::RebuildVolumeRendering()
{
    m_rawData->dataChanged = 1;
    m_rawData->stateWord = 1;
    if (vtkImageData *image = m_rawData->GetImage())
        image->Modified();
    xVolumeVTK *volume = m_layoutManager ? m_layoutManager->GetVolume() : nullptr;
    if (!volume)
        return;
    volume->RecreateVolumeMapper(1);
    auto *view = qobject_cast<xViewWidget3D *>(m_layoutManager->GetViewWidget(3));
    const int scout = view ? view->GetScoutMode() : 0;
    if (scout)
        view->SetScoutMode(0);
    volume->RenderInteractive();
    volume->RenderHighQuality();
    if (scout)
        view->SetScoutMode(scout);
}

void TMainForm::ApplyThinSlabToMeshes()
{
    xVolumeVTK *volume = m_layoutManager ? m_layoutManager->GetVolume() : nullptr;
    if (!m_items3D)
        return;
    const bool on = volume && volume->IsThinSlabOn();
    double normal[3] = {0, 0, 1}, farOrigin[3] = {0, 0, 0}, nearOrigin[3] = {0, 0, 0};
    if (on)
        volume->GetThinSlabPlanes(normal, farOrigin, nearOrigin);
    for (int i = 0; i < m_items3D->GetCount(); ++i) {
        auto *item = dynamic_cast<TItem3D *>(m_items3D->GetItem(i));
        TPolyObjectVTK *mesh = item ? item->GetRepresentation() : nullptr;
        if (!mesh || item->GetObjectSubType() != kMeshObject)
            continue;
        // Switching off reaches hidden meshes too, so none is shown clipped later.
        if (!on)
            mesh->SetSlabClipping(false, normal, farOrigin, nearOrigin);
        else if (!item->IsDeleted() && item->IsVisible())
            mesh->SetSlabClipping(true, normal, farOrigin, nearOrigin);
    }
}

void TMainForm::CreateProbeSphere()
{
    if (m_items3D)
        m_items3D->AddObject(kProbeSphereObject, 0);
}

void TMainForm::ShowProbeTool(bool showTool)
{
    TObject3D *probe = m_items3D ? m_items3D->FindByType(kProbeSphereObject) : nullptr;
    if (probe) {
        probe->SetEnabled(showTool ? 1 : 0);
        if (TPresenterWindow *axial = m_layoutManager->GetPresenterWindow(0, true))
            if (!probe->GetOwners().contains(axial))
                probe->AddOwner(axial);
    }
    m_layoutManager->UpdateVisiblePresenters();
}
