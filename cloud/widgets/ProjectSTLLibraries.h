// The component STL libraries a project needs: its implants read from the project document,
// the download dialog of the pool "stl" that fetches the libraries the asset cache lacks
// (after asking), and the dialog the browser shows while it unpacks downloaded libraries.
// GUI thread only (the download dialog's listener side is its base's).
#pragma once

#include "cloud/widgets/AssetDialogs.h"

#include <QDialog>
#include <QString>

#include <string_view>
#include <vector>

class CXml;
class QHBoxLayout;
class QLabel;

// One implant of a project document; views into the document's storage (empty when absent).
struct ProjectImplantInfo {
    std::string_view implantManufacturer;
    std::string_view implantOriginalName;
    std::string_view implantModelName;
    std::string_view abutmentManufacturer;
    std::string_view abutmentName;
    std::string_view abutmentModelName;
    std::string_view implantName;
};

// The implants (objects of type 8) of the document's 3D collection, in object order.
std::vector<ProjectImplantInfo> ReadProjectImplants(const CXml &document);

class TProjectSTLAssetDownloaderDialog : public TProjectBaseAssetDownloaderDialog
{
    Q_OBJECT
public:
    TProjectSTLAssetDownloaderDialog(ruz::Client *client, QWidget *parent = nullptr);

    // 0: nothing to fetch or everything fetched; 1: the download was cancelled or closed;
    // 2: the user declined it.
    int downloadProjectLibraries(const QString &projectDocument);
};

class TProjectSTLAssetDecompressionDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TProjectSTLAssetDecompressionDialog(QWidget *parent = nullptr);
    void acceptIfDone(bool done);

private:
    QLabel *m_label = nullptr;
    QHBoxLayout *m_layout = nullptr;
};
