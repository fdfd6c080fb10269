// A document with an undo manager, document state and input mode, but no views.
#pragma once

#include "OrvanCAD/core/xDocument.h"
#include "OrvanCAD/core/xDocumentState.h"
#include "OrvanCAD/core/xInputMode.h"
#include "OrvanCAD/core/xReconstruction.h"
#include "OrvanCAD/core/xUndoManager.h"
#include "OrvanCAD/core/xVisualObject.h"
#include "OrvanCAD/meshlabel/xMeshLabel.h"
#include "OrvanCAD/volumelabel/xVolumeLabel.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// A job with a settable type, objects and a list of source jobs.
class TestJob : public xReconstruction
{
public:
    QString GetElementName() const override { return QStringLiteral("ModelBuilderReconstruction"); }
    bool RefersToReconstruction(int id) const override
    {
        return std::find(sources.begin(), sources.end(), id) != sources.end();
    }
    bool Read(const QDomElement &element, xLoadProject *) override
    {
        if (element.tagName() == QLatin1String("Id")) {
            int32_t id = 0;
            ReadRawBase64Value(element, id);
            SetId(id);
        }
        return true;
    }
    QDomElement Write(QDomDocument &document, QDomElement &parent, xSaveProject *) override
    {
        QDomElement element = document.createElement(GetElementName());
        parent.appendChild(element);
        WriteInt(document, element, QStringLiteral("Id"), GetId());
        return element;
    }
    std::vector<int> sources;
};

// Records the notices of the document state's sources.
struct NoticeRecorder : IxObjectsChangeEvent, IxReconstructionsChangeEvent, IxActiveJawEvent {
    std::vector<std::pair<int, int>> objectEvents;
    int selectionNotices = 0, reconstructionNotices = 0, jawNotices = 0;
    void OnObjectsChanged(IxObjectsChangeEvent *, int kind, int id) override { objectEvents.emplace_back(kind, id); }
    void OnSelectionChanged(IxObjectsChangeEvent *) override { ++selectionNotices; }
    void OnReconstructionsChanged(IxReconstructionsChangeEvent *) override { ++reconstructionNotices; }
    void OnActiveJawChanged(IxActiveJawEvent *) override { ++jawNotices; }
};

class DocumentFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        document = std::make_unique<xDocument>(praxolite::test::HomeFolder(), nullptr);
        *xUndoManager::Instance() = std::make_unique<xUndoManager>();
        *xDocumentState::Instance() = std::make_unique<xDocumentState>();
        *xInputMode::Instance() = std::make_unique<xInputMode>();
        state()->xObjectsChangeEventSource::Add(&recorder);
        state()->xReconstructionsChangeEventSource::Add(&recorder);
        state()->xActiveJawEventSource::Add(&recorder);
    }
    void TearDown() override
    {
        document->Clear();
        xInputMode::Instance()->reset();
        xDocumentState::Instance()->reset();
        xUndoManager::Instance()->reset();
        document.reset();
    }

    static xDocumentState *state() { return xDocumentState::Get(); }
    static xUndoManager *undo() { return xUndoManager::Get(); }

    std::shared_ptr<xMeshLabel> AddMesh(int id, bool record = false, int type = 0)
    {
        auto mesh = std::make_shared<xMeshLabel>();
        mesh->SetId(id);
        mesh->SetObjectType(type);
        document->AddVisualObject(mesh, record);
        return mesh;
    }
    std::shared_ptr<xVolumeLabel> AddVolume(int id)
    {
        auto volume = std::make_shared<xVolumeLabel>();
        volume->SetId(id);
        document->AddVisualObject(volume, false);
        return volume;
    }
    std::vector<int> Ids() const
    {
        std::vector<int> ids;
        for (const auto &object : document->GetVisualObjects())
            ids.push_back(object->GetId());
        return ids;
    }

    std::unique_ptr<xDocument> document;
    NoticeRecorder recorder;
};
