// TMainForm: the planning viewer's main window. Holds the loaded volume (TRawData), the
// layout manager and the 3D item collection, reads the study lines of the hand-over,
// opens and saves projects, and sends viewer messages back to the browser.
//
// One instance per viewer run (made by xCreate, deleted by xExec). GUI thread only.
#pragma once

#include <QMainWindow>
#include <QString>

#include <cstdint>
#include <memory>

class QLabel;
class TItem3DCollection;
class TLayoutManager;
class TRawData;

namespace ruz {
class Client;
}

class TMainForm : public QMainWindow
{
    Q_OBJECT
public:
    TMainForm(ruz::Client *client, int viewerFlags, QWidget *parent = nullptr, Qt::WindowFlags flags = {});
    ~TMainForm() override;

    // First show: fonts, window geometry, layout and first views.
    void ShowForTheFirstTime();
    // Splits the study lines (escaped values, see ViewerHandOverText.h) into the volume's
    // study texts and sets the study reference text.
    void ParseStudyLines(const QString &studyLines);
    // Opens a ".pr" project with its side files; false (with a message) on failure.
    bool LoadProjectFile(const QString &projectFile, const QString &projectSource);
    // Saves the project into the project folder (".pr" and ".prinfo"); false on failure.
    bool SaveProjectFile(const QString &name);
    // Imports the STL files of the study folder as scene objects.
    void ImportStudyMeshes();
    // Sets up the "Recovery" folder for unsaved projects.
    void PrepareRecoveryFolder();
    // Sends "study reference,project folder,file" through the message callback, if any;
    // returns the callback's result, 0 when none is set.
    int SendViewerMessage(const QString &file);
    // Header caption (shown on the upper toolbar).
    void SetHeaderCaption(const QString &caption);

    TRawData *rawData() const { return m_rawData.get(); }
    TLayoutManager *layoutManager() const { return m_layoutManager.get(); }
    TItem3DCollection *items3D() const { return m_items3D.get(); }
    ruz::Client *cloudClient() const { return m_client; }
    int viewerFlags() const { return m_viewerFlags; }

    QString fileToOpen;
    QString projectName;
    QString projectFolder; // absolute, ends with "/"
    QString patientText;
    QString headerCaption;
    QString studyReference;
    QString recoveryFolder;
    QString loadedProjectFile;
    bool ready = false;

private:
    void ShowVolumeOverview();

    ruz::Client *m_client;
    int m_viewerFlags;
    std::unique_ptr<TRawData> m_rawData;
    std::unique_ptr<TLayoutManager> m_layoutManager;
    std::unique_ptr<TItem3DCollection> m_items3D;
    QLabel *m_captionLabel = nullptr;
    QLabel *m_volumeLabel = nullptr;
};

// Builds the main form's TRawData from the hand-over's volume (volume kind 1 or 2) and
// takes the viewer's own copy of the voxels. Returns 1.
int LoadRawData(TMainForm *form, const int16_t *voxels, const int *dims, const double *spacing,
                const double *orientation, const double *slicePositions, int windowLevel, int windowWidth,
                int volumeKind);
