// The small view controls of the control collection: the window and level control, which
// acts on every slice presenter at once, and the indicators that mark planes and slabs in
// the slice views. The indicators hold no geometry: the cursor tool draws their lines from
// the owner views, and the collection switches them on and off. The export cross indicator
// also holds the range of an image stack along its view's normal and writes that stack into
// a report document. GUI thread only.
#pragma once

#include "OrvanView/objects/TControl3D.h"

#include <QPointer>

#include <vector>

class CXml;
class QProgressBar;

class TContrastControl : public TControl3D
{
    Q_OBJECT
public:
    TContrastControl();
    void Init() override;
    // Every owner slice presenter takes the window and level.
    void SetWindowLevel(double window, double level);
    // A drag in a view: the 3D view changes its volume's window and level; any other view
    // changes every 2D owner presenter by the two amounts.
    void ChangeWindowLevel(double windowChange, double levelChange, xViewWidgetBase *view);
};

// The slab indicator of the multiplanar views.
class TMIPIndicator : public TControl3D
{
    Q_OBJECT
public:
    TMIPIndicator();
    void Init() override;
};

// The slab indicator of the panoramic view; its owners include the visible panoramic
// presenter.
class TCPRMIPIndicator : public TControl3D
{
    Q_OBJECT
public:
    static constexpr std::size_t kBufferSize = 45000;

    TCPRMIPIndicator();
    void Init() override;
    void AssignOwners() override;

private:
    // Two line buffers with their fill counts; the slab lines are drawn from the panoramic
    // curve's own copies, so nothing fills them yet.
    std::vector<double> m_upper = std::vector<double>(kBufferSize, 0.0);
    std::vector<double> m_lower = std::vector<double>(kBufferSize, 0.0);
    int m_upperCount = 0;
    int m_lowerCount = 0;
};

class TCrossIndicator : public TControl3D
{
    Q_OBJECT
public:
    TCrossIndicator();
    void Init() override;
};

class TCPRCrossIndicator : public TCrossIndicator
{
    Q_OBJECT
public:
    TCPRCrossIndicator();
    void Init() override;
};

// The image stack exported from one slice view: centred on the view's slice, spanning the
// given share of the volume along the view's normal, one image every spacing.
class TExportCrossIndicator : public TControl3D
{
    Q_OBJECT
public:
    // The most images one stack may hold.
    static constexpr int kMaxImages = 100000;

    TExportCrossIndicator();
    void Init() override;

    void SetView(xViewWidgetBase *view);
    xViewWidgetBase *GetView() const;
    // spacing in isotropic units (> 0), percentage 0..100, full range when the flag is not 0.
    // False (nothing changes) without a view, a volume, a positive spacing or a finite
    // percentage, and for a stack of more than kMaxImages images.
    bool SetStackParameters(double spacing, double percentage, double fullRange);
    // ceil(stack length / spacing), at least 1 for a computed stack; 0 before.
    int GetImageCount() const;
    // Appends one image per slice of the stack under prefix + name; the bar (optional)
    // advances by step per image. Answers the number of images written.
    int ExportStack(CXml &document, const QString &prefix, const QString &name, QProgressBar *bar, int step);

    void GetStackStart(double out[3]) const;
    void GetStackEnd(double out[3]) const;
    double GetStackLength() const { return m_stackLength; }
    double GetImageSpacing() const { return m_spacing; }

private:
    QPointer<xViewWidgetBase> m_view;
    double m_spacing = 0.0;
    double m_percentage = 100.0;
    double m_fullRange = 1.0;
    double m_start[3] = {0, 0, 0};
    double m_end[3] = {0, 0, 0};
    double m_stackLength = 0.0;
};
