// TSTLLibraryBaseViewer: the component library browser panel. The user walks from implant
// maker to model to size; the size decides which abutment makers are offered, and from
// there abutment model and size, scan abutments, analogues and secondary parts; the sleeve
// and the analog-extrusion model are preselected from the implant size. The implant maker
// list merges the local catalogue (the "stldb" folder of the user data folder) with the cloud
// service's "stl" collections, which can be downloaded from it; library archives (ZIP) are
// imported into the library folder.
//
// The selection state is the current row of each list. After every selection the browser
// reports the eight selected records through Update and the step just completed through
// OnSelectionStep (0 implant maker .. 5 abutment size); both are empty here and overridden
// by the planning side's component panel. The library dialog shows TSTLLibraryViewer.
//
// Threads: everything runs on the GUI thread. The cloud listener is called on the client's
// completion thread; it hands the asset list over with InvokeInMainThread (the task holds the
// browser by QPointer and does nothing once it is gone) and download progress through the
// queued updateProgress signal. The listener is registered from construction to
// destruction, so no callback reaches a destroyed browser.
#pragma once

#include "OrvanCAD/components/CatalogueRecords.h"
#include "OrvanView/TModelInfo.h"
#include "OrvanView/TSleeveInfo.h"
#include "OrvanView/library/STLLibraryEntryInfo.h"
#include "OrvanView/panels/TBaseWizard.h"
#include "cloud/Records.h"

#include <QList>
#include <QMap>

#include <memory>
#include <string>
#include <vector>

class QAbstractButton;
class QFrame;
class QListWidgetItem;
class QMargins;
class STLListWidget;
class TModelLibrary;
class TSleeveLibrary;
class TSwitcher;
class RUZClientSTLDelegate;
struct STLLibraryForm;

namespace ruz {
class Client;
}

class TSTLLibraryBaseViewer : public TBaseWizard
{
    Q_OBJECT
public:
    TSTLLibraryBaseViewer(ruz::Client *client, QWidget *parent = nullptr);
    ~TSTLLibraryBaseViewer() override;

    virtual void OnSelectionStep(int step);
    virtual void ShowSecondaryComponents(bool on);
    virtual void SetPartVisible(int objectType, bool visible);
    virtual void Update(const STLLibraryV2::ImplantObject *implant, const STLLibraryV2::AbutmentObject *abutment,
                        const STLLibraryV2::ImplantAnalogueObject *analogue,
                        const STLLibraryV2::PrimaryScanAbutmentObject *scanAbutment,
                        const STLLibraryV2::SecondaryAbutmentObject *secondaryAbutment,
                        const STLLibraryV2::SecondaryScanAbutmentObject *secondaryScanAbutment,
                        const TSleeveInfo *sleeve, const TModelInfo *model);

    void ClearSelectionLists();

    // ---- catalogue browsing (STLLibrarySelection.cpp) ----
    void ReloadCatalogue();
    void ReloadKeepingSelection();
    std::vector<STLLibraryV2::ImplantManufacturer> GetLocalCategories() const;
    std::vector<STLLibraryV2::AbutmentManufacturer>
    GetCompatibleAbutmentManufacturers(const STLLibraryV2::ImplantObject &implant) const;
    bool SelectImplant(const std::string &manufacturer, const std::string &model, const std::string &size);
    bool SelectAbutment(const std::string &manufacturer, const std::string &model, const std::string &size);
    bool SelectSleeve(const std::string &selection);
    void UpdateImplantPathLabel();
    void UpdateAbutmentPathLabel();
    void OnImplantSizeSelected(QListWidgetItem *item);
    void OnAbutmentSizeSelected(QListWidgetItem *item);
    void ShowImplantManufacturer(QListWidgetItem *item);
    void ShowImplantModel(QListWidgetItem *item);

    // ---- library files (STLLibraryFiles.cpp) ----
    std::string GetUnpackedMeshPath(const std::string &manufacturer, const std::string &kind,
                                    const std::string &fileName) const;
    STLLibraryEntryInfo MakeImplantEntryInfo(const STLLibraryV2::ImplantObject &implant) const;

    const STLLibraryV2::Catalogue &catalogue() const { return *m_catalogue; }
    const STLLibraryForm &form() const { return *m_form; }
    QString libraryFolder() const { return m_libraryFolder; }
    const std::vector<ruz::AssetFile> &remoteCollections() const { return m_remoteCollections; }
    TSwitcher *secondarySwitch() const { return m_switch; }

public Q_SLOTS:
    void OnImplantManufacturerSelected(QListWidgetItem *item);
    void OnImplantModelSelected(QListWidgetItem *item);
    void OnComponentSelected(QListWidgetItem *item);
    void OnAbutmentManufacturerSelected(QListWidgetItem *item);
    void OnAbutmentModelSelected(QListWidgetItem *item);
    void FillSleeveList(QListWidgetItem *item);
    void RebuildManufacturerList();
    // The archive chooser, then the import into the library folder (STLLibraryImport.cpp).
    void ImportLocalLibrary();
    // Imports the archive into "<library folder>/<base name>"; empty on success, else why
    // (the library folder is then as it was). Reloads the lists either way.
    QString ImportLibraryArchive(const QString &archive);
    void RequestAssetDownload(const QString &collectionName);

Q_SIGNALS:
    void updateProgress(QString name, float progess);
    void reload();

protected:
    void resizeEvent(QResizeEvent *event) override;

    // Member family of SelectListItemByName: finds the first row whose Latin-1 text equals
    // name, makes it current and runs handler on it.
    using ListHandler = void (TSTLLibraryBaseViewer::*)(QListWidgetItem *);
    bool SelectListItemByName(STLListWidget *list, const std::string &name, ListHandler handler = nullptr);
    // The rows below a chosen implant maker (its models) or model (its sizes), cleared and
    // refilled; the first row is selected and handed to next.
    void FillImplantModels(QListWidgetItem *item, ListHandler next);
    void FillImplantSizes(QListWidgetItem *item, ListHandler next);

    std::string m_editedObjectName;
    ruz::Client *m_client = nullptr;
    std::unique_ptr<RUZClientSTLDelegate> m_delegate;
    std::unique_ptr<STLLibraryForm> m_form;
    std::unique_ptr<STLLibraryV2::Catalogue> m_catalogue;
    TSwitcher *m_switch = nullptr;
    bool m_firstActivation = true;
    std::unique_ptr<TSleeveLibrary> m_sleeveLibrary;
    std::unique_ptr<TModelLibrary> m_modelLibrary;
    std::vector<ruz::AssetFile> m_remoteCollections;
    QList<QWidget *> m_ownedWidgets;
    QMap<int, QAbstractButton *> m_partToggles;
    QString m_libraryFolder;

private:
    void ConnectCloudLibrary();
    void FillAbutmentSizes(const STLLibraryV2::AbutmentModel &model);
};

// A frame without parent (fixed width, preferred height) with a vertical layout of the
// given margins, for subclasses' extra controls.
QFrame *CreateFrameWithLayout(const QMargins &margins);

// The first and second size values of a size text ("4.1x10mm"), read as Latin-1; 0 when
// the text has none.
double SizeTextDiameter(const std::string &text);
double SizeTextLength(const std::string &text);
