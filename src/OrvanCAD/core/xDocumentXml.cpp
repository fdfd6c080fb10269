// The CAD document's XML: root "Praxolite" (Timestamp, Version "1.0.0") holding "Mode",
// "View3D", "VisualObjects", "Reconstructions" and the input mode's "InputMode".
#include "OrvanCAD/core/xDocument.h"

#include "OrvanCAD/core/xCADLog.h"
#include "OrvanCAD/core/xInputMode.h"
#include "OrvanCAD/core/xProjectContext.h"
#include "OrvanCAD/core/xReconstruction.h"
#include "OrvanCAD/core/xViewLayout.h"
#include "OrvanCAD/core/xViewWidget.h"
#include "OrvanCAD/core/xVisualObject.h"

#include <QDir>

#include <vtkCamera.h>

#include <cstring>
#include <memory>

namespace {
namespace document_xml_detail {

vtkCamera *MainCamera()
{
    xViewWidget *view = xViewLayout::Get() ? xViewLayout::Get()->GetView(0) : nullptr;
    return view ? view->GetCamera() : nullptr;
}

bool IsOneOf(const QString &tag, std::initializer_list<const char *> names)
{
    for (const char *name : names)
        if (tag == QLatin1String(name))
            return true;
    return false;
}

// The ids of a raw int array element; its "Size" must be backed by the decoded values.
std::vector<int32_t> ReadIds(const QDomElement &element, bool &ok)
{
    bool counted = false;
    const long long count = element.attribute(QStringLiteral("Size")).toLongLong(&counted);
    const QByteArray bytes = xSerialize::DecodeRaw(element);
    ok = counted && count >= 0 && count <= bytes.size() / 4;
    if (!ok)
        return {};
    std::vector<int32_t> ids(static_cast<std::size_t>(count), 0);
    if (count > 0)
        std::memcpy(ids.data(), bytes.constData(), ids.size() * 4);
    return ids;
}

} // namespace document_xml_detail
} // namespace

QByteArray xDocument::WriteXml(xSaveProject *context)
{
    QDomDocument document;
    AddXmlDeclaration(document);
    QDomElement root = document.createElement(QStringLiteral("Praxolite"));
    document.appendChild(root);
    root.setAttribute(QStringLiteral("Timestamp"), CurrentTimestamp());
    root.setAttribute(QStringLiteral("Version"), QStringLiteral("%1.%2.%3").arg(1).arg(0).arg(0));
    Write(document, root, context);
    return document.toByteArray(1);
}

bool xDocument::ReadXml(const QByteArray &xml, xLoadProject *context)
{
    const QString file = context ? QDir::toNativeSeparators(context->XmlPath()) : QObject::tr("The project document");
    auto refuse = [&](const QString &reason) {
        m_lastError = context && !context->GetError().isEmpty() ? context->GetError() : reason;
        xCADLog::Log(QStringLiteral("Project refused: ") + m_lastError);
        return false;
    };
    QDomDocument document;
    QString message;
    int line = 0, column = 0;
    if (!document.setContent(xml, &message, &line, &column))
        return refuse(QObject::tr("%1: %2 (line %3, column %4)").arg(file, message).arg(line).arg(column));

    // The project is read into empty lists; the open document's own stay aside and come
    // back untouched when the project is refused.
    xVisualObjectList objects;
    xReconstructionList jobs;
    xSelection selection;
    xReconstructionsSelection jobSelection;
    auto swapLists = [&] {
        m_objects.swap(objects);
        m_reconstructions.swap(jobs);
        m_selection.Swap(selection);
        m_reconstructionsSelection.Swap(jobSelection);
    };
    const int cadType = m_cadType;
    auto camera = vtkSmartPointer<vtkCamera>::New();
    if (vtkCamera *main = document_xml_detail::MainCamera())
        camera->DeepCopy(main);
    swapLists();
    m_pendingToolData.clear();

    bool ok = true;
    QString failed;
    for (QDomNode node = document.firstChild(); ok && !node.isNull(); node = node.nextSibling())
        if (node.isElement() && !Read(node.toElement(), context)) {
            ok = false;
            failed = node.nodeName();
        }

    if (!ok) {
        m_selection.Clear();
        m_reconstructionsSelection.Clear();
        m_reconstructions.clear();
        m_objects.clear();
        swapLists();
        m_cadType = cadType;
        m_pendingToolData.clear();
        if (vtkCamera *main = document_xml_detail::MainCamera())
            main->DeepCopy(camera);
        return refuse(QObject::tr("%1: the element \"%2\" cannot be read").arg(file, failed));
    }

    // Accepted: the old content goes as Clear takes it, then the read content takes its place.
    const int readCadType = m_cadType;
    swapLists();
    std::vector<std::pair<int, std::unique_ptr<xSerialize>>> toolData;
    toolData.swap(m_pendingToolData);
    Clear();
    swapLists();
    m_cadType = readCadType;
    if (xInputMode *input = xInputMode::Get())
        for (auto &[id, data] : toolData)
            input->SetToolData(id, std::move(data));
    m_lastError.clear();
    return true;
}

QDomElement xDocument::Write(QDomDocument &document, QDomElement &parent, xSaveProject *context)
{
    WriteInt(document, parent, QStringLiteral("Mode"), m_cadType);

    if (vtkCamera *camera = document_xml_detail::MainCamera()) {
        QDomElement view = document.createElement(QStringLiteral("View3D"));
        parent.appendChild(view);
        WriteDoubleArray(document, view, QStringLiteral("FocalPoint"), camera->GetFocalPoint(), 3);
        WriteDoubleArray(document, view, QStringLiteral("Position"), camera->GetPosition(), 3);
        WriteDoubleArray(document, view, QStringLiteral("ViewUp"), camera->GetViewUp(), 3);
        WriteDouble(document, view, QStringLiteral("ViewAngle"), camera->GetViewAngle());
        WriteDouble(document, view, QStringLiteral("Distance"), camera->GetDistance());
        WriteDouble(document, view, QStringLiteral("ParallelScale"), camera->GetParallelScale());
    }

    if (!m_objects.empty()) {
        QDomElement objects = document.createElement(QStringLiteral("VisualObjects"));
        parent.appendChild(objects);
        objects.setAttribute(QStringLiteral("Count"), static_cast<int>(m_objects.size()));
        for (const xVisualObjectPtr &object : m_objects)
            if (object)
                object->Write(document, objects, context);
        if (!m_selection.empty()) {
            std::vector<int32_t> ids;
            for (xVisualObject *object : m_selection)
                ids.push_back(object ? object->GetId() : -1);
            WriteIntArray(document, objects, QStringLiteral("SelectedVisualObjects"), ids.data(),
                          static_cast<int>(ids.size()));
        }
    }

    if (!m_reconstructions.empty()) {
        QDomElement jobs = document.createElement(QStringLiteral("Reconstructions"));
        parent.appendChild(jobs);
        jobs.setAttribute(QStringLiteral("Count"), static_cast<int>(m_reconstructions.size()));
        for (const auto &job : m_reconstructions)
            if (job)
                job->Write(document, jobs, context);
        if (!m_reconstructionsSelection.empty()) {
            std::vector<int32_t> positions;
            for (xReconstruction *job : m_reconstructionsSelection)
                positions.push_back(IndexOfReconstruction(job));
            WriteIntArray(document, jobs, QStringLiteral("SelectedReconstructions"), positions.data(),
                          static_cast<int>(positions.size()));
        }
    }

    if (xInputMode *input = xInputMode::Get())
        input->Write(document, parent, context);
    return parent;
}

bool xDocument::Read(const QDomElement &element, xLoadProject *context)
{
    using document_xml_detail::IsOneOf;
    const QString tag = element.tagName();
    if (IsOneOf(tag, {"Praxolite", "View3D", "VisualObjects", "Reconstructions"}))
        return ReadChildren(this, element, context, false);

    if (tag == QLatin1String("Mode")) {
        // A shorter value changes only as many low-order bytes.
        ReadRawBase64(element, &m_cadType, sizeof(m_cadType));
        return true;
    }

    if (IsOneOf(tag, {"FocalPoint", "Position", "ViewUp", "ViewAngle", "Distance", "ParallelScale"})) {
        vtkCamera *camera = document_xml_detail::MainCamera();
        if (!camera)
            return false;
        if (IsOneOf(tag, {"FocalPoint", "Position", "ViewUp"})) {
            double values[3] = {0, 0, 0};
            ReadRawBase64(element, values, sizeof(values));
            if (tag == QLatin1String("FocalPoint"))
                camera->SetFocalPoint(values);
            else if (tag == QLatin1String("Position"))
                camera->SetPosition(values);
            else
                camera->SetViewUp(values);
        } else {
            double value = 0;
            ReadRawBase64Value(element, value);
            if (tag == QLatin1String("ViewAngle"))
                camera->SetViewAngle(value);
            else if (tag == QLatin1String("Distance"))
                camera->SetDistance(value);
            else
                camera->SetParallelScale(value);
        }
        return ReadChildren(this, element, context, false);
    }

    if (tag == QLatin1String("InputMode")) {
        if (!xInputMode::Get())
            return true;
        // The tools' states are kept aside until the whole project has been read.
        for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
            int id = 0;
            std::unique_ptr<xSerialize> data = xInputMode::ReadToolData(child, context, id);
            if (!data)
                return false;
            m_pendingToolData.emplace_back(id, std::move(data));
        }
        return true;
    }

    if (IsOneOf(tag, {"MeshLabel", "VolumeLabel", "VisualLabel"})) {
        std::shared_ptr<xVisualObject> object = xDocument::CreateVisualObject(tag);
        m_objects.push_back(object);
        return ReadChildren(object.get(), element, context, true);
    }

    if (tag == QLatin1String("SelectedVisualObjects")) {
        bool ok = false;
        const std::vector<int32_t> ids = document_xml_detail::ReadIds(element, ok);
        if (!ok)
            return false;
        for (int32_t id : ids)
            if (xVisualObject *object = GetVisualObjectById(id)) {
                m_selection.Remove(object);
                m_selection.Append(object);
                object->SetSelected(true);
            }
        return ReadChildren(this, element, context, false);
    }

    if (xReconstruction::DocumentJobTags().contains(tag)) {
        std::unique_ptr<xReconstruction> job = xReconstruction::Create(tag);
        if (!job)
            return false; // no job class registered for this tag
        xReconstruction *raw = job.get();
        m_reconstructions.push_back(std::move(job));
        return ReadChildren(raw, element, context, true);
    }

    if (tag == QLatin1String("SelectedReconstructions")) {
        bool ok = false;
        const std::vector<int32_t> positions = document_xml_detail::ReadIds(element, ok);
        if (!ok)
            return false;
        for (int32_t position : positions) {
            if (position < 0 || position >= static_cast<int>(m_reconstructions.size()))
                continue;
            xReconstruction *job = m_reconstructions[static_cast<std::size_t>(position)].get();
            m_reconstructionsSelection.Remove(job);
            m_reconstructionsSelection.Append(job);
        }
        return ReadChildren(this, element, context, false);
    }

    // Wrapper elements of other tags are passed through.
    return ReadChildren(this, element, context, false);
}
