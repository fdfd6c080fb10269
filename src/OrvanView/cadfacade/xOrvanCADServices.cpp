// The host services of the CAD document, the CAD panel style sheet and the context menus.
#include "OrvanView/cadfacade/xOrvanCAD.h"

#include "OrvanCAD/core/xDocument.h"
#include "OrvanCAD/core/xFrameWidget.h"
#include "OrvanView/TLayoutManager.h"
#include "OrvanView/TMainForm.h"
#include "OrvanView/chrome/T3DToolbarCAD.h"
#include "OrvanView/panels/TBaseWizard.h"
#include "OrvanView/panels/TMainTabWidget.h"
#include "OrvanView/views/TCubeIndicator.h"
#include "OrvanView/volumerender/xVolumeVTK.h"
#include "common/Compositor.h"
#include "common/MessageDialogs.h"
#include "common/ProgressSplash.h"
#include "common/ScreenScaling.h"
#include "common/Settings.h"
#include "common/SettingsLock.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QLineEdit>
#include <QMenu>
#include <QThread>
#include <QVariant>

#include <vtkCamera.h>

namespace {
namespace services_detail {

bool OnGuiThread()
{
    const QCoreApplication *application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}

QString Combined(const QString &group, const QString &key)
{
    return group + QLatin1Char('_') + key;
}

// The document's override of a CAD-type setting, or none.
QVariant DocumentOverride(xDocument *document, const QString &combined)
{
    const QHash<QString, QVariant> &overrides = document->GetDefaultToolSettings();
    const auto it = overrides.constFind(document->GetCADTypeName() + QLatin1Char('_') + combined);
    return it == overrides.constEnd() ? QVariant() : it.value();
}

// Check, seed and read as one step under the settings lock: two threads reading a setting
// for the first time at once seed it once and read the same value.
float SeededFloat(xDocument *document, const QString &group, const QString &key, float defaultValue)
{
    const auto lock = LockSettings();
    const QString section = document->GetCADTypeName(), combined = Combined(group, key);
    if (!HasSetting(section, combined)) {
        const QVariant override = DocumentOverride(document, combined);
        WriteDoubleSetting(section, combined, override.isValid() ? override.toFloat() : defaultValue);
    }
    return float(ReadDoubleSetting(section, combined, defaultValue));
}

int SeededInt(xDocument *document, const QString &group, const QString &key, int defaultValue)
{
    const auto lock = LockSettings();
    const QString section = document->GetCADTypeName(), combined = Combined(group, key);
    if (!HasSetting(section, combined)) {
        const QVariant override = DocumentOverride(document, combined);
        WriteIntSetting(section, combined, override.isValid() ? override.toInt() : defaultValue);
    }
    return ReadIntSetting(section, combined, defaultValue);
}

QString SeededText(xDocument *document, const QString &group, const QString &key, const QString &defaultValue)
{
    const auto lock = LockSettings();
    const QString section = document->GetCADTypeName(), combined = Combined(group, key);
    if (!HasSetting(section, combined)) {
        const QVariant override = DocumentOverride(document, combined);
        WriteStringSetting(section, combined, override.isValid() ? override.toString() : defaultValue);
    }
    return ReadStringSetting(section, combined, defaultValue);
}

// View kinds of the frames that get a view toolbar.
bool IsToolbarKind(int kind)
{
    return kind == 0 || kind == 1 || kind == 2 || kind == 3 || kind == 5 || kind == 7;
}

// View kinds of the frames that get an orientation cube or a slice slider.
bool IsCubeKind(int kind)
{
    return kind == 0 || kind == 1 || kind == 2 || kind == 3 || kind == 7;
}

QString WrappedColor(const QString &key, const char *defaultValue)
{
    return QStringLiteral("rgb(") +
           ReadStringSetting(QStringLiteral("ColorScheme"), key, QString::fromLatin1(defaultValue)) +
           QStringLiteral(")");
}

} // namespace services_detail
} // namespace

using namespace services_detail;

void xOrvanCAD::InstallHostServices()
{
    xDocument *document = m_document.get();
    xDocumentHostServices &services = document->Services();

    services.GetCADSettingDefault = [document](const QString &group, const QString &key, float defaultValue) {
        const QVariant override = DocumentOverride(document, Combined(group, key));
        return override.isValid() ? override.toFloat() : defaultValue;
    };
    services.GetCADFloatSetting = [document](const QString &group, const QString &key, float defaultValue) {
        return SeededFloat(document, group, key, defaultValue);
    };
    services.SetCADFloatSetting = [document](const QString &group, const QString &key, float value) {
        WriteDoubleSetting(document->GetCADTypeName(), Combined(group, key), value);
    };
    services.GetCADIntSetting = [document](const QString &group, const QString &key, int defaultValue) {
        return SeededInt(document, group, key, defaultValue);
    };
    services.SetCADIntSetting = [document](const QString &group, const QString &key, int value) {
        WriteIntSetting(document->GetCADTypeName(), Combined(group, key), value);
    };
    services.GetCADStringSetting = [document](const QString &group, const QString &key, const QString &defaultValue) {
        return SeededText(document, group, key, defaultValue);
    };
    services.SetCADStringSetting = [document](const QString &group, const QString &key, const QString &value) {
        WriteStringSetting(document->GetCADTypeName(), Combined(group, key), value);
    };
    services.GetFloatSetting = [](const QString &group, const QString &key, float defaultValue) {
        return float(ReadDoubleSetting(group, key, defaultValue));
    };
    services.SetFloatSetting = [](const QString &group, const QString &key, float value) {
        WriteDoubleSetting(group, key, value);
    };
    services.GetIntSetting = [](const QString &group, const QString &key, int defaultValue) {
        return ReadIntSetting(group, key, defaultValue);
    };
    services.SetIntSetting = [](const QString &group, const QString &key, int value) {
        WriteIntSetting(group, key, value);
    };
    services.GetStringSetting = [](const QString &group, const QString &key, const QString &defaultValue) {
        return ReadStringSetting(group, key, defaultValue);
    };
    services.SetStringSetting = [](const QString &group, const QString &key, const QString &value) {
        WriteStringSetting(group, key, value);
    };

    services.SetVolumeRenderingLevel = [this](int level) {
        TLayoutManager *layouts = m_mainWindow ? m_mainWindow->layoutManager() : nullptr;
        if (xVolumeVTK *volume = layouts ? layouts->GetVolume() : nullptr)
            volume->SetWindowLevel(5, level);
    };
    services.CreateViewToolbar = [document](QWidget *widget) -> QWidget * {
        auto *frame = qobject_cast<xFrameWidget *>(widget);
        if (!frame || !frame->GetView() || !IsToolbarKind(frame->GetViewKind()))
            return nullptr;
        auto *toolbar = new T3DToolbarCAD(document->GetCADType(), frame->GetViewKind(), frame);
        QObject::connect(frame, &xFrameWidget::NotifyLeaveEvent, toolbar, &T3DToolbarCAD::OnWidgetLeave);
        QObject::connect(frame, &xFrameWidget::NotifyEnterEvent, toolbar, &T3DToolbarCAD::OnWidgetEnter);
        QObject::connect(toolbar, &T3DToolbarCAD::NotifyViewOrientation, frame, &xFrameWidget::OnViewOrientation);
        return toolbar;
    };
    services.CreateViewOrientationCube = [](QWidget *widget) -> QWidget * {
        auto *frame = qobject_cast<xFrameWidget *>(widget);
        if (!frame || !frame->GetView() || !IsCubeKind(frame->GetViewKind()))
            return nullptr;
        auto *cube = new TCubeIndicator(frame);
        QObject::connect(frame, &xFrameWidget::NotifyCameraChange, cube,
                         [cube](void *camera) { cube->OnCameraChange(static_cast<vtkCamera *>(camera)); });
        return cube;
    };
    services.CreateViewSlider = [](QWidget *widget) -> QWidget * {
        auto *frame = qobject_cast<xFrameWidget *>(widget);
        if (!frame || !frame->GetView() || !IsCubeKind(frame->GetViewKind()))
            return nullptr;
        return new xViewSlider(frame);
    };
    services.CreateViewProgressIndicator = [](QWidget *widget) -> QWidget * {
        auto *frame = qobject_cast<xFrameWidget *>(widget);
        if (!frame || !frame->GetView() || frame->GetViewKind() != 0)
            return nullptr;
        return new xSpinningProgressIndicator(frame);
    };

    services.ShowProgressSplash = [this](const QString &text) {
        if (m_mainWindow) {
            delete m_progressOverlay;
            m_progressOverlay = new QWidget(m_mainWindow);
            m_progressOverlay->setStyleSheet(QStringLiteral("background-color: rgba(0, 0, 0, 0%)"));
            m_progressOverlay->setGeometry(0, 0, m_mainWindow->width(), m_mainWindow->height());
            m_progressOverlay->show();
        }
        delete m_progressSplash;
        m_progressSplash = new TProgressSplash(text);
        m_progressSplash->setProgress(0);
        m_progressSplash->show();
    };
    services.SetProgressSplash = [this](int percent) {
        if (m_progressSplash)
            m_progressSplash->setProgress(percent);
    };
    services.HideProgressSplash = [this] {
        delete m_progressOverlay;
        m_progressOverlay = nullptr;
        delete m_progressSplash;
        m_progressSplash = nullptr;
    };
    services.SetBusyCursor = [] {
        if (!OnGuiThread())
            return;
        QApplication::restoreOverrideCursor();
        QApplication::setOverrideCursor(Qt::BusyCursor);
    };
    services.RestoreCursor = [] {
        if (OnGuiThread())
            QApplication::restoreOverrideCursor();
    };
    services.CreateContextMenu = [](QWidget *parent) { return CreateContextMenu(parent); };
    services.RefreshCurrentWizard = [this] {
        TMainTabWidget *tabs = m_mainWindow ? m_mainWindow->sideTabs() : nullptr;
        if (TBaseWizard *wizard = tabs ? tabs->GetCurrentWizard() : nullptr)
            wizard->ObjectsChanged();
    };
    services.GetUseUSToothMap = [] {
        return ReadIntSetting(QStringLiteral("MainSettings"), QStringLiteral("UseUSToothMap"), 0) != 0;
    };
    services.HostActionHandler = [this](int event) {
        if (event == 0 && m_mainWindow)
            m_mainWindow->emitGlobalAction(28);
    };
    services.AskQuestion = [this](const QString &text, const QString &title, bool first, bool second) {
        return ShowQuestionDialog(text, title, first, m_mainWindow.data(), second);
    };
    services.AskText = [](QWidget *parent, const QString &title, const QString &label, int, const QString &text,
                          bool *ok, bool) { return ShowTextInputDialog(parent, title, label, text, ok); };
}

bool xOrvanCAD::UsesUSToothNumbers() const
{
    const xDocumentHostServices &services = m_document->Services();
    return services.GetUseUSToothMap && services.GetUseUSToothMap();
}

const QString &xOrvanCAD::CADPanelStyleSheet()
{
    static const QString sheet = [] {
        const QString text = WrappedColor(QStringLiteral("TextColor"), "205, 229, 255");
        const QString selected = WrappedColor(QStringLiteral("SelectedItem"), "41, 110, 179");
        const QString notSelected = WrappedColor(QStringLiteral("NotSelectedItem"), "18, 33, 52");
        WrappedColor(QStringLiteral("InactiveTabs"), "29, 58, 90"); // read, but used by no rule
        const QString disabled = WrappedColor(QStringLiteral("DisabledColor"), "26, 81, 136");
        const QString app = QCoreApplication::applicationDirPath();
        const auto W = [](int n) { return QString::number(ScaleToScreenWidth(n)); };
        const auto H = [](int n) { return QString::number(ScaleToScreenHeight(n)); };
        QString s;
        s += QStringLiteral("QLabel{ color: #ffffff; background-color: transparent; font-family: \"Roboto Light\"; }"
                            "QLabel[mainFrameTitle=true]{ color: #ffffff; background-color: transparent; }"
                            "QLabel[mainFrameTitle=true]{ font-size: ") + H(24);
        s += QStringLiteral("px; }QListWidget{ background-color:transparent; border: 1px solid #ffffff; color: #ffffff; "
                            "}QListWidget::item{ height: ") + H(20);
        s += QStringLiteral("px; background: transparent; }QListWidget::item:selected{ background-color:") + disabled;
        s += QStringLiteral(" ; color: #ffffff; }QListWidget::item:hover{ background-color: ") + notSelected;
        s += QStringLiteral("; color: #ffffff; }QTreeWidget{ background-color: transparent; border: 1px solid #ffffff; "
                            "color: #ffffff;}QTreeWidget::item{ font-size: ") + H(10);
        s += QStringLiteral("px; height: ") + H(20);
        s += QStringLiteral("px; }QTreeWidget::item:selected{ background-color: ") + disabled;
        s += QStringLiteral("; color: #ffffff; }QTreeWidget::item:hover{ background-color: ") + notSelected;
        s += QStringLiteral("; color: #ffffff; }QTreeView::branch:has-children:!has-siblings:closed, "
                            "QTreeView::branch:closed:has-children:has-siblings{ border-image: none; image: url(") + app;
        s += QStringLiteral("/../Resources/icons/close_icon_three.png); }QTreeView::branch:has-children:!has-siblings:open, "
                            "QTreeView::branch:open:has-children:has-siblings{ border-image: none; image: url(") + app;
        s += QStringLiteral("/../Resources/icons/open_icon_three.png); }QTreeView::indicator:unchecked{ image: url(") + app;
        s += QStringLiteral("/../Resources/icons/unchecked_icon_three.png); }QTreeView::indicator:checked{ image: url(") +
             app;
        s += QStringLiteral("/../Resources/icons/checked_icon_three.png); }QTreeView::indicator:indeterminate{ image: url(") +
             app;
        s += QStringLiteral("/../Resources/icons/indeterminate_icon_three.png); }QCheckBox{ background: transparent; "
                            "border: none; }QCheckBox::indicator{ width: ") + W(9);
        s += QStringLiteral("px; height: ") + H(9);
        s += QStringLiteral("px; border: 1px solid #ffffff; }QCheckBox::indicator:checked{ image: url(") + app;
        s += QStringLiteral("/../Resources/icons/checkbox_icon.png); }QCheckBox::indicator:unchecked{ image: none; "
                            "}QCheckBox::indicator:hover{ border: 1px solid #ffffff; }QRadioButton::indicator { width: ") +
             W(16);
        s += QStringLiteral("px; height: ") + H(16);
        s += QStringLiteral("px; background-image: url(") + app;
        s += QStringLiteral("/../Resources/icons/state0_icon_list.png); }QRadioButton::indicator:checked { "
                            "background-image: url(") + app;
        s += QStringLiteral("/../Resources/icons/state1_icon_list.png); }QMenu { background-color:; color: rgb(255, 255, "
                            "255); margin: 2px; width: ") + W(200);
        s += QStringLiteral("px; }QMenu::item{ background-color: transparent; padding: ") + H(2) + QStringLiteral("px ") +
             W(25) + QStringLiteral("px ") + H(2) + QStringLiteral("px ") + W(28);
        s += QStringLiteral("px; border: 1px solid transparent; width: 100%; }QMenu::item:selected{ background-color: ") +
             selected;
        s += QStringLiteral("; }QMenu::separator{ background-color:") + text;
        s += QStringLiteral(" ; margin-left: 0px; margin-right: 0px; height: 1px; }QScrollBar:vertical{ max-width: ") +
             QString::number(PanelScrollBarWidth());
        s += QStringLiteral("px; }QScrollBar:horizontal{ max-height:  ") + QString::number(PanelScrollBarWidth());
        s += QStringLiteral("px; }QScrollBar::handle{ background-color:") + text;
        s += QStringLiteral(" ; }QScrollBar:left-arrow, QScrollBar::right-arrow, QScrollBar::add-page, "
                            "QScrollBar::sub-page, QScrollBar::add-line { background-color:") + disabled;
        s += QStringLiteral("; }QFrame[frameBorder=true], QWidget[frameBorder=true]{ border: 1px solid #ffffff; "
                            "}QFrame[transparent=true], QWidget[transparent=true]{ background: transparent; "
                            "}QFrame[bottomBorder=true]{ border-bottom: 1px solid #ffffff; padding-bottom: 2px; "
                            "}QFrame[frameTransparent=true]{ background-color: ") + selected;
        s += QStringLiteral("; }xDoubleSlider { background: transparent; }QDoubleSpinBox { background: transparent; }");
        return s;
    }();
    return sheet;
}

QMenu *xOrvanCAD::CreateContextMenu(QWidget *parent)
{
    auto *menu = new QMenu(parent);
    const int width = ScaleToScreenWidth(200);
    const int font = ScaleToScreenHeight(12);
    const int vertical = ScaleToScreenHeight(2);
    const int horizontal = ScaleToScreenHeight(25);
    const int itemWidth = width - 2 * horizontal;
    menu->setStyleSheet(menu->styleSheet() +
                        QStringLiteral("QMenu { padding: 0px; width: %1px; font-size: %2px; }").arg(width).arg(font) +
                        QStringLiteral("QMenu::item { padding: %1px %2px %1px %2px; width: %3px; }")
                            .arg(vertical)
                            .arg(horizontal)
                            .arg(itemWidth));
    menu->setWindowFlags(menu->windowFlags() | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    // Translucency needs a compositor; without one the menu's corners would come out black.
    if (CompositorRuns())
        menu->setAttribute(Qt::WA_TranslucentBackground);
    return menu;
}
