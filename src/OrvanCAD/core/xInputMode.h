// xInputMode: owns the interactive tools of the CAD views.
//
// At most one tool is current. StartTool refuses overlapping starts (an atomic guard that
// is tried, never waited for: a start from a tool constructor or a listener during a
// start is dropped), ends the previous tool (suspending the tool collection, id 110,
// instead of deleting it), checks the new tool's preconditions through the tool-id table,
// creates or resumes it and tells the listeners and callbacks. It also owns the pick and
// cursor tools, render items that live as long as one tool, the saved tool state written
// into the CAD project, and the twelve event sources of views, tools and panels.
//
// Thread safety: GUI thread only.
#pragma once

#include "OrvanCAD/core/FlatHashMap.h"
#include "OrvanCAD/core/TTool.h"
#include "OrvanCAD/core/xEventInterfaces.h"
#include "OrvanCAD/core/xSerialize.h"

#include <QString>

#include <atomic>
#include <map>
#include <memory>
#include <vector>

class xCursorWidget;
class xObject;
class xPickWidget;
class xRenderProperty;
class xToolCollection;
class xWidget;

class xInputMode : public xSerialize,
                   public xToolChangeEventSource,
                   public xRenderEndEventSource,
                   public xUndoManagerEventSource,
                   public xMeshLabelEventSource,
                   public xActiveCameraEventSource,
                   public xViewEnterSource,
                   public xResliceChangeEventSource,
                   public xComputeContactSource,
                   public xModeChangeSource,
                   public xInteractorSource,
                   public xViewLayoutChangeSource,
                   public xToolParamsChangeEventSource,
                   public xLambdaObserver
{
public:
    xInputMode();
    ~xInputMode() override;

    static std::unique_ptr<xInputMode> *Instance();
    static xInputMode *Get() { return Instance()->get(); }
    // The current tool's name, empty without tool or input mode.
    static QString GetCurrentToolName();

    bool StartTool(int toolId, xObject *argument, bool render, IxToolChangeEvent *sender);
    bool EndTool(bool render, IxToolChangeEvent *sender);
    void RequestToolEnd() { m_endRequested = true; }
    bool EndToolIfRequested();
    bool TryLockTools();
    void UnlockTools();

    TTool GetCurrentToolId() const { return m_currentToolId; }
    std::unique_ptr<xWidget> &GetCurrentToolRef() { return m_currentTool; }
    std::unique_ptr<xWidget> &GetPickWidgetRef() { return m_pickWidget; }
    std::unique_ptr<xWidget> &GetCursorWidgetRef() { return m_cursorWidget; }
    void SetPickWidget(xWidget *pick);
    void SetCursorWidget(xWidget *cursor);
    void SetPendingRenderItems(std::vector<std::unique_ptr<xRenderProperty>> &items);
    const std::vector<std::unique_ptr<xRenderProperty>> &GetRenderItems() const { return m_activeRenderItems; }
    xToolCollection *GetToolCollection(bool includeSuspended);

    bool HasCurrentToolData() const;
    xSerialize *GetCurrentToolData() const;
    void SetToolData(int toolId, std::unique_ptr<xSerialize> data);
    void RemoveToolData(int toolId);
    void StoreCurrentToolData();
    const std::map<int, std::unique_ptr<xSerialize>> &GetToolData() const { return m_toolData; }

    void ClearTools();

    // 1 while the document is a design document (middle-click shortcuts of the pick tool).
    int GetReconstructionFlag() const { return m_reconstructionFlag; }
    void SetReconstructionFlag(int flag) { m_reconstructionFlag = flag; }
    int Get3DViewInteractionMode() const { return m_interaction3D; }
    void Set3DViewInteractionMode(int mode) { m_interaction3D = mode; }
    int Get2DViewInteractionMode() const { return m_interaction2D; }
    void Set2DViewInteractionMode(int mode) { m_interaction2D = mode; }

    bool Read(const QDomElement &element, xLoadProject *context) override;
    // Reads one tool's saved state without storing it; null when the element is not a
    // readable tool state.
    static std::unique_ptr<xSerialize> ReadToolData(const QDomElement &element, xLoadProject *context, int &toolId);
    QDomElement Write(QDomDocument &document, QDomElement &parent, xSaveProject *context) override;

    // Makes empty tool-state objects for the saved-state tags ("BoneSegmentation",
    // "ToothSegmentation"); the segmentation tools register them.
    using ToolDataFactory = std::function<std::unique_ptr<xSerialize>()>;
    static void RegisterToolDataFactory(const QString &tag, ToolDataFactory factory);

private:
    void CreateTool(int toolId, xObject *argument);

    std::map<int, std::unique_ptr<xSerialize>> m_toolData;
    int m_reconstructionFlag = 0;
    TTool m_currentToolId = ToolNone;
    std::unique_ptr<xWidget> m_currentTool;
    std::unique_ptr<xWidget> m_pickWidget;
    std::unique_ptr<xWidget> m_cursorWidget;
    std::vector<std::unique_ptr<xRenderProperty>> m_pendingRenderItems;
    std::vector<std::unique_ptr<xRenderProperty>> m_activeRenderItems;
    FlatHashMap<int32_t, xWidget *> m_suspendedTools; // owned
    const std::vector<int> m_keepAliveIds{ToolCollection};
    bool m_endRequested = false;
    std::atomic<bool> m_toolGuard{false};
    int m_interaction3D = 0;
    int m_interaction2D = 0;
};
