#include "OrvanView/objects/TObject3D.h"

#include "OrvanView/objects/TItemLabel.h"

#include "OrvanView/TLayoutManager.h"
#include "OrvanView/TMainForm.h"
#include "OrvanView/ViewerEntryPoints.h"
#include "OrvanView/ViewerNameTables.h"
#include "OrvanView/presenters/TPresenterWindow.h"
#include "common/CXml.h"
#include "common/ModalDialogRunner.h"
#include "common/ScreenScaling.h"

#include <QAction>
#include <QColorDialog>
#include <QCoreApplication>
#include <QMenu>

#include <cmath>

namespace {
namespace object3d_detail {

QString Key(const QString &prefix, const char *key)
{
    return prefix + QLatin1String(key);
}

QString ReadText(CXml &document, const QString &key)
{
    QString text;
    document.GetLocal8BitString(key.toLatin1().constData(), text);
    return text;
}

void WriteText(CXml &document, const QString &key, const QString &text)
{
    document.SetString(key, text.toLocal8Bit().constData());
}

QString Translate(const char *text)
{
    return QCoreApplication::translate("TObject3D", text);
}

// Entry texts of the hide entry by type (one pair per type), "Object" for the others.
const char *HiddenNoun(int type)
{
    switch (type) {
    case kNerveObject: return "Nerve";
    case kImplantObject: return "Implant";
    case kToothMarkerObject: return "Tooth Marker";
    case kPinObject: return "Pin";
    case kWaxupToothObject: return "Tooth";
    default: return "Object";
    }
}

const char *DeleteText(int type, int subtype)
{
    switch (type) {
    case kAnnotationObject: return "Delete Annotation";
    case kDistanceObject: return "Delete Distance";
    case kAngleObject: return "Delete Angle";
    case kPolygonObject: return "Delete ROI";
    case kNerveObject: return "Delete Nerve";
    case kImplantObject: return "Delete Implant";
    case kCPRCurveObject: return "Delete Curve";
    case kToothMarkerObject: return "Delete Tooth Marker";
    case kPinObject: return "Delete Pin";
    case kWaxupToothObject: return "Delete Tooth";
    default: return subtype == kMeshObject ? "Delete Object" : nullptr;
    }
}

} // namespace object3d_detail
} // namespace

using namespace object3d_detail;

QColor ColorFromRgbInt(int value)
{
    return QColor((value >> 16) & 0xff, (value >> 8) & 0xff, value & 0xff, 255);
}

QString ReplaceFileNameChars(QString text)
{
    static const QString forbidden = QStringLiteral("<>:\"|?!*\\/");
    for (QChar &c : text)
        if (forbidden.contains(c))
            c = QLatin1Char('_');
    return text;
}

TObject3D::TObject3D() : m_contextMenu(std::make_unique<QMenu>())
{
    connect(m_contextMenu.get(), &QMenu::triggered, this, &TObject3D::popupTriggered);
    TObject3D::Init();
}

// The undo steps of the object go with it (TUndoObject's destructor).
TObject3D::~TObject3D() = default;

void TObject3D::Init()
{
    m_name = QStringLiteral("Object3D");
    m_color = m_ownColor = QColor(Qt::magenta);
    m_font = QFont();
    m_layoutType = m_desktopView = 0;
    m_objectType = m_objectSubType = 0;
    m_interactionState = 0;
    m_enabled = 1;
    m_selected = 0;
    m_contextAction = 0;
    m_stayOnTop = 1;
    m_visible = 1;
    m_moving = m_inCreation = 0;
    m_infoVisible = 1;
    m_modified = m_restored = 0;
    m_maxPoints = 0;
    m_points.clear();
}

void TObject3D::SetMaxPoints(int count)
{
    m_maxPoints = std::max(0, count);
    if (int(m_points.size()) > m_maxPoints)
        m_points.resize(std::size_t(m_maxPoints));
    m_points.reserve(std::size_t(m_maxPoints));
}

bool TObject3D::AddPoint(const Point &point)
{
    if (int(m_points.size()) >= m_maxPoints)
        return false;
    m_points.push_back(point);
    return true;
}

void TObject3D::SetShapePoint(int index, const Point &point)
{
    if (index >= 0 && index < int(m_points.size()))
        m_points[std::size_t(index)] = point;
}

void TObject3D::RemoveShapePoint(int index)
{
    if (index >= 0 && index < int(m_points.size()))
        m_points.erase(m_points.begin() + index);
}

void TObject3D::AddOwner(TPresenterWindow *presenter)
{
    if (presenter && !m_owners.contains(presenter))
        m_owners.append(presenter);
}

void TObject3D::RefreshAllViews()
{
    if (TMainForm *form = ViewerMainForm())
        if (TLayoutManager *layout = form->layoutManager())
            layout->UpdateVisiblePresenters();
}

int TObject3D::RefreshOwners(int)
{
    for (TPresenterWindow *owner : m_owners)
        if (owner->isVisible())
            owner->RefreshViews();
    return m_owners.size();
}

void TObject3D::SetName(const QString &name)
{
    m_name = ReplaceFileNameChars(name);
}

void TObject3D::SetDisplayText(const QString &text)
{
    m_displayText = ReplaceFileNameChars(text);
}

QString TObject3D::GetDisplayName() const
{
    const QString name = QCoreApplication::translate("TObject3D", m_name.toUtf8().constData());
    if (m_displayText.isEmpty())
        return name;
    return m_displayText + QStringLiteral(" (") + name + QLatin1Char(')');
}

bool TObject3D::IsNearPoint(const double a[2], const double b[2]) const
{
    return std::fabs(a[0] - b[0]) < 8.0 && std::fabs(a[1] - b[1]) < 8.0;
}

void TObject3D::StartCreation()
{
    m_interactionState = 22;
    m_inCreation = 1;
}

void TObject3D::FinishCreation()
{
    m_interactionState = 0;
    m_inCreation = 0;
}

void TObject3D::Delete()
{
    m_deleted = 1;
    m_contextAction = 1;
    SetVisible(0);
}

// ---------------------------------------------------------------- colours

void TObject3D::SetColorFields(const QColor &current, const QColor &own)
{
    m_color = current;
    m_ownColor = own;
}

void TObject3D::SetColor(const QColor &color)
{
    m_color = color;
    if (TItemLabel *label = GetLabelRecord())
        label->GetStyle()->secondColor = color;
}

void TObject3D::SetColorAll(const QColor &color)
{
    m_color = m_ownColor = color;
    if (TItemLabel *label = GetLabelRecord())
        label->GetStyle()->secondColor = color;
}

void TObject3D::OnDialogColorChanged(const QColor &color)
{
    SetColor(color);
    RefreshAllViews();
}

void TObject3D::ChooseColor()
{
    const QColor before = GetColor();
    QColorDialog dialog(before);
    connect(&dialog, &QColorDialog::currentColorChanged, this, &TObject3D::OnDialogColorChanged);
    if (RunModalDialog(dialog) == QDialog::Accepted)
        SetColor(dialog.selectedColor());
    else
        SetColor(before);
    RefreshAllViews();
}

void TObject3D::WriteColor(CXml &document, const QString &prefix, const QColor &color) const
{
    document.SetInt(Key(prefix, "CLRED"), color.red());
    document.SetInt(Key(prefix, "CLGREEN"), color.green());
    document.SetInt(Key(prefix, "CLBLUE"), color.blue());
    document.SetInt(Key(prefix, "CLALPHA"), color.alpha());
}

QColor TObject3D::ReadColor(CXml &document, const QString &prefix) const
{
    int c[4] = {0, 0, 0, 0};
    const char *keys[4] = {"CLRED", "CLGREEN", "CLBLUE", "CLALPHA"};
    for (int i = 0; i < 4; ++i) {
        document.GetInt(Key(prefix, keys[i]), c[i]);
        c[i] = std::clamp(c[i], 0, 255);
    }
    return QColor(c[0], c[1], c[2], c[3]);
}

// ---------------------------------------------------------------- key-path form

// The keys both the full and the lite form write, in their order.
void TObject3D::WriteCommonKeys(CXml &document, const QString &prefix)
{
    document.SetInt(Key(prefix, "SHAPE_POINTS"), ShapePointCount());
    document.SetInt(Key(prefix, "OBJECT_TYPE"), m_objectType);
    document.SetInt(Key(prefix, "OBJECT_SUB_TYPE"), m_objectSubType);
    WriteText(document, Key(prefix, "OBJECT_NAME"), m_name);
    WriteText(document, Key(prefix, "OBJECT_DISPLAY_TEXT"), m_displayText);
    document.SetInt(Key(prefix, "VISIBLE"), m_visible);
    document.SetInt(Key(prefix, "ENABLED"), m_enabled);
}

void TObject3D::ReadCommonKeys(CXml &document, const QString &prefix)
{
    m_restored = 1;
    SetName(ReadText(document, Key(prefix, "OBJECT_NAME")));
    SetDisplayText(ReadText(document, Key(prefix, "OBJECT_DISPLAY_TEXT")));
    int value = m_objectType;
    document.GetInt(Key(prefix, "OBJECT_TYPE"), value);
    SetObjectType(value);
    value = m_objectSubType;
    document.GetInt(Key(prefix, "OBJECT_SUB_TYPE"), value);
    SetObjectSubType(value);
    document.GetInt(Key(prefix, "VISIBLE"), m_visible);
    document.GetInt(Key(prefix, "ENABLED"), m_enabled);
}

void TObject3D::SaveToXml(CXml &document, const QString &prefix)
{
    WriteCommonKeys(document, prefix);
    document.SetInt(Key(prefix, "DELETED"), m_deleted);
    document.SetInt(Key(prefix, "OWNER_COUNT"), m_owners.size());
    for (int i = 0; i < m_owners.size(); ++i)
        document.SetString(prefix + QStringLiteral("OWNER_%1::").arg(i), GetViewName(m_owners[i]->GetViewType()));
    WriteColor(document, prefix, m_ownColor);
}

void TObject3D::SaveHeaderToXml(CXml &document, const QString &prefix)
{
    WriteText(document, Key(prefix, "OBJECT_NAME"), m_name);
    WriteText(document, Key(prefix, "OBJECT_DISPLAY_TEXT"), m_displayText);
    document.SetInt(Key(prefix, "OBJECT_TYPE"), m_objectType);
    document.SetInt(Key(prefix, "OBJECT_SUB_TYPE"), m_objectSubType);
}

void TObject3D::LoadFromXml(CXml &document, const QString &prefix)
{
    ReadCommonKeys(document, prefix);
    document.GetInt(Key(prefix, "DELETED"), m_deleted);
    int owners = 0;
    if (document.TagExists(Key(prefix, "OWNER_COUNT")))
        document.GetInt(Key(prefix, "OWNER_COUNT"), owners);
    TMainForm *form = ViewerMainForm();
    TLayoutManager *layout = form ? form->layoutManager() : nullptr;
    // A count beyond the entries present reads only the entries there are.
    for (int i = 0; i < owners; ++i) {
        const QString key = prefix + QStringLiteral("OWNER_%1::").arg(i);
        if (!document.TagExists(key))
            break;
        const int viewType = GetViewTypeFromName(ReadText(document, key));
        if (layout)
            AddOwner(layout->GetPresenterWindow(viewType, 1));
    }
    const QColor color = ReadColor(document, prefix);
    SetColorFields(color, color);
}

void TObject3D::SaveToXmlLite(CXml &document, const QString &prefix)
{
    WriteCommonKeys(document, prefix);
    WriteColor(document, prefix, m_color);
}

void TObject3D::LoadFromXmlLite(CXml &document, const QString &prefix)
{
    ReadCommonKeys(document, prefix);
    m_color = ReadColor(document, prefix);
    m_contextAction = 0;
}

int TObject3D::SaveToFile(const QString &path)
{
    if (path.isEmpty())
        return 0;
    CXml document;
    SaveToXml(document, QString());
    return document.SaveToFile(path) == 1 ? 1 : 0;
}

bool TObject3D::LoadFromFile(const QString &path)
{
    CXml document;
    if (document.LoadFromFile(path) != 0)
        return false;
    LoadFromXml(document, QString());
    return true;
}

// ---------------------------------------------------------------- context menu

void TObject3D::BuildContextMenu(xViewWidgetBase *, QMenu &menu)
{
    menu.setWindowFlags(menu.windowFlags() | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    menu.setAttribute(Qt::WA_TranslucentBackground);
    const int width = ScaleToScreenWidth(180), right = ScaleToScreenWidth(-25);
    const int font = ScaleToScreenHeight(12), left = ScaleToScreenHeight(25);
    menu.setStyleSheet(menu.styleSheet() +
                       QStringLiteral("QMenu { width: %1px; font-size: %2px; } QMenu::item { padding-left: %3px; "
                                      "padding-right: %4px; width: %1px;}")
                           .arg(width)
                           .arg(font)
                           .arg(left)
                           .arg(right));
    const qlonglong self = qlonglong(reinterpret_cast<quintptr>(this));
    auto add = [&](const QString &text, const char *key) {
        QAction *action = menu.addAction(text);
        action->setData(QString::fromLatin1(key));
        action->setProperty("objectpointer", self);
        return action;
    };
    const int type = m_objectType;
    if (type < kAnnotationObject || (type > kPolygonObject && type != kCPRCurveObject)) {
        const QString verb = m_visible ? QStringLiteral("Hide ") : QStringLiteral("Show ");
        add(Translate((verb + QLatin1String(HiddenNoun(type))).toLatin1().constData()), "hideobject");
        menu.addSeparator();
    }
    if (const char *text = DeleteText(type, m_objectSubType))
        add(Translate(text), "deleteobject");
    const int layout = m_layoutType;
    if (type == kNerveObject && layout != 16)
        add(Translate("Edit Nerve"), "editnerve");
    if ((type == kCPRCurveObject && layout == 15) || type == kCurveObject || (type == kNerveObject && layout == 16))
        add(Translate("Delete Point"), "deletepoint");
}

int TObject3D::ShowContextMenu(Qt::MouseButton button, const QPoint &globalPosition, xViewWidgetBase *view)
{
    m_contextAction = 0;
    if (button != Qt::RightButton)
        return 0;
    m_contextMenu->clear();
    BuildContextMenu(view, *m_contextMenu);
    m_contextMenu->exec(globalPosition);
    return m_contextAction;
}

void TObject3D::popupTriggered(QAction *action)
{
    if (!action || action->property("objectpointer").toLongLong() == 0)
        return;
    const QString key = action->data().toString();
    if (key == QLatin1String("deleteobject")) {
        m_contextAction = 1;
    } else if (key == QLatin1String("deletepoint")) {
        m_contextAction = 2;
    } else if (key == QLatin1String("hideobject")) {
        TMainForm *form = ViewerMainForm();
        const int index = form ? form->StartUndoOperation(this, Translate("Hide Object"), false) : -1;
        SetVisible(m_visible ? 0 : 1);
        if (form) {
            form->SelectObject(nullptr);
            RefreshAllViews();
            form->EndUndoOperation(index, false);
        }
    }
}
