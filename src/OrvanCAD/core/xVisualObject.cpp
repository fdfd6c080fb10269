#include "OrvanCAD/core/xVisualObject.h"

#include "OrvanCAD/core/xDocumentState.h"
#include "OrvanCAD/core/xProjectContext.h"

#include <QDir>
#include <QImage>
#include <QObject>

#include <vtkActor.h>
#include <vtkMassProperties.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkSMPTools.h>
#include <vtkTransform.h>
#include <vtkTransformPolyDataFilter.h>
#include <vtkTriangleFilter.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

struct xVisualObject::Thumbnail {
    QImage image;
    int width = 0, height = 0;
};

namespace {
namespace visual_object_detail {

const char *const kFlagTags[] = {"Visible", "Pickable", "Locked",         "ComputeContacts", "RenderOverlay",
                                 "Maxilla", "Pontic",   "ServerTracking", "Auxiliary",       "ParseUSToothName"};

void WriteByte(QDomDocument &document, QDomElement &parent, const QString &tag, bool value)
{
    QDomElement element = document.createElement(tag);
    parent.appendChild(element);
    element.setAttribute(QStringLiteral("Size"), 1);
    const char byte = value ? 1 : 0;
    element.appendChild(document.createTextNode(QString::fromLatin1(QByteArray(&byte, 1).toBase64())));
}

// Copies decoded bytes into a field, at most its size; false when nothing decodes.
bool ReadField(const QDomElement &element, void *field, std::size_t size)
{
    const QByteArray bytes = xSerialize::DecodeRaw(element);
    if (bytes.isEmpty())
        return false;
    std::memcpy(field, bytes.constData(), std::min<std::size_t>(size, static_cast<std::size_t>(bytes.size())));
    return true;
}

void WriteListBlock(QDomDocument &document, QDomElement &parent, const QString &tag, const std::vector<int> &values,
                    xSaveProject *context)
{
    if (values.empty())
        return;
    const int64_t offset = context ? context->WriteIntArray(values.data(), values.size()) : -1;
    xSerialize::WriteInt64(document, parent, tag, offset)
        .setAttribute(QStringLiteral("Count"), static_cast<int>(values.size()));
}

// Reads a list block; its "Count" must be backed by the block's bytes. Without a load
// context (a record read from XML alone) the block is skipped.
template <class T> bool ReadListBlock(const QDomElement &element, xLoadProject *context, std::vector<T> &values)
{
    if (!context)
        return true;
    const QString file = QDir::toNativeSeparators(context->DataPath());
    int64_t offset = 0;
    if (!xSerialize::ReadBlockOffset(element, context, offset))
        return context->Fail(
            QObject::tr("%1: the block offset of \"%2\" lies outside the data").arg(file, element.tagName()));
    bool counted = false;
    const long long count = element.attribute(QStringLiteral("Count")).toLongLong(&counted);
    const char *bytes = nullptr;
    qint64 size = 0;
    if (!counted || count < 0 || !context->LocateBlob(offset, &bytes, &size) ||
        count > size / static_cast<qint64>(sizeof(T)))
        return context->Fail(QObject::tr("%1: the list \"%2\" at offset %3 is not as long as its count")
                                 .arg(file, element.tagName())
                                 .arg(offset));
    values.resize(static_cast<std::size_t>(count));
    if (count > 0)
        std::memcpy(values.data(), bytes, values.size() * sizeof(T));
    return true;
}

// Min/max of the mesh points mapped through matrix, read-only and parallel.
void TransformedBounds(vtkPolyData *mesh, vtkMatrix4x4 *matrix, double bounds[6])
{
    vtkPoints *points = mesh ? mesh->GetPoints() : nullptr;
    const vtkIdType count = points ? points->GetNumberOfPoints() : 0;
    if (count == 0) {
        vtkMath::UninitializeBounds(bounds);
        return;
    }
    double m[12];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            m[r * 4 + c] = matrix->GetElement(r, c);
    struct Local {
        double b[6];
    };
    vtkSMPThreadLocal<Local> locals(Local{{std::numeric_limits<double>::max(), std::numeric_limits<double>::lowest(),
                                           std::numeric_limits<double>::max(), std::numeric_limits<double>::lowest(),
                                           std::numeric_limits<double>::max(), std::numeric_limits<double>::lowest()}});
    vtkSMPTools::For(0, count, [&](vtkIdType begin, vtkIdType end) {
        double *b = locals.Local().b;
        double p[3];
        for (vtkIdType i = begin; i < end; ++i) {
            points->GetPoint(i, p);
            for (int r = 0; r < 3; ++r) {
                const double v = m[r * 4] * p[0] + m[r * 4 + 1] * p[1] + m[r * 4 + 2] * p[2] + m[r * 4 + 3];
                b[2 * r] = std::min(b[2 * r], v);
                b[2 * r + 1] = std::max(b[2 * r + 1], v);
            }
        }
    });
    for (int k = 0; k < 3; ++k) {
        bounds[2 * k] = std::numeric_limits<double>::max();
        bounds[2 * k + 1] = std::numeric_limits<double>::lowest();
    }
    for (const Local &local : locals)
        for (int k = 0; k < 3; ++k) {
            bounds[2 * k] = std::min(bounds[2 * k], local.b[2 * k]);
            bounds[2 * k + 1] = std::max(bounds[2 * k + 1], local.b[2 * k + 1]);
        }
}

} // namespace visual_object_detail
} // namespace

xVisualObject::xVisualObject()
{
    m_color = RandomHueColor();
    CreatePipeline();
}

xVisualObject::xVisualObject(const QString &name, int type, int id, bool noOwnMesh, int renderValue)
    : m_type(type), m_renderValue(renderValue), m_id(id), m_name(name), m_color(GetObjectTypeColor(type, 1.0f)),
      m_noOwnMesh(noOwnMesh)
{
    CreatePipeline();
    ApplyProperties();
}

xVisualObject::xVisualObject(const xVisualObject &source, int id, bool noOwnMesh)
    : m_id(id), m_color(RandomHueColor()), m_noOwnMesh(noOwnMesh)
{
    CopyStateFrom(source);
    CreatePipeline();
    m_transform->SetMatrix(source.m_transform->GetMatrix());
    m_inverse->SetMatrix(source.m_inverse->GetMatrix());
    if (source.m_exportTransform) {
        m_exportTransform = vtkSmartPointer<vtkTransform>::New();
        m_exportTransform->SetMatrix(source.m_exportTransform->GetMatrix());
    }
    std::copy(source.m_undercutDirection, source.m_undercutDirection + 3, m_undercutDirection);
    m_hasUndercutOrigin = source.m_hasUndercutOrigin;
    std::copy(source.m_undercutOrigin, source.m_undercutOrigin + 3, m_undercutOrigin);
    ApplyProperties();
}

vtkTransform *xVisualObject::GetTransform() const
{
    return m_transform;
}
vtkTransform *xVisualObject::GetInverseTransform() const
{
    return m_inverse;
}
vtkTransform *xVisualObject::GetExportTransform() const
{
    return m_exportTransform;
}
vtkTransform *xVisualObject::GetSavedTransform() const
{
    return m_savedTransform;
}
vtkPolyData *xVisualObject::GetMesh() const
{
    return m_mesh;
}
vtkActor *xVisualObject::GetActor() const
{
    return m_actor;
}
vtkPolyDataMapper *xVisualObject::GetMapper() const
{
    return m_mapper;
}
bool xVisualObject::OwnsActor(vtkActor *actor) const
{
    return actor && actor == m_actor.Get();
}

xVisualObject::~xVisualObject()
{
    NotifyCallbacks<xVisualObject *>(this);
    if (xUndoManager *undo = xUndoManager::Get())
        undo->RemoveObject(this);
}

void xVisualObject::CopyStateFrom(const xVisualObject &other)
{
    for (const QByteArray &name : other.GetPropertyNames())
        SetProperty(QString::fromUtf8(name), other.GetProperty(QString::fromUtf8(name)));
    m_type = other.m_type;
    m_renderValue = other.m_renderValue;
    m_color = other.m_color;
    m_opacity = other.m_opacity;
    m_name = other.m_name;
    m_displayText = other.m_displayText;
    m_visible = other.m_visible;
    m_pickable = other.m_pickable;
    m_pontic = other.m_pontic;
    m_locked = other.m_locked;
    m_maxilla = other.m_maxilla;
    m_auxiliary = other.m_auxiliary;
    m_parseUSToothName = other.m_parseUSToothName;
    m_retention = other.m_retention;
    m_serverTracking = other.m_serverTracking;
    m_representation = other.m_representation;
    m_viewMode = other.m_viewMode;
    m_meshHash = other.m_meshHash;
    m_cadMeshHash = other.m_cadMeshHash;
    m_parentIds = other.m_parentIds;
    m_parentToothIds = other.m_parentToothIds;
    m_parentToothOrderNumbers = other.m_parentToothOrderNumbers;
}

void xVisualObject::CreatePipeline()
{
    if (!m_noOwnMesh)
        m_mesh = vtkSmartPointer<vtkPolyData>::New();
    m_mapper = vtkSmartPointer<vtkPolyDataMapper>::New();
    m_actor = vtkSmartPointer<vtkActor>::New();
    m_backProperty = vtkSmartPointer<vtkProperty>::New();
    m_frontProperty = vtkSmartPointer<vtkProperty>::New();
    m_transform = vtkSmartPointer<vtkTransform>::New();
    m_inverse = vtkSmartPointer<vtkTransform>::New();
    m_hasUndercutOrigin = false;
    m_undercutDirection[0] = 0;
    m_undercutDirection[1] = 0;
    m_undercutDirection[2] = 1;
    m_notifications = true;
}

void xVisualObject::ApplyProperties()
{
    if (m_mesh) {
        m_mapper->SetInputData(m_mesh);
        m_mapper->Update();
    }
    m_actor->SetMapper(m_mapper);
    if (m_frontProperty)
        m_actor->SetProperty(m_frontProperty);
    if (m_frontProperty && m_backProperty) {
        m_backProperty->DeepCopy(m_frontProperty);
        m_actor->SetBackfaceProperty(m_backProperty);
    }
    m_actor->SetPickable(m_pickable);
    m_actor->SetVisibility(m_visible);
    m_actor->SetUserTransform(m_transform);
    for (vtkProperty *property : {m_frontProperty.Get(), m_backProperty.Get()}) {
        if (!property)
            continue;
        property->SetOpacity(m_opacity);
        property->SetColor(m_color[0], m_color[1], m_color[2]);
        property->SetInterpolationToFlat();
        property->ShadingOff();
    }
    ApplyRepresentation();
}

void xVisualObject::ApplyRepresentation()
{
    for (vtkProperty *property : {m_actor->GetProperty(), m_actor->GetBackfaceProperty()}) {
        if (!property)
            continue;
        switch (m_representation) {
        case 0:
            property->SetRepresentationToSurface();
            property->SetInterpolationToGouraud();
            property->EdgeVisibilityOff();
            break;
        case 1:
            property->SetRepresentationToSurface();
            property->SetInterpolationToFlat();
            property->EdgeVisibilityOff();
            break;
        case 2:
            property->SetRepresentationToSurface();
            property->SetInterpolationToGouraud();
            property->EdgeVisibilityOn();
            break;
        default:
            break;
        }
    }
}

void xVisualObject::RenderIfAsked(bool rerender)
{
    if (rerender)
        if (xDocumentState *state = xDocumentState::Get())
            state->RenderViews(nullptr);
}

QString xVisualObject::GetDisplayName() const
{
    const QString translated = QObject::tr(m_name.toUtf8().constData());
    if (m_displayText.isEmpty())
        return translated;
    return m_displayText + QStringLiteral(" (") + translated + QLatin1Char(')');
}

bool xVisualObject::CanBeRenamed() const
{
    static const int fixedNames[] = {16, 22, 46, 51, 52, 53, 64, 66, 70, 71, 72, 73, 78, 79, 96, 97, 98};
    return std::find(std::begin(fixedNames), std::end(fixedNames), m_type) == std::end(fixedNames);
}

void xVisualObject::SetVisible(bool visible, bool rerender, void *)
{
    m_visible = visible;
    m_actor->SetVisibility(visible);
    RenderIfAsked(rerender);
}

void xVisualObject::SetPickable(bool pickable, bool rerender)
{
    m_pickable = pickable;
    m_actor->SetPickable(pickable);
    RenderIfAsked(rerender);
}

void xVisualObject::SetColor(const Color &color, bool rerender)
{
    m_color = color;
    for (vtkProperty *property : {m_actor->GetProperty(), m_actor->GetBackfaceProperty()})
        if (property)
            property->SetColor(color[0], color[1], color[2]);
    RenderIfAsked(rerender);
}

void xVisualObject::ApplyDefaultColor(bool rerender)
{
    SetColor(GetObjectTypeColor(m_type, 1.0f), rerender);
}

void xVisualObject::SetOpacity(double opacity, bool rerender, void *)
{
    m_opacity = opacity;
    m_actor->GetProperty()->SetOpacity(opacity);
    if (vtkProperty *back = m_actor->GetBackfaceProperty()) {
        back->SetOpacity(opacity);
        back->SetSpecular(opacity == 1.0 ? 0.0 : 0.25);
    }
    RenderIfAsked(rerender);
}

void xVisualObject::SetLocked(bool locked, bool rerender)
{
    m_locked = locked;
    RenderIfAsked(rerender);
}

void xVisualObject::SetComputeContacts(bool on, bool rerender)
{
    m_computeContacts = on;
    RenderIfAsked(rerender);
}

void xVisualObject::SetRepresentation(int representation, bool rerender)
{
    m_representation = representation;
    ApplyRepresentation();
    RenderIfAsked(rerender);
}

std::size_t xVisualObject::GetDataSize() const
{
    return m_mesh ? static_cast<std::size_t>(m_mesh->GetActualMemorySize()) * 1024 : 0;
}

void xVisualObject::SetTransformMatrix(vtkMatrix4x4 *matrix)
{
    if (!matrix)
        return;
    m_transform->SetMatrix(matrix);
    auto inverse = vtkSmartPointer<vtkMatrix4x4>::New();
    vtkMatrix4x4::Invert(matrix, inverse);
    m_inverse->SetMatrix(inverse);
    m_actor->SetUserTransform(m_transform);
}

void xVisualObject::ConcatenateMatrix(vtkMatrix4x4 *matrix, int mode)
{
    if (mode == 0) {
        SetTransformMatrix(matrix);
        return;
    }
    auto combined = vtkSmartPointer<vtkTransform>::New();
    combined->SetMatrix(m_transform->GetMatrix());
    if (mode == 1)
        combined->PreMultiply();
    else
        combined->PostMultiply();
    combined->Concatenate(matrix);
    combined->Update();
    SetTransformMatrix(combined->GetMatrix());
}

void xVisualObject::SetExportTransform(vtkTransform *transform)
{
    if (!transform)
        return;
    if (!m_exportTransform)
        m_exportTransform = vtkSmartPointer<vtkTransform>::New();
    m_exportTransform->SetMatrix(transform->GetMatrix());
}

void xVisualObject::SaveTransform()
{
    if (!m_savedTransform)
        m_savedTransform = vtkSmartPointer<vtkTransform>::New();
    m_savedTransform->SetMatrix(m_transform->GetMatrix());
}

void xVisualObject::ClearSavedTransform()
{
    m_savedTransform = nullptr;
}

void xVisualObject::GetUndercutDirection(float direction[3]) const
{
    for (int i = 0; i < 3; ++i)
        direction[i] = static_cast<float>(m_undercutDirection[i]);
}

void xVisualObject::SetUndercutDirection(const float *direction)
{
    if (!direction)
        return;
    for (int i = 0; i < 3; ++i)
        m_undercutDirection[i] = direction[i];
    NotifyUndercutDirectionChanged(UndercutDirectionChanged);
}

void xVisualObject::SetUndercutDirectionArray(const double *direction)
{
    if (!direction)
        return;
    std::copy(direction, direction + 3, m_undercutDirection);
    NotifyUndercutDirectionChanged(UndercutDirectionChanged);
}

void xVisualObject::NotifyUndercutDirectionChanged(TUndercutDirectionChangeEvent event)
{
    NotifyCallbacks<TUndercutDirectionChangeEvent>(event);
}

void xVisualObject::UndercutDirectionFromTransform()
{
    const double up[3] = {0, 0, 1};
    m_transform->TransformVector(up, m_undercutDirection);
}

void xVisualObject::PushUndercutDirection()
{
    m_undercutRestore.insert(m_undercutRestore.end(), m_undercutDirection, m_undercutDirection + 3);
}

void xVisualObject::PopUndercutDirection()
{
    if (m_undercutRestore.size() < 3)
        return;
    std::copy(m_undercutRestore.end() - 3, m_undercutRestore.end(), m_undercutDirection);
    m_undercutRestore.resize(m_undercutRestore.size() - 3);
}

void xVisualObject::SetUndercutOrigin(const float *origin)
{
    if (!origin)
        return;
    for (int i = 0; i < 3; ++i)
        m_undercutOrigin[i] = origin[i];
    m_hasUndercutOrigin = true;
}

void xVisualObject::SetUndercutOriginArray(const double *origin)
{
    if (!origin)
        return;
    std::copy(origin, origin + 3, m_undercutOrigin);
    m_hasUndercutOrigin = true;
}

void xVisualObject::SwapMesh(vtkSmartPointer<vtkPolyData> &holder)
{
    std::swap(m_mesh, holder);
    if (m_mesh)
        UpdateMapper();
}

void xVisualObject::UpdateMapper()
{
    if (!m_mesh)
        return;
    m_mapper->SetInputData(m_mesh);
    m_mapper->Update();
}

void xVisualObject::ResetMesh()
{
    if (!m_mesh)
        return;
    m_notifications = false;
    m_mesh->Initialize();
    m_notifications = true;
    m_mesh->Modified();
}

void xVisualObject::GetBounds(double bounds[6]) const
{
    m_transform->Update();
    visual_object_detail::TransformedBounds(m_mesh, m_transform->GetMatrix(), bounds);
}

void xVisualObject::GetBounds(float bounds[6]) const
{
    double values[6];
    GetBounds(values);
    for (int i = 0; i < 6; ++i)
        bounds[i] = static_cast<float>(values[i]);
}

void xVisualObject::GetCenter(double center[3], bool centroid) const
{
    center[0] = center[1] = center[2] = 0;
    if (!m_mesh || m_mesh->GetNumberOfPoints() == 0)
        return;
    double local[3] = {0, 0, 0};
    if (centroid) {
        const vtkIdType count = m_mesh->GetNumberOfPoints();
        for (vtkIdType i = 0; i < count; ++i) {
            double p[3];
            m_mesh->GetPoint(i, p);
            for (int k = 0; k < 3; ++k)
                local[k] += p[k];
        }
        for (double &value : local)
            value /= static_cast<double>(count);
    } else {
        double bounds[6];
        m_mesh->GetBounds(bounds);
        for (int k = 0; k < 3; ++k)
            local[k] = 0.5 * (bounds[2 * k] + bounds[2 * k + 1]);
    }
    m_transform->TransformPoint(local, center);
}

void xVisualObject::GetMeshCopy(vtkPolyData *target) const
{
    if (target && m_mesh)
        target->DeepCopy(m_mesh);
}

void xVisualObject::GetTransformedMesh(vtkPolyData *target) const
{
    if (!target || !m_mesh)
        return;
    auto filter = vtkSmartPointer<vtkTransformPolyDataFilter>::New();
    filter->SetInputData(m_mesh);
    filter->SetTransform(m_transform);
    filter->Update();
    target->DeepCopy(filter->GetOutput());
}

double xVisualObject::GetTransformedVolume() const
{
    auto transformed = vtkSmartPointer<vtkPolyData>::New();
    GetTransformedMesh(transformed);
    if (transformed->GetNumberOfPolys() == 0)
        return 0.0;
    auto mass = vtkSmartPointer<vtkMassProperties>::New();
    mass->SetInputData(transformed);
    mass->Update();
    return mass->GetVolume();
}

template <class R, class H, class O> void xVisualObject::GetInverseMappedExtents(R radius, H height, O extents[6]) const
{
    const O r = static_cast<O>(radius);
    const O h = m_maxilla ? -static_cast<O>(height) : static_cast<O>(height);
    const O corners[4][3] = {{r, 0, 0}, {-r, 0, 0}, {0, -r, 0}, {0, 0, h}};
    O low[3], high[3];
    for (int k = 0; k < 3; ++k) {
        low[k] = std::numeric_limits<O>::max();
        high[k] = std::numeric_limits<O>::lowest();
    }
    vtkMatrix4x4 *m = m_inverse->GetMatrix();
    for (const auto &corner : corners)
        for (int k = 0; k < 3; ++k) {
            const O value = static_cast<O>(m->GetElement(k, 0)) * corner[0] +
                            static_cast<O>(m->GetElement(k, 1)) * corner[1] +
                            static_cast<O>(m->GetElement(k, 2)) * corner[2] + static_cast<O>(m->GetElement(k, 3));
            low[k] = std::min(low[k], value);
            high[k] = std::max(high[k], value);
        }
    for (int k = 0; k < 3; ++k) {
        extents[2 * k] = std::abs(low[k]);
        extents[2 * k + 1] = std::abs(high[k]);
    }
}

template void xVisualObject::GetInverseMappedExtents<float, float, float>(float, float, float[6]) const;
template void xVisualObject::GetInverseMappedExtents<float, double, float>(float, double, float[6]) const;
template void xVisualObject::GetInverseMappedExtents<double, float, float>(double, float, float[6]) const;
template void xVisualObject::GetInverseMappedExtents<double, double, float>(double, double, float[6]) const;
template void xVisualObject::GetInverseMappedExtents<float, float, double>(float, float, double[6]) const;
template void xVisualObject::GetInverseMappedExtents<float, double, double>(float, double, double[6]) const;
template void xVisualObject::GetInverseMappedExtents<double, float, double>(double, float, double[6]) const;
template void xVisualObject::GetInverseMappedExtents<double, double, double>(double, double, double[6]) const;

xVisualObject::PickRecord xVisualObject::PickPoint(const void *, int, int) const
{
    // The 2D drawings of an object belong to the slice views; without one nothing is picked.
    return {};
}

// ---------------------------------------------------------------- record

QDomElement xVisualObject::Write(QDomDocument &document, QDomElement &parent, xSaveProject *context)
{
    QDomElement element = document.createElement(GetElementName());
    parent.appendChild(element);
    WriteRecord(document, element, context);
    return element;
}

void xVisualObject::WriteRecord(QDomDocument &document, QDomElement &element, xSaveProject *context)
{
    using namespace visual_object_detail;
    WriteInt(document, element, QStringLiteral("Type"), m_type);
    WriteInt(document, element, QStringLiteral("Id"), m_id);
    WriteTextElement(document, element, QStringLiteral("Name"), m_name);
    WriteTextElement(document, element, QStringLiteral("DisplayText"), m_displayText);
    WriteInt(document, element, QStringLiteral("Render"), m_renderValue);
    {
        QDomElement color = document.createElement(QStringLiteral("Color"));
        element.appendChild(color);
        color.setAttribute(QStringLiteral("Size"), 3);
        color.appendChild(document.createTextNode(
            QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(m_color.data()), 12).toBase64())));
    }
    WriteDoubleArray(document, element, QStringLiteral("Opacity"), &m_opacity, 1);
    const bool flags[10] = {m_visible, m_pickable, m_locked,         m_computeContacts, m_renderOverlay,
                            m_maxilla, m_pontic,   m_serverTracking, m_auxiliary,       m_parseUSToothName};
    for (int i = 0; i < 10; ++i)
        WriteByte(document, element, QString::fromLatin1(kFlagTags[i]), flags[i]);
    WriteUInt64(document, element, QStringLiteral("MeshHash"), m_meshHash);
    WriteUInt64(document, element, QStringLiteral("CadMeshHash"), m_cadMeshHash);
    WriteTransformElement(document, element, QStringLiteral("Transform"), m_transform);
    WriteTransformElement(document, element, QStringLiteral("TransformInv"), m_inverse);
    if (m_exportTransform)
        WriteTransformElement(document, element, QStringLiteral("ExportTransform"), m_exportTransform);
    WriteDoubleArray(document, element, QStringLiteral("UndercutDir"), m_undercutDirection, 3);
    if (m_hasUndercutOrigin)
        WriteDoubleArray(document, element, QStringLiteral("UndercutOrigin"), m_undercutOrigin, 3);
    WriteDouble(document, element, QStringLiteral("Retention"), m_retention);
    // The offset is a 64-bit integer on both sides (it was once written as a double).
    WriteMeshBlock(document, element, QStringLiteral("Mesh"), m_mesh, context);
    WriteInt(document, element, QStringLiteral("Representation"), m_representation);
    WriteInt(document, element, QStringLiteral("ViewMode"), m_viewMode);
    WriteListBlock(document, element, QStringLiteral("ParentIds"), m_parentIds, context);
    WriteListBlock(document, element, QStringLiteral("ParentToothIds"), m_parentToothIds, context);
    WriteListBlock(document, element, QStringLiteral("ParentToothOrderNumbers"), m_parentToothOrderNumbers, context);
    if (!m_undercutRestore.empty()) {
        const int64_t offset =
            context ? context->WriteDoubleArray(m_undercutRestore.data(), m_undercutRestore.size()) : -1;
        WriteInt64(document, element, QStringLiteral("RestoreUndercutDirections"), offset)
            .setAttribute(QStringLiteral("Count"), static_cast<int>(m_undercutRestore.size()));
    }
}

bool xVisualObject::Read(const QDomElement &element, xLoadProject *context)
{
    using namespace visual_object_detail;
    const QString tag = element.tagName();
    bool ok = true;
    if (tag == QLatin1String("Type")) {
        ReadField(element, &m_type, sizeof(m_type));
    } else if (tag == QLatin1String("Color")) {
        ReadField(element, m_color.data(), sizeof(float) * 4);
    } else if (tag == QLatin1String("Representation")) {
        ReadField(element, &m_representation, sizeof(m_representation));
    } else if (tag == QLatin1String("Id")) {
        ok = ReadField(element, &m_id, sizeof(m_id));
    } else if (tag == QLatin1String("Render")) {
        ok = ReadField(element, &m_renderValue, sizeof(m_renderValue));
    } else if (tag == QLatin1String("ViewMode")) {
        ok = ReadField(element, &m_viewMode, sizeof(m_viewMode));
    } else if (tag == QLatin1String("Opacity")) {
        ok = ReadField(element, &m_opacity, sizeof(m_opacity));
    } else if (tag == QLatin1String("MeshHash")) {
        ok = ReadField(element, &m_meshHash, sizeof(m_meshHash));
    } else if (tag == QLatin1String("CadMeshHash")) {
        ok = ReadField(element, &m_cadMeshHash, sizeof(m_cadMeshHash));
    } else if (tag == QLatin1String("UndercutDir")) {
        ok = ReadField(element, m_undercutDirection, sizeof(m_undercutDirection));
    } else if (tag == QLatin1String("UndercutOrigin")) {
        m_hasUndercutOrigin = true;
        ok = ReadField(element, m_undercutOrigin, sizeof(m_undercutOrigin));
    } else if (tag == QLatin1String("Retention")) {
        ok = ReadField(element, &m_retention, sizeof(m_retention));
    } else if (tag == QLatin1String("Name")) {
        ReadText(element, m_name);
    } else if (tag == QLatin1String("DisplayText")) {
        ReadText(element, m_displayText);
    } else if (tag == QLatin1String("Transform")) {
        ok = ReadTransformElement(element, m_transform);
    } else if (tag == QLatin1String("TransformInv")) {
        ok = ReadTransformElement(element, m_inverse);
    } else if (tag == QLatin1String("ExportTransform")) {
        m_exportTransform = vtkSmartPointer<vtkTransform>::New();
        ok = ReadTransformElement(element, m_exportTransform);
    } else if (tag == QLatin1String("Mesh")) {
        // A mesh that cannot be restored fails the load: an empty object is never handed back.
        if (context && m_mesh)
            ok = ReadMeshBlock(element, m_mesh, context);
    } else if (tag == QLatin1String("ParentIds")) {
        ok = ReadListBlock(element, context, m_parentIds);
    } else if (tag == QLatin1String("ParentToothIds")) {
        ok = ReadListBlock(element, context, m_parentToothIds);
    } else if (tag == QLatin1String("ParentToothOrderNumbers")) {
        ok = ReadListBlock(element, context, m_parentToothOrderNumbers);
    } else if (tag == QLatin1String("RestoreUndercutDirections")) {
        ok = ReadListBlock(element, context, m_undercutRestore);
    } else {
        bool *flags[10] = {&m_visible, &m_pickable, &m_locked,         &m_computeContacts, &m_renderOverlay,
                           &m_maxilla, &m_pontic,   &m_serverTracking, &m_auxiliary,       &m_parseUSToothName};
        for (int i = 0; i < 10; ++i)
            if (tag == QLatin1String(kFlagTags[i])) {
                uint8_t byte = 0;
                ok = ReadField(element, &byte, 1);
                *flags[i] = byte != 0;
            }
    }
    if (!ok)
        return false;
    for (QDomNode node = element.firstChild(); !node.isNull(); node = node.nextSibling())
        if (node.isElement() && !Read(node.toElement(), context))
            return false;
    return true;
}

void xVisualObject::PostRead(xLoadProject *)
{
    ApplyProperties();
}
