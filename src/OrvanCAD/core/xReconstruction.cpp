#include "OrvanCAD/core/xReconstruction.h"

#include "OrvanCAD/core/xVisualObject.h"

#include <QHash>

#include <algorithm>

namespace {
namespace reconstruction_detail {
QHash<QString, xReconstruction::Factory> &Factories()
{
    static QHash<QString, xReconstruction::Factory> factories;
    return factories;
}
} // namespace reconstruction_detail
} // namespace

void xReconstruction::AddObject(const QString &group, std::shared_ptr<xVisualObject> object)
{
    m_objects.emplace_back(group, std::move(object));
}

bool xReconstruction::UsesObjectId(int objectId) const
{
    for (const xNamedObject &entry : GetObjectGroups())
        if (entry.second && entry.second->GetId() == objectId)
            return true;
    return std::find(m_furtherObjectIds.begin(), m_furtherObjectIds.end(), objectId) != m_furtherObjectIds.end();
}

const QStringList &xReconstruction::DocumentJobTags()
{
    static const QStringList tags = {"CrownBridgeReconstruction",
                                     "ILProvisionalReconstruction",
                                     "CustomAbutmentReconstruction",
                                     "WaxupBridgeReconstruction",
                                     "BarCustomAbutmentReconstruction",
                                     "ScanAbutmentReconstruction",
                                     "BarScanAbutmentReconstruction",
                                     "ModelReconstruction",
                                     "CrownBridgeWaxupReconstruction",
                                     "ScanAbutmentWaxupReconstruction",
                                     "ScanAbutmentLocatorWaxupReconstruction",
                                     "ScanAbutmentImplantWaxupReconstruction",
                                     "CrownBridgeMockupReconstruction",
                                     "DigitalWaxupReconstruction",
                                     "EggShellReconstruction",
                                     "EggShellWaxupReconstruction",
                                     "DentureReconstruction",
                                     "InlayOnlayReconstruction",
                                     "BoneSegmentationReconstruction",
                                     "ToothSegmentationReconstruction",
                                     "CrownSegmentationReconstruction",
                                     "EggShellPreOpReconstruction",
                                     "ThimblePreOpReconstruction",
                                     "ModelBuilderReconstruction",
                                     "SegmentationToolsReconstruction",
                                     "HybridReconstruction"};
    return tags;
}

void xReconstruction::RegisterFactory(const QString &tag, Factory factory)
{
    reconstruction_detail::Factories().insert(tag, std::move(factory));
}

std::unique_ptr<xReconstruction> xReconstruction::Create(const QString &tag)
{
    const auto factory = reconstruction_detail::Factories().value(tag);
    return factory ? factory() : nullptr;
}

void xObjectsGroup::Add(const QString &name, const std::shared_ptr<xVisualObject> &object, int)
{
    m_objects.emplace_back(name, object);
}

bool xObjectsGroup::Contains(const xVisualObject *object) const
{
    return std::any_of(m_objects.begin(), m_objects.end(),
                       [object](const xNamedObject &entry) { return entry.second.get() == object; });
}

xReconstructionObjectsGroup::xReconstructionObjectsGroup(const xReconstruction &job)
    : xObjectsGroup(QString::number(job.GetId())), m_job(&job)
{
    for (const xNamedObject &entry : job.GetObjectGroups())
        Add(entry.first, entry.second);
}

xReconstruction::~xReconstruction()
{
    if (xUndoManager *undo = xUndoManager::Get())
        undo->RemoveObject(this);
}
