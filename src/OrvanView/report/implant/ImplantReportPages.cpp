// What each page of the implant report holds: the page frame, the first page, the planning
// overview with the implant table, the planning scheme pages, the implant pages, the pin
// pages, the two tables and the page numbers. Rectangles are in percent of the page.
#include "OrvanView/report/implant/TImplantReportAdvanced.h"

#include "OrvanView/report/implant/TImplantReportPage.h"
#include "common/CXml.h"

#include <QCoreApplication>

#include <cmath>

namespace {

// Item kinds: tags by which the report finds its items again.
constexpr int kLogoKind = 0;
constexpr int kDensityKind = 2;
constexpr int kBoxKind = 3;
constexpr int kCellKind = 5;
constexpr int kViewKind = 10;
constexpr int kPageNumberKind = 12;
constexpr int kFrameKind = 13;

constexpr int kCentredWrapped = Qt::AlignCenter | Qt::TextWordWrap;
constexpr int kLeftWrapped = Qt::AlignLeft | Qt::TextWordWrap;
constexpr int kLeftTopWrapped = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
constexpr int kRightWrapped = Qt::AlignRight | Qt::TextWordWrap;

const QColor kHeaderBackground(200, 218, 225);
const QColor kEvenRow(240, 241, 241);
const QColor kOddRow(230, 231, 232);
const QColor kLabelRed(229, 123, 133);
const QColor kLabelGreen(213, 230, 169);

// The suffix the upper toolbar gives to sleeves taken from the project.
const char *const kFromProject = QT_TRANSLATE_NOOP("TUpperToolbar", " (from Project)");

QString YesNo(int value)
{
    return value ? TImplantReportAdvanced::tr("Yes") : TImplantReportAdvanced::tr("No");
}

} // namespace

QColor TImplantReportAdvanced::FontColour() const
{
    const QColor colour(m_settings.fontColour);
    return colour.isValid() ? colour : QColor(Qt::black);
}

QString TImplantReportAdvanced::Sleeve(const ImplantReportEntry &entry) const
{
    QString sleeve = entry.sleeve;
    return sleeve.remove(QCoreApplication::translate("TUpperToolbar", kFromProject), Qt::CaseSensitive);
}

QPixmap TImplantReportAdvanced::DataPicture(const QString &key) const
{
    QPixmap picture;
    if (m_data)
        m_data->GetPixmap(key.toLatin1().constData(), picture);
    return picture;
}

TImplantReportItem *TImplantReportAdvanced::AddText(TImplantReportPage *page, int kind, const QRectF &rect,
                                                    const QString &text, double size, int alignment)
{
    TImplantReportItem *item = page->addItem(kind);
    item->percentRect = rect;
    item->text = text;
    item->fontSize = size;
    item->alignment = alignment;
    return item;
}

TImplantReportItem *TImplantReportAdvanced::AddPicture(TImplantReportPage *page, int kind, const QRectF &rect,
                                                       const QString &key)
{
    TImplantReportItem *item = page->addItem(kind);
    item->percentRect = rect;
    item->setPicture(DataPicture(key));
    return item;
}

TImplantReportPage *TImplantReportAdvanced::NewPage()
{
    m_pages.push_back(std::make_unique<TImplantReportPage>());
    TImplantReportPage *page = m_pages.back().get();
    const double b = m_baseFontSize;

    const QRectF logoSlot = FindLayoutRect(0, QStringLiteral("LOGO"));
    TImplantReportItem *logo = page->addItem(kLogoKind);
    logo->percentRect = QRectF(logoSlot.x(), logoSlot.y(), logoSlot.width() * 0.8, (logoSlot.height() + 5) * 0.8);
    logo->setPicture(m_logo);
    logo->setBorderColor(Qt::white);

    TImplantReportItem *disclaimer =
        AddText(page, kFrameKind, QRectF(33, 91.5, 60, 8.5),
                tr("The image scale depends on printer settings and might not be in 1:1 ratio, check rulers on images "
                   "for reference.\nThe HU scale depends on acquisition machine calibration, please refer to "
                   "manufacturer settings and scan settings."),
                b * 1.3, Qt::AlignCenter);
    disclaimer->textColour = FontColour();

    TImplantReportItem *header =
        AddText(page, kFrameKind, FindLayoutRect(0, QStringLiteral("HEADER")),
                tr("Patient: ") + m_settings.patientName + QLatin1Char('\n') + tr("Date of birth: ") +
                    m_settings.dateOfBirth + QLatin1Char('\n') + tr("Project: ") + m_settings.projectName,
                b * 2.2, kRightWrapped);
    header->setBorderColor(Qt::white);

    TImplantReportItem *number = AddText(page, kPageNumberKind, QRectF(86, 94, 8, 3.2), QString(), b * 2.2,
                                         Qt::AlignCenter);
    number->textColour = FontColour();
    number->setBorderColor(Qt::white);

    TImplantReportItem *separator = page->addItem(kFrameKind);
    separator->percentRect = QRectF(5, 89.5, 90, 0);
    separator->setBorderColor(Qt::black);
    return page;
}

void TImplantReportAdvanced::AddImplantTableHeader(TImplantReportPage *page, double y, bool sleeveTopHeight)
{
    const QString titles[8] = {tr("Position"), tr("Manufacturer"), tr("Model"),          tr("Size"),
                               tr("Abutment"), tr("Abutment size"), tr("Sleeve"),
                               sleeveTopHeight ? tr("Sleeve top height") : tr("Collision warnings")};
    for (int i = 0; i < 8; ++i) {
        TImplantReportItem *cell = AddText(page, kCellKind, QRectF(5.5 + 11.25 * i, y, 11, 6.8), titles[i],
                                           m_baseFontSize * 1.7, kCentredWrapped);
        cell->backgroundColour = kHeaderBackground;
        cell->setBorderColor(Qt::white);
    }
}

void TImplantReportAdvanced::AddImplantRow(TImplantReportPage *page, int colourIndex, const ImplantReportEntry &entry,
                                           double y, bool sleeveTopHeight)
{
    const QString texts[7] = {entry.number,
                              entry.manufacturer,
                              entry.model,
                              WithCode(entry.size, entry.implantCode),
                              entry.abutment,
                              WithCode(entry.abutmentSize, entry.abutmentCode),
                              WithCode(Sleeve(entry), entry.sleeveCode)};
    const QColor background = colourIndex % 2 == 0 ? kEvenRow : kOddRow;
    for (int i = 0; i < 8; ++i) {
        TImplantReportItem *cell = AddText(page, kCellKind, QRectF(5.5 + 11.25 * i, y, 11, 6.54), QString(),
                                           m_baseFontSize * 1.7 * 0.9, kCentredWrapped);
        cell->backgroundColour = background;
        cell->textColour = FontColour();
        cell->setBorderColor(Qt::white);
        cell->setBold(true);
        if (i < 7) {
            cell->text = texts[i];
        } else if (sleeveTopHeight) {
            cell->text = entry.sleeveTopHeight + QStringLiteral(" mm");
            cell->backgroundColour = kEvenRow;
        } else {
            cell->text = CollisionText(entry.collisionStatus);
            cell->backgroundColour = CollisionColour(entry.collisionStatus);
        }
    }
}

void TImplantReportAdvanced::AddPinTableHeader(TImplantReportPage *page, double y)
{
    const QString titles[5] = {tr("Position"), tr("Manufacturer"), tr("Model"), tr("Size"), tr("Sleeve")};
    for (int i = 0; i < 5; ++i) {
        TImplantReportItem *cell = AddText(page, kCellKind, QRectF(5.5 + 7.95 * i, y, 7.7, 6.8), titles[i],
                                           m_baseFontSize * 1.7, Qt::AlignCenter);
        cell->backgroundColour = kHeaderBackground;
        cell->setBorderColor(Qt::white);
    }
}

void TImplantReportAdvanced::AddPinRow(TImplantReportPage *page, const ImplantReportEntry &entry, double y)
{
    const QString texts[5] = {entry.number, entry.manufacturer, entry.model, entry.size, Sleeve(entry)};
    for (int i = 0; i < 5; ++i) {
        TImplantReportItem *cell = AddText(page, kCellKind, QRectF(5.5 + 7.95 * i, y, 7.7, 6.54), texts[i],
                                           m_baseFontSize * 1.7 * 0.9, kCentredWrapped);
        cell->backgroundColour = kEvenRow;
        cell->textColour = FontColour();
        cell->setBorderColor(Qt::white);
        cell->setBold(true);
    }
}

void TImplantReportAdvanced::AddFirstPageSection(TImplantReportPage *page, const QRectF &slot, const QString &title,
                                                 const QString &labels, const QString &values)
{
    const double b = m_baseFontSize, x = slot.x(), y = slot.y(), w = slot.width(), h = slot.height();
    AddText(page, kFrameKind, QRectF(x, y - 1, w + 4, 4), title, b * 3.1, kLeftWrapped)->textColour = FontColour();
    AddText(page, kFrameKind, QRectF(x, y + 3, 15, h - 3), labels, b * 2.2, kLeftWrapped)->textColour = FontColour();
    AddText(page, kFrameKind, QRectF(x + 15.3, y + 3, w, h - 3), values, b * 2.2, kLeftWrapped);
}

void TImplantReportAdvanced::AddFirstPage()
{
    TImplantReportPage *page = NewPage();
    const ImplantReportSettings &s = m_settings;
    const double b = m_baseFontSize;
    const QString nl(QLatin1Char('\n'));

    const QRectF patient = FindLayoutRect(0, QStringLiteral("3D"));
    AddFirstPageSection(page, patient, tr("Patient Information"),
                        QStringList{tr("Name: "), tr("Date of birth: "), tr("Clinician: "), tr("Drug therapies: "),
                                    tr("General health status: ")}
                            .join(nl),
                        QStringList{s.patientName, s.dateOfBirth, s.clinicianName, s.drugTherapy, s.generalHealth}
                            .join(nl));
    TImplantReportItem *title =
        AddText(page, kFrameKind, QRectF(patient.x(), patient.y() - 14, patient.width() + 6, 7), tr("Implant Report"),
                b * 3.1 * 1.5, kLeftWrapped);
    title->setBold(true);
    title->textColour = FontColour();

    AddFirstPageSection(page, FindLayoutRect(0, QStringLiteral("CPR")), tr("Exam Information"),
                        QStringList{tr("Exam Date: "), tr("Images: "), tr("Slice thickness: "), tr("Description: "),
                                    tr("Project name: "), tr("Last modified: ")}
                                .join(nl) +
                            nl,
                        QStringList{s.examDate, QString::number(s.numberOfImages), s.sliceThickness, s.description,
                                    s.projectName, s.lastModified}
                                .join(nl) +
                            nl);
    AddFirstPageSection(
        page, FindLayoutRect(0, QStringLiteral("SCREEN_CAPTURE")), tr("Planning Information"),
        QStringList{tr("Implants type: "), tr("Number of implants: "), tr("Immediate loading: "), tr("Type of guide: "),
                    tr("Type of fixation: "), tr("Flapless surgery: "), tr("Bone regeneration: "),
                    tr("Add Sinus Graft/Lift: "), tr("Add Nasal Graft/Lift: ")}
            .join(nl),
        QStringList{s.implantType, QString::number(s.numberOfImplants), s.immediateLoading, s.typeOfGuide,
                    s.typeOfFixation, YesNo(s.flapless), YesNo(s.boneRegeneration), YesNo(s.sinusGraft),
                    YesNo(s.nasalGraft)}
            .join(nl));

    const struct {
        const char *slot;
        const char *picture;
        const char *caption;
    } views[] = {{"AXIAL", "FRONTAL", QT_TR_NOOP("Frontal view")},
                 {"SCOUT", "OCCUSAL", QT_TR_NOOP("Occlusal view")},
                 {"CORONAL", "LEFT", QT_TR_NOOP("Left view")},
                 {"SAGITTAL", "RIGHT", QT_TR_NOOP("Right view")}};
    for (const auto &view : views) {
        const QRectF r = FindLayoutRect(0, QLatin1String(view.slot));
        const double y = r.y() + 4;
        TImplantReportItem *picture =
            AddPicture(page, kFrameKind, QRectF(r.x(), y, r.width(), r.height()), QLatin1String(view.picture));
        picture->backgroundColour = Qt::black;
        picture->setBorderColor(Qt::black);
        AddText(page, kFrameKind, QRectF(r.x(), y + r.height() + 0.3, r.width(), 2), tr(view.caption), b * 2.2 * 0.8,
                kRightWrapped);
    }
}

void TImplantReportAdvanced::AddPlanningOverviewPages()
{
    TImplantReportPage *page = NewPage();
    const double b = m_baseFontSize;
    TImplantReportItem *cpr = page->addItem(kBoxKind);
    cpr->percentRect = FindLayoutRect(1, QStringLiteral("AXIAL"));
    cpr->setPicture(m_cpr);

    const QRectF notesSlot = FindLayoutRect(1, QStringLiteral("SCOUT"));
    QString overview;
    if (m_settingsDoc)
        m_settingsDoc->GetLocal8BitString("PlanningOverview", overview);
    TImplantReportItem *notes = AddText(
        page, kFrameKind, QRectF(notesSlot.x(), notesSlot.y() + 0.1, notesSlot.width(), notesSlot.height() - 0.1),
        tr("Notes: ") + QLatin1Char('\n') + overview, b * 2.2, kLeftTopWrapped);
    notes->setBorderColor(Qt::black);

    TImplantReportItem *title = AddText(page, kFrameKind, FindLayoutRect(1, QStringLiteral("SAGITTAL")),
                                        tr("Planning scheme: Implants"), b * 3.1 * 1.5, Qt::AlignLeft);
    title->setBold(true);

    const QRectF table = FindLayoutRect(1, QStringLiteral("CORONAL"));
    AddImplantTableHeader(page, table.y(), false);
    double t0 = std::floor(table.y() + 6.8);
    int k = 0;
    for (size_t i = 0; i < m_implantOrder.size(); ++i, ++k) {
        double top = t0 + 1 + 6.8 * k;
        if (top > 85) {
            page = NewPage();
            AddImplantTableHeader(page, 19, false);
            t0 = 26;
            k = 0;
            top = 27;
        }
        AddImplantRow(page, static_cast<int>(i), *m_implantOrder[i], top, false);
    }
}

void TImplantReportAdvanced::AddPlanningSchemePage(int start, bool pins, bool texts)
{
    const std::vector<ImplantReportEntry *> &entries = pins ? m_pinOrder : m_implantOrder;
    const int n = std::min(4, static_cast<int>(entries.size()) - start);
    if (n <= 0)
        return;
    const double b = m_baseFontSize;
    TImplantReportPage *page = NewPage();
    TImplantReportItem *scheme = page->addItem(kViewKind);
    scheme->setPicture(DataPicture(pins ? QStringLiteral("PLANNING_SCHEME::IMAGE_PIN")
                                        : QStringLiteral("PLANNING_SCHEME::IMAGE")));
    scheme->percentRect = FindLayoutRect(2, QStringLiteral("AXIAL"));
    scheme->setBorderColor(Qt::gray);
    TImplantReportItem *title = page->addItem(kViewKind);

    const char *const slots[4] = {"SCOUT", "CORONAL", "SAGITTAL", "3D"};
    const double offset = texts ? 0 : 3.6 * 1.1;
    for (int k = 0; k < n; ++k) {
        const ImplantReportEntry &entry = *entries[start + k];
        TImplantReportItem *box = page->addItem(kBoxKind);
        TImplantReportItem *label = page->addItem(kBoxKind);
        box->setBorderColor(Qt::white);
        box->textColour = FontColour();
        box->alignment = kLeftWrapped;
        box->fontSize = b * 2.2;
        box->setConnector(entry.schemePosition, scheme);
        label->fontSize = b * 2.2;
        label->backgroundColour = entry.collisionStatus == kCollisionChecked ? kLabelGreen : kLabelRed;
        if (texts) {
            box->text = QLatin1Char('\n') + tr("Manufacturer: ") + entry.manufacturer + QStringLiteral("\n\n") +
                        tr("Model: ") + entry.model + QStringLiteral("\n\n") + tr("Size: ") + entry.size +
                        QStringLiteral("\n\n") + tr("Abutment: ") + entry.abutment + QStringLiteral("\n\n") +
                        tr("Abt. size: ") + entry.abutmentSize + QStringLiteral("\n\n");
            label->text = tr("Implant number: ") + entry.number;
        } else {
            const QString key = entry.prefix + (pins ? QStringLiteral("CROSS_SECTION") : QStringLiteral("CROSS_SECTION_1"));
            if (m_data && m_data->TagExists(key)) {
                box->setPicture(DataPicture(key));
                label->text = (pins ? tr("Pin name: ") : tr("Implant number: ")) + entry.number;
            }
        }
        const QRectF r = FindLayoutRect(2, QLatin1String(slots[k]));
        label->percentRect = QRectF(r.x(), r.y() + offset, r.width(), 3);
        box->percentRect = QRectF(r.x(), r.y() + 3 + offset, r.width(), r.height() - offset);
    }
    title->percentRect = FindLayoutRect(2, QStringLiteral("CPR"));
    title->text = pins ? tr("Planning scheme: Pins") : tr("Planning scheme: Implants");
    title->fontSize = b * 3.1 * 1.5;
    title->setBold(true);
    title->alignment = Qt::AlignLeft;
    title->textColour = FontColour();
}

void TImplantReportAdvanced::AddImplantPages()
{
    for (const ImplantReportEntry *entry : m_implantOrder)
        AddImplantPage(*entry);
}

void TImplantReportAdvanced::AddImplantPage(const ImplantReportEntry &entry)
{
    TImplantReportPage *page = NewPage();
    const double b = m_baseFontSize;
    const QString &prefix = entry.prefix;
    TImplantReportItem *graph = page->addItem(kViewKind);
    TImplantReportItem *caption = page->addItem(kDensityKind);
    TImplantReportItem *preview = page->addItem(kViewKind);
    TImplantReportItem *notes = page->addItem(kDensityKind);
    TImplantReportItem *view3D = page->addItem(kViewKind);
    TImplantReportItem *tangent = page->addItem(kViewKind);
    TImplantReportItem *number = page->addItem(kViewKind);

    const QRectF table = FindLayoutRect(3, QStringLiteral("AXIAL"));
    AddImplantTableHeader(page, table.y(), true);
    AddImplantRow(page, 0, entry, table.y() + 6.8 + 0.3, true);

    const QRectF previewSlot = FindLayoutRect(3, QStringLiteral("SCOUT"));
    preview->percentRect = previewSlot.translated(2, 0);
    const QString screenshotKey = QStringLiteral("ImplantScreenshot::") + entry.number;
    QPixmap screenshot;
    if (m_settingsDoc && m_settingsDoc->GetPixmap(screenshotKey.toLocal8Bit().constData(), screenshot) == 0 &&
        !screenshot.isNull())
        preview->setPicture(screenshot);

    int inside = 0, showDensity = 1;
    if (m_settingsDoc) {
        m_settingsDoc->GetInt("ShowDensityBoneMapInside", inside);
        m_settingsDoc->GetInt("ShowBoneDensity", showDensity);
    }
    const QRectF densitySlot = FindLayoutRect(3, QStringLiteral("CORONAL"));
    caption->percentRect = QRectF(densitySlot.x(), densitySlot.y() - 0.5, densitySlot.width(), 2);
    caption->fontSize = b * 1.7;
    graph->percentRect = densitySlot.translated(0, 0.5);
    if (inside == 1) {
        caption->text = tr("Bone density inside the implant volume");
        graph->setPicture(DataPicture(prefix + QStringLiteral("DENSITY_GRAPH_INSIDE")));
    } else {
        caption->text = tr("Bone density outside the implant volume (1 mm thickness)");
        graph->setPicture(DataPicture(prefix + QStringLiteral("DENSITY_GRAPH_OUTSIDE")));
    }

    const QRectF notesSlot = FindLayoutRect(3, QStringLiteral("SAGITTAL"));
    QString implantNotes;
    if (m_settingsDoc)
        m_settingsDoc->GetLocal8BitString((QStringLiteral("ImplantNotes::") + entry.number).toLocal8Bit().constData(),
                                          implantNotes);
    notes->percentRect = notesSlot;
    notes->text = tr("Notes: ") + QLatin1Char('\n') + implantNotes;
    notes->fontSize = b * 2.2;
    notes->setBorderColor(Qt::lightGray);
    notes->alignment = kLeftTopWrapped;
    if (showDensity == 0) {
        graph->text.clear();
        graph->setPicture(QPixmap());
        caption->text.clear();
        const double left = preview->percentRect.right() + 1.1;
        notes->percentRect.setLeft(left);
    }

    view3D->percentRect = FindLayoutRect(3, QStringLiteral("3D"));
    view3D->setPicture(DataPicture(prefix + QStringLiteral("3D_VIEW")));
    view3D->setBorderColor(Qt::white);
    double point[2] = {0, 0};
    if (m_data && (m_data->GetDoubleArray((prefix + QStringLiteral("3D_VIEW_PIN_POSITION")).toLatin1().constData(),
                                          point, 2) == 0 ||
                   m_data->GetDoubleArray((prefix + QStringLiteral("3D_VIEW_IMPLANT_POSITION")).toLatin1().constData(),
                                          point, 2) == 0))
        view3D->setMarker(QPointF(point[0], point[1]));

    tangent->percentRect = FindLayoutRect(3, QStringLiteral("SCREEN_CAPTURE"));
    tangent->setPicture(DataPicture(prefix + QStringLiteral("TANGENT_VIEW")));
    tangent->setBorderColor(Qt::white);

    number->percentRect = FindLayoutRect(3, QStringLiteral("CROSS_SECTION"));
    number->text = entry.number;
    number->fontSize = b * 3.1 * 2;
    number->alignment = Qt::AlignLeft;
    number->setBold(true);
    number->setBorderColor(Qt::white);

    const QRectF sections = FindLayoutRect(3, QStringLiteral("CPR"));
    for (int j = 0; j < 3; ++j) {
        const QString key = prefix + QStringLiteral("CROSS_SECTION_%1").arg(j);
        if (!m_data || !m_data->TagExists(key))
            continue;
        TImplantReportItem *section = AddPicture(
            page, kBoxKind,
            QRectF(sections.x() + j * (sections.width() / 3 + 0.1), sections.y(), sections.width() / 3,
                   sections.height()),
            key);
        section->setBorderColor(Qt::white);
    }
}

void TImplantReportAdvanced::AddPinPages()
{
    const QRectF scout = FindLayoutRect(4, QStringLiteral("SCOUT"));
    const QRectF coronal = FindLayoutRect(4, QStringLiteral("CORONAL"));
    const QRectF sagittal = FindLayoutRect(4, QStringLiteral("SAGITTAL"));
    for (size_t first = 0; first < m_pinOrder.size(); first += 3) {
        TImplantReportPage *page = NewPage();
        TImplantReportItem *title = AddText(page, kFrameKind, QRectF(5, 5, 10, 5), tr("Pins"),
                                            m_baseFontSize * 3.1 * 1.5, Qt::AlignLeft);
        title->setBold(true);
        for (size_t b = 0; b < 3 && first + b < m_pinOrder.size(); ++b) {
            const ImplantReportEntry &pin = *m_pinOrder[first + b];
            const QString &prefix = pin.prefix;
            TImplantReportItem *view3D = page->addItem(kViewKind);
            TImplantReportItem *axial = page->addItem(kViewKind);
            TImplantReportItem *section = page->addItem(kViewKind);
            const double t = scout.y() + b * 1.1 * scout.height();
            AddPinTableHeader(page, t);
            AddPinRow(page, pin, t + 6);

            view3D->percentRect = QRectF(scout.x(), t, scout.width(), scout.height());
            view3D->setPicture(DataPicture(prefix + QStringLiteral("3D_VIEW")));
            view3D->setBorderColor(Qt::white);
            double point[2] = {0, 0};
            if (m_data && m_data->GetDoubleArray((prefix + QStringLiteral("3D_VIEW_PIN_POSITION")).toLatin1().constData(),
                                                 point, 2) == 0)
                view3D->setMarker(QPointF(point[0], point[1]));

            axial->percentRect = coronal.translated(0, b * 1.1 * coronal.height());
            axial->setPicture(DataPicture(prefix + QStringLiteral("AXIAL")));
            axial->setBorderColor(Qt::white);
            section->percentRect = sagittal.translated(0, b * 1.1 * sagittal.height());
            section->setPicture(DataPicture(prefix + QStringLiteral("CROSS_SECTION")));
            section->setBorderColor(Qt::white);
        }
    }
}

void TImplantReportAdvanced::NumberPages()
{
    const int count = static_cast<int>(m_pages.size());
    for (int p = 0; p < count; ++p) {
        if (TImplantReportItem *item = m_pages[p]->itemOfKind(kPageNumberKind))
            item->text = tr("Page ") + QString::number(p + 1) + QLatin1Char('/') + QString::number(count);
    }
}
