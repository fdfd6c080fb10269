// Catalogue browsing: the implant maker list (local makers and cloud collections), the
// selection cascade from implant maker down to the secondary parts, references resolved
// for display, selection by names and the path labels.
#include "OrvanView/library/LibraryItemData.h"
#include "OrvanView/library/STLLibraryForm.h"
#include "OrvanView/library/TSTLLibraryBaseViewer.h"
#include "OrvanView/panels/STLListWidget.h"
#include "OrvanView/panels/TModelLibrary.h"
#include "common/Settings.h"

#include <QLabel>

#include <map>

using namespace STLLibraryV2;

namespace {
namespace library_selection_detail {

QString Latin1(const std::string &text)
{
    return QString::fromLatin1(text.data(), int(text.size()));
}

// Lower-cased bytes (ASCII capitals only, as tolower in the "C" locale).
std::string ToLowerText(const std::string &text)
{
    std::string lower = text;
    for (char &c : lower)
        if (c >= 'A' && c <= 'Z')
            c = char(c + ('a' - 'A'));
    return lower;
}

template <typename Record>
void FillList(STLListWidget *list, const std::vector<Record> &records)
{
    list->ClearList();
    for (const Record &record : records) {
        auto *item = new QListWidgetItem(Latin1(record.name), list);
        item->setToolTip(item->text());
        SetItemRecord(item, record);
    }
    list->SetupFonts();
}

// The objects whose GUIDs the references name, each at most once; a reference is used up
// by the first object it matches.
template <typename Object>
std::vector<Object> FilterByReferences(const std::vector<Object> &objects, const std::vector<GuidBytes> &references)
{
    std::vector<GuidBytes> remaining = references;
    std::vector<Object> kept;
    for (const Object &object : objects) {
        if (remaining.empty())
            break;
        for (auto it = remaining.begin(); it != remaining.end(); ++it)
            if (GuidEquals(*it, object.guid)) {
                kept.push_back(object);
                remaining.erase(it);
                break;
            }
    }
    return kept;
}

// For each reference in order, the first object of that GUID across the makers' lists.
template <typename Object>
std::vector<Object> ResolveReferences(const std::vector<AbutmentManufacturer> &makers,
                                      std::vector<Object> AbutmentManufacturer::*list,
                                      const std::vector<GuidBytes> &references)
{
    std::vector<Object> resolved;
    for (const GuidBytes &reference : references) {
        bool found = false;
        for (const AbutmentManufacturer &maker : makers) {
            for (const Object &object : maker.*list)
                if (GuidEquals(object.guid, reference)) {
                    resolved.push_back(object);
                    found = true;
                    break;
                }
            if (found)
                break;
        }
    }
    return resolved;
}

template <typename Record>
std::unique_ptr<Record> CurrentRecord(STLListWidget *list)
{
    QListWidgetItem *item = list->currentItem();
    if (!item || list->RemoteItems().contains(item))
        return nullptr;
    return std::make_unique<Record>(ItemRecord<Record>(item));
}

} // namespace library_selection_detail
} // namespace

using namespace library_selection_detail;

void TSTLLibraryBaseViewer::ReloadCatalogue()
{
    m_catalogue = std::make_unique<Catalogue>();
    m_catalogue->Load(m_libraryFolder.toStdString());
    RebuildManufacturerList();
}

std::vector<ImplantManufacturer> TSTLLibraryBaseViewer::GetLocalCategories() const
{
    std::vector<ImplantManufacturer> local = m_catalogue->implantManufacturers;
    for (const char *folderLibrary : {"Pins", "Sleeves"}) {
        for (auto it = local.begin(); it != local.end(); ++it)
            if (it->name == folderLibrary) {
                local.erase(it);
                break;
            }
    }
    return local;
}

void TSTLLibraryBaseViewer::RebuildManufacturerList()
{
    STLListWidget *list = m_form->listwidget_manufacturer;
    list->ClearList();
    std::vector<ruz::AssetFile> remote = m_remoteCollections;
    for (const char *folderLibrary : {"Pins", "Sleeves"}) {
        for (auto it = remote.begin(); it != remote.end(); ++it)
            if (it->name == folderLibrary) {
                remote.erase(it);
                break;
            }
    }
    auto isImplantMaker = [this](const std::string &name) {
        for (const ImplantManufacturer &maker : m_catalogue->implantManufacturers)
            if (maker.name == name)
                return true;
        return false;
    };
    auto isAbutmentMaker = [this](const std::string &name) {
        for (const AbutmentManufacturer &maker : m_catalogue->abutmentManufacturers)
            if (maker.name == name)
                return true;
        return false;
    };
    std::vector<ruz::AssetFile> offered;
    for (const ruz::AssetFile &asset : remote)
        if (!(isAbutmentMaker(asset.name) && !isImplantMaker(asset.name)))
            offered.push_back(asset);

    struct Entry {
        const ImplantManufacturer *local = nullptr;
        std::string remoteName;
    };
    const std::vector<ImplantManufacturer> local = GetLocalCategories();
    std::map<std::string, Entry> merged; // lower-cased name -> entry; the first insert wins
    for (const ImplantManufacturer &maker : local)
        merged.emplace(ToLowerText(maker.name), Entry{&maker, std::string()});
    for (const ruz::AssetFile &asset : offered)
        merged.emplace(ToLowerText(asset.name), Entry{nullptr, asset.name});
    for (const auto &pair : merged) {
        if (pair.second.local) {
            auto *item = new QListWidgetItem(Latin1(pair.second.local->name), list);
            item->setToolTip(item->text());
            SetItemRecord(item, *pair.second.local);
        } else {
            list->AddRemoteItem(QString::fromStdString(pair.second.remoteName));
        }
    }
}

void TSTLLibraryBaseViewer::ReloadKeepingSelection()
{
    STLListWidget *list = m_form->listwidget_manufacturer;
    const QString current = list->currentItem() ? list->currentItem()->text() : QString();
    ReloadCatalogue();
    if (current.isEmpty())
        return;
    for (int row = 0; row < list->count(); ++row)
        if (list->item(row)->text() == current)
            list->SelectItem(list->item(row));
}

bool TSTLLibraryBaseViewer::SelectListItemByName(STLListWidget *list, const std::string &name, ListHandler handler)
{
    const QByteArray wanted(name.data(), int(name.size()));
    for (int row = 0; row < list->count(); ++row) {
        QListWidgetItem *item = list->item(row);
        if (list->RemoteItems().contains(item) || item->text().toLatin1() != wanted)
            continue;
        list->SelectItem(item);
        if (handler)
            (this->*handler)(item);
        return true;
    }
    return false;
}

void TSTLLibraryBaseViewer::FillImplantModels(QListWidgetItem *item, ListHandler next)
{
    STLLibraryForm &f = *m_form;
    for (STLListWidget *list : {f.listwidget_implant_model, f.listwidget_implant_sizes,
                                f.listwidget_abutment_manufacturer, f.listwidget_abutment_model,
                                f.listwidget_abutment_size, f.listwidget_secondary_abutment,
                                f.listwidget_secondary_scan_abutment, f.listwidget_scan_abutment, f.listwidget_analog})
        list->ClearList();
    const ImplantManufacturer maker = ItemRecord<ImplantManufacturer>(item);
    FillList(f.listwidget_implant_model, maker.models);
    if (!maker.models.empty())
        SelectListItemByName(f.listwidget_implant_model, maker.models.front().name, next);
    UpdateImplantPathLabel();
    UpdateAbutmentPathLabel();
}

void TSTLLibraryBaseViewer::FillImplantSizes(QListWidgetItem *item, ListHandler next)
{
    STLLibraryForm &f = *m_form;
    for (STLListWidget *list : {f.listwidget_abutment_manufacturer, f.listwidget_implant_sizes,
                                f.listwidget_abutment_model, f.listwidget_abutment_size,
                                f.listwidget_secondary_abutment, f.listwidget_secondary_scan_abutment,
                                f.listwidget_scan_abutment, f.listwidget_analog})
        list->ClearList();
    const ImplantModel model = ItemRecord<ImplantModel>(item);
    FillList(f.listwidget_implant_sizes, model.implants);
    if (!model.implants.empty())
        SelectListItemByName(f.listwidget_implant_sizes, model.implants.front().name, next);
    UpdateImplantPathLabel();
    UpdateAbutmentPathLabel();
}

void TSTLLibraryBaseViewer::OnImplantManufacturerSelected(QListWidgetItem *item)
{
    FillImplantModels(item, &TSTLLibraryBaseViewer::OnImplantModelSelected);
    OnSelectionStep(0);
}

void TSTLLibraryBaseViewer::ShowImplantManufacturer(QListWidgetItem *item)
{
    FillImplantModels(item, nullptr);
}

void TSTLLibraryBaseViewer::OnImplantModelSelected(QListWidgetItem *item)
{
    FillImplantSizes(item, &TSTLLibraryBaseViewer::OnComponentSelected);
    OnSelectionStep(1);
}

void TSTLLibraryBaseViewer::ShowImplantModel(QListWidgetItem *item)
{
    FillImplantSizes(item, nullptr);
}

void TSTLLibraryBaseViewer::OnComponentSelected(QListWidgetItem *item)
{
    STLLibraryForm &f = *m_form;
    if (item && item->listWidget() == f.listwidget_implant_sizes) {
        OnImplantSizeSelected(item);
        OnSelectionStep(2);
    } else if (item && item->listWidget() == f.listwidget_abutment_size) {
        OnAbutmentSizeSelected(item);
        OnSelectionStep(5);
    }
    const auto implant = CurrentRecord<ImplantObject>(f.listwidget_implant_sizes);
    const auto abutment = CurrentRecord<AbutmentObject>(f.listwidget_abutment_size);
    const auto analogue = CurrentRecord<ImplantAnalogueObject>(f.listwidget_analog);
    const auto scan = CurrentRecord<PrimaryScanAbutmentObject>(f.listwidget_scan_abutment);
    const auto secondary = CurrentRecord<SecondaryAbutmentObject>(f.listwidget_secondary_abutment);
    const auto secondaryScan = CurrentRecord<SecondaryScanAbutmentObject>(f.listwidget_secondary_scan_abutment);
    const auto sleeve = CurrentRecord<TSleeveInfo>(f.listwidget_sleeve);
    const auto model = CurrentRecord<TModelInfo>(f.listwidget_model);
    Update(implant.get(), abutment.get(), analogue.get(), scan.get(), secondary.get(), secondaryScan.get(),
           sleeve.get(), model.get());
}

std::vector<AbutmentManufacturer>
TSTLLibraryBaseViewer::GetCompatibleAbutmentManufacturers(const ImplantObject &implant) const
{
    std::vector<AbutmentManufacturer> compatible;
    for (const AbutmentManufacturer &maker : m_catalogue->abutmentManufacturers) {
        AbutmentManufacturer offered;
        offered.name = maker.name;
        if (!implant.abutmentRefs.empty()) {
            for (const AbutmentModel &model : maker.models) {
                std::vector<AbutmentObject> kept = FilterByReferences(model.abutments, implant.abutmentRefs);
                if (!kept.empty())
                    offered.models.push_back(AbutmentModel{model.name, std::move(kept)});
                offered.implantAnalogues = FilterByReferences(maker.implantAnalogues, implant.analogueRefs);
                offered.scanAbutments = FilterByReferences(maker.scanAbutments, implant.scanAbutmentRefs);
            }
        }
        if (!offered.models.empty() || !offered.implantAnalogues.empty() || !offered.scanAbutments.empty())
            compatible.push_back(std::move(offered));
    }
    return compatible;
}

void TSTLLibraryBaseViewer::OnImplantSizeSelected(QListWidgetItem *item)
{
    STLLibraryForm &f = *m_form;
    for (STLListWidget *list : {f.listwidget_abutment_manufacturer, f.listwidget_abutment_model,
                                f.listwidget_abutment_size, f.listwidget_secondary_abutment,
                                f.listwidget_secondary_scan_abutment, f.listwidget_scan_abutment, f.listwidget_analog})
        list->ClearList();
    const int showAll = ReadIntSetting(QString(), QStringLiteral("ShowAllAbutmentManufacturers"), 0);
    const ImplantObject implant = ItemRecord<ImplantObject>(item);
    const std::vector<AbutmentManufacturer> compatible = GetCompatibleAbutmentManufacturers(implant);
    std::vector<AbutmentManufacturer> offered;
    if (showAll == 0) {
        offered = compatible;
    } else {
        auto listed = [&offered](const std::string &name) {
            for (const AbutmentManufacturer &maker : offered)
                if (maker.name == name)
                    return true;
            return false;
        };
        for (const AbutmentManufacturer &maker : compatible)
            for (const AbutmentManufacturer &whole : m_catalogue->abutmentManufacturers)
                if (whole.name == maker.name) {
                    offered.push_back(whole);
                    break;
                }
        for (const AbutmentManufacturer &whole : m_catalogue->abutmentManufacturers)
            if (!listed(whole.name))
                offered.push_back(whole);
    }
    if (!SelectSleeve(implant.sleeveText) && f.listwidget_sleeve_manufacturer->count() > 0) {
        QListWidgetItem *first = f.listwidget_sleeve_manufacturer->item(0);
        f.listwidget_sleeve_manufacturer->SelectItem(first);
        FillSleeveList(first);
        if (f.listwidget_sleeve->count() > 0)
            f.listwidget_sleeve->SelectItem(f.listwidget_sleeve->item(0));
    }
    if (!SelectListItemByName(f.listwidget_model, implant.modelText) && !m_modelLibrary->implantModels.isEmpty())
        SelectListItemByName(f.listwidget_model, m_modelLibrary->implantModels.front().name);
    FillList(f.listwidget_abutment_manufacturer, offered);
    UpdateImplantPathLabel();
    UpdateAbutmentPathLabel();
}

void TSTLLibraryBaseViewer::OnAbutmentManufacturerSelected(QListWidgetItem *item)
{
    STLLibraryForm &f = *m_form;
    for (STLListWidget *list : {f.listwidget_abutment_model, f.listwidget_abutment_size,
                                f.listwidget_secondary_abutment, f.listwidget_secondary_scan_abutment,
                                f.listwidget_scan_abutment, f.listwidget_analog})
        list->ClearList();
    const AbutmentManufacturer maker = ItemRecord<AbutmentManufacturer>(item);
    FillList(f.listwidget_abutment_model, maker.models);
    FillList(f.listwidget_analog, maker.implantAnalogues);
    FillList(f.listwidget_scan_abutment, maker.scanAbutments);
    UpdateAbutmentPathLabel();
    OnSelectionStep(3);
}

void TSTLLibraryBaseViewer::OnAbutmentModelSelected(QListWidgetItem *item)
{
    m_form->listwidget_secondary_scan_abutment->ClearList();
    m_form->listwidget_secondary_abutment->ClearList();
    FillList(m_form->listwidget_abutment_size, ItemRecord<AbutmentModel>(item).abutments);
    UpdateAbutmentPathLabel();
    OnSelectionStep(4);
}

void TSTLLibraryBaseViewer::OnAbutmentSizeSelected(QListWidgetItem *item)
{
    UpdateAbutmentPathLabel();
    const AbutmentObject abutment = ItemRecord<AbutmentObject>(item);
    const std::vector<AbutmentManufacturer> &makers = m_catalogue->abutmentManufacturers;
    FillList(m_form->listwidget_secondary_abutment,
             ResolveReferences(makers, &AbutmentManufacturer::secondaryAbutments, abutment.secondaryAbutmentRefs));
    FillList(m_form->listwidget_secondary_scan_abutment,
             ResolveReferences(makers, &AbutmentManufacturer::secondaryScanAbutments,
                               abutment.secondaryScanAbutmentRefs));
}

bool TSTLLibraryBaseViewer::SelectImplant(const std::string &manufacturer, const std::string &model,
                                          const std::string &size)
{
    return SelectListItemByName(m_form->listwidget_manufacturer, manufacturer,
                                &TSTLLibraryBaseViewer::ShowImplantManufacturer) &&
           SelectListItemByName(m_form->listwidget_implant_model, model, &TSTLLibraryBaseViewer::ShowImplantModel) &&
           SelectListItemByName(m_form->listwidget_implant_sizes, size,
                                &TSTLLibraryBaseViewer::OnImplantSizeSelected);
}

bool TSTLLibraryBaseViewer::SelectAbutment(const std::string &manufacturer, const std::string &model,
                                           const std::string &size)
{
    return SelectListItemByName(m_form->listwidget_abutment_manufacturer, manufacturer,
                                &TSTLLibraryBaseViewer::OnAbutmentManufacturerSelected) &&
           SelectListItemByName(m_form->listwidget_abutment_model, model,
                                &TSTLLibraryBaseViewer::OnAbutmentModelSelected) &&
           SelectListItemByName(m_form->listwidget_abutment_size, size,
                                &TSTLLibraryBaseViewer::OnAbutmentSizeSelected);
}

bool TSTLLibraryBaseViewer::SelectSleeve(const std::string &selection)
{
    const QStringList parts = QString::fromLatin1(selection.data(), int(selection.size()))
                                  .split(QStringLiteral("__"), Qt::KeepEmptyParts, Qt::CaseSensitive);
    if (parts.size() != 2)
        return false;
    STLListWidget *makers = m_form->listwidget_sleeve_manufacturer;
    bool found = false;
    for (int row = 0; row < makers->count() && !found; ++row)
        if (makers->item(row)->text() == parts[0]) {
            makers->SelectItem(makers->item(row));
            FillSleeveList(makers->item(row));
            found = true;
        }
    if (!found)
        return false;
    STLListWidget *sleeves = m_form->listwidget_sleeve;
    for (int row = 0; row < sleeves->count(); ++row)
        if (sleeves->item(row)->text() == parts[1]) {
            sleeves->SelectItem(sleeves->item(row));
            return true;
        }
    return false;
}

void TSTLLibraryBaseViewer::FillSleeveList(QListWidgetItem *item)
{
    const SleeveVector sleeves = ItemRecord<SleeveVector>(item);
    STLListWidget *list = m_form->listwidget_sleeve;
    list->ClearList();
    for (const TSleeveInfo &sleeve : sleeves) {
        const QString text = QString::fromLatin1(sleeve.model);
        auto *row = new QListWidgetItem(text, list);
        row->setToolTip(text);
        SetItemRecord(row, sleeve);
    }
    list->SetupFonts();
}

void TSTLLibraryBaseViewer::UpdateImplantPathLabel()
{
    QString text = QStringLiteral("// ");
    STLLibraryForm &f = *m_form;
    if (QListWidgetItem *maker = f.listwidget_manufacturer->currentItem())
        text += Latin1(ItemRecord<ImplantManufacturer>(maker).name);
    if (QListWidgetItem *model = f.listwidget_implant_model->currentItem())
        text += QStringLiteral(" > ") + Latin1(ItemRecord<ImplantModel>(model).name);
    if (QListWidgetItem *size = f.listwidget_implant_sizes->currentItem())
        text += QStringLiteral(" > ") + Latin1(ItemRecord<ImplantObject>(size).name);
    f.label_implant_selection->setText(text);
}

void TSTLLibraryBaseViewer::UpdateAbutmentPathLabel()
{
    QString text = QStringLiteral("//");
    STLLibraryForm &f = *m_form;
    if (QListWidgetItem *maker = f.listwidget_abutment_manufacturer->currentItem())
        text += Latin1(ItemRecord<AbutmentManufacturer>(maker).name);
    if (QListWidgetItem *model = f.listwidget_abutment_model->currentItem())
        text += QStringLiteral(" > ") + Latin1(ItemRecord<AbutmentModel>(model).name);
    if (QListWidgetItem *size = f.listwidget_abutment_size->currentItem())
        text += QStringLiteral(" > ") + Latin1(ItemRecord<AbutmentObject>(size).name);
    f.label_abutment_selection->setText(text);
}
