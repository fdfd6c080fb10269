// TBaseWizard: the base of every work panel of the side-tab stack. The main window and the
// stack tell the shown panel through four hooks that it became current (Activate), that it
// is left (Deactivate), that the scene objects changed (ObjectsChanged) and that one object
// was just marked deleted (ObjectRemoved, after ObjectsChanged; the object is still alive
// with its deleted flag set). All four do nothing here. GUI thread only, called
// synchronously inside the caller's operation.
//
// The standard panel frame: BuildPanelFrame gives a panel its header with the title, its
// scrolling body and the shared "global_stylesheet.txt" (when it can be read; the panel
// keeps the default look otherwise).
#pragma once

#include <QWidget>

class QFrame;
class QLabel;
class QScrollArea;
class QVBoxLayout;
class TObject3D;

class TBaseWizard : public QWidget
{
    Q_OBJECT
public:
    explicit TBaseWizard(QWidget *parent = nullptr) : QWidget(parent) {}

    virtual void Activate() {}
    virtual void Deactivate() {}
    virtual void ObjectsChanged() {}
    virtual void ObjectRemoved(TObject3D *) {}
    // The design job moved to another step of the same panel: the panel shows it again.
    virtual void UpdateFromScene() {}
};

// The parts of the standard frame that a panel fills.
struct TPanelFrame {
    QVBoxLayout *outer = nullptr;
    QFrame *header = nullptr;      // property "frameHeader"
    QLabel *title = nullptr;       // property "mainFrameTitle"
    QScrollArea *scroll = nullptr; // no frame, no horizontal bar, resizable
    QWidget *body = nullptr;       // the scroll area's widget
    QVBoxLayout *bodyLayout = nullptr;
};

// Builds the frame on the panel: object name formName (unless it has one), design width
// 300, header titled title, scrolling body; then applies the shared style sheet.
TPanelFrame BuildPanelFrame(QWidget *panel, const QString &formName, const QString &title);
// A body section: a frame with the property "bottomBorder" added to the body.
QFrame *AddPanelSection(const TPanelFrame &frame);
// Applies "global_stylesheet.txt" to the widget when it can be read.
bool ApplyGlobalStyleSheet(QWidget *widget);
