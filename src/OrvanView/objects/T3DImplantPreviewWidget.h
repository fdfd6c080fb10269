// T3DImplantPreviewWidget: one implant (or pin) shown alone in a small 3D view, for the
// settings dialogs and the layout manager. It keeps a private preview implant built from
// the descriptions of the object it is handed (model, the five mounted parts, sleeve,
// model tool and what is shown), so changes to the preview never reach the plan, and it
// draws the dimensioned sleeve of the surgical guide beside the implant while the drill
// guide is shown and the plan holds an implant. GUI thread only.
#pragma once

#include <QWidget>

#include <memory>

class TImplant;
class TPin;
class TPresenterWindow3D;
class vtkActor;
class vtkRenderer;
class xSleeveAnnotation;

class T3DImplantPreviewWidget : public QWidget
{
    Q_OBJECT
public:
    explicit T3DImplantPreviewWidget(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~T3DImplantPreviewWidget() override;

    // Shows a copy of the source (null: nothing); the preview implant is made the first
    // time and reused after.
    void ShowImplant(TPin *source);
    // Rebuilds the sleeve annotation (see the header comment); none without a preview.
    void UpdateSleeveAnnotation();
    void BuildSleeveAnnotation();

    TImplant *GetPreviewImplant() const { return m_preview.get(); }
    xSleeveAnnotation *GetSleeveAnnotation() const { return m_annotation.get(); }
    TPresenterWindow3D *GetPresenter() const { return m_presenter; }

private:
    void ResetCamera();

    std::unique_ptr<xSleeveAnnotation> m_annotation;
    std::unique_ptr<TImplant> m_preview;
    vtkRenderer *m_renderer = nullptr;
    TPresenterWindow3D *m_presenter = nullptr;
    // The annotation's sleeve actor (the annotation's props take its transform).
    struct SleeveProps;
    std::unique_ptr<SleeveProps> m_sleeveProps;
};
