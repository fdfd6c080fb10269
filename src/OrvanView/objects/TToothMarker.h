// TToothMarker: a labelled point marker on a tooth position, shown in the 3D view; the
// tooth's name is its text. The marker's place is saved as ORIGIN. GUI thread only.
#pragma once

#include "OrvanView/objects/TItem3D.h"

#include <memory>

class xMarkerVTK;

class TToothMarker : public TItem3D
{
    Q_OBJECT
public:
    TToothMarker();
    ~TToothMarker() override;

    void Init() override;
    void OnViewWidgetEvent(xViewWidgetBase *view, int kind) override;
    void SetVisible(int flag) override;
    void SaveToXml(CXml &document, const QString &prefix) override;
    void LoadFromXml(CXml &document, const QString &prefix) override;
    void ShowStatusHint(int state) override;
    void Move(const double *offset) override;

    // Replaces the marker by one in the 3D view at the point with the text; the object
    // takes the text as its name.
    void SetMarker(const double point[3], const QString &text);
    // The marker's position; without a marker "Invalid toothHandle" and false.
    bool GetMarkerPosition(double point[3]) const;
    xMarkerVTK *GetMarker() const { return m_marker.get(); }

private:
    std::unique_ptr<xMarkerVTK> m_marker;
};
