// Tool ids of the CAD tools (1 to 110; 0 means no tool). The values are stored with
// saved tool state and passed by panels, wizards and toolbars: never renumber them.
#pragma once

#include <cstdint>

enum TTool : int32_t {
    ToolNone = 0,
    ToolTransformSelection = 1,
    ToolTransformTeethChain = 2,
    ToolMeshCutByBrush = 16,
    ToolMeshCutByBrushOffset = 20,
    ToolVolumeUndercutModel = 33,
    ToolVolumeUndercutAntagonist = 34,
    ToolDrawSurgicalGuideModel = 37,
    ToolDrawSurgicalGuideAntagonist = 38,
    ToolVolumeAddText = 41,
    ToolNoToolA = 59,
    ToolNoToolB = 60,
    ToolBoneSegmentation = 62,
    ToolToothSegmentation = 63,
    ToolCollection = 110,
    ToolLast = 110,
};

// Events sent to the input mode's callbacks around a modal progress dialog.
enum TProgressBarEvent : int32_t {
    ProgressBarStarting = 0,
    ProgressBarFinished = 1,
};
