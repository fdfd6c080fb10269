#include "OrvanView/library/STLLibraryForm.h"

#include "OrvanView/panels/STLListWidget.h"
#include "common/ConfirmDialog.h"

#include <QCoreApplication>
#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {
namespace library_form_detail {

QFrame *Frame(QWidget *parent, const char *name)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(QLatin1String(name));
    frame->setFrameShape(QFrame::NoFrame);
    return frame;
}

template <typename Layout>
Layout *Lay(QWidget *owner, int spacing, int left = 0, int top = 0, int right = 0, int bottom = 0)
{
    auto *layout = new Layout(owner);
    layout->setSpacing(spacing);
    layout->setContentsMargins(left, top, right, bottom);
    return layout;
}

QLabel *Label(QWidget *parent, const char *name, const char *property = nullptr)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    if (property)
        label->setProperty(property, true);
    return label;
}

STLListWidget *List(QWidget *parent, const char *name, bool barsAsNeeded = true)
{
    auto *list = new STLListWidget(parent);
    list->setObjectName(QLatin1String(name));
    if (barsAsNeeded) {
        list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    return list;
}

// A column of a label above its list: frame (vertical, 4).
QFrame *ListColumn(QWidget *parent, const char *frameName, QLabel *&label, const char *labelName, STLListWidget *&list,
                   const char *listName, bool barsAsNeeded = true)
{
    QFrame *frame = Frame(parent, frameName);
    auto *layout = Lay<QVBoxLayout>(frame, 4);
    label = Label(frame, labelName, "listTitleLabel");
    list = List(frame, listName, barsAsNeeded);
    layout->addWidget(label);
    layout->addWidget(list);
    return frame;
}

// A title row ("titleFrame": horizontal, 6, bottom margin 4) with its title label.
QFrame *TitleFrame(QWidget *parent, const char *frameName, QLabel *&title, const char *titleName)
{
    QFrame *frame = Frame(parent, frameName);
    frame->setProperty("titleFrame", true);
    auto *layout = Lay<QHBoxLayout>(frame, 6, 0, 0, 0, 4);
    title = Label(frame, titleName, "titleLabel");
    layout->addWidget(title);
    return frame;
}

// A single-list column: title row, then holder frames down to the list ("noBorder").
QFrame *SingleListColumn(QWidget *parent, const char *frameName, int spacing, const char *titleFrameName,
                         QLabel *&title, const char *titleName, std::initializer_list<const char *> holders,
                         STLListWidget *&list, const char *listName)
{
    QFrame *frame = Frame(parent, frameName);
    auto *layout = Lay<QVBoxLayout>(frame, spacing);
    layout->addWidget(TitleFrame(frame, titleFrameName, title, titleName));
    QWidget *host = frame;
    QVBoxLayout *hostLayout = layout;
    for (const char *holder : holders) {
        QFrame *inner = Frame(host, holder);
        hostLayout->addWidget(inner);
        host = inner;
        hostLayout = Lay<QVBoxLayout>(inner, 6);
    }
    list = List(host, listName);
    list->setProperty("noBorder", true);
    hostLayout->addWidget(list);
    return frame;
}

TPButton *Button(QWidget *parent, const char *name)
{
    auto *button = new TPButton(parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

} // namespace library_form_detail
} // namespace

using namespace library_form_detail;

void STLLibraryForm::setupUi(QWidget *form)
{
    if (form->objectName().isEmpty())
        form->setObjectName(QStringLiteral("STLLibrary"));
    form->resize(2235, 946);
    auto *formLayout = Lay<QVBoxLayout>(form, 0);
    widget = new QWidget(form);
    widget->setObjectName(QStringLiteral("widget"));
    formLayout->addWidget(widget);
    auto *widgetLayout = Lay<QVBoxLayout>(widget, 4, 18, 18, 18, 0);

    // Title bar.
    frame_top = Frame(widget, "frame_top");
    frame_top->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *topLayout = Lay<QHBoxLayout>(frame_top, 6);
    label_widget_title = Label(frame_top, "label_widget_title", "dialogTitleLabel");
    QFont titleFont;
    titleFont.setFamily(QStringLiteral("Roboto Light Regular"));
    label_widget_title->setFont(titleFont);
    pushbutton_last_selected = Button(frame_top, "pushbutton_last_selected");
    pushbutton_last_selected->setMinimumWidth(150);
    pushbutton_last_selected->setIconSize(QSize(16, 16));
    cancelXButton = Button(frame_top, "cancelXButton");
    cancelXButton->setIconSize(QSize(26, 26));
    cancelXButton->setProperty("closeXButton", true);
    topLayout->addWidget(label_widget_title);
    topLayout->addWidget(pushbutton_last_selected);
    topLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    topLayout->addWidget(cancelXButton);
    widgetLayout->addWidget(frame_top);

    // The columns.
    frame_everything = Frame(widget, "frame_everything");
    horizontalLayout_3 = Lay<QHBoxLayout>(frame_everything, 24);
    horizontalLayout_3->setObjectName(QStringLiteral("horizontalLayout_3"));

    frame_implants = Frame(frame_everything, "frame_implants");
    auto *implantsLayout = Lay<QVBoxLayout>(frame_implants, 5);
    QFrame *implantLabel = TitleFrame(frame_implants, "frame_implant_label", label_implant_title, "label_implant_title");
    label_implant_title->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    label_implant_selection = Label(implantLabel, "label_implant_selection", "selectionLabel");
    label_implant_selection->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    implantLabel->layout()->addWidget(label_implant_selection);
    implantsLayout->addWidget(implantLabel);
    QFrame *implantLists = Frame(frame_implants, "frame_implant_list_widgets");
    horizontalLayout_10 = Lay<QHBoxLayout>(implantLists, 24);
    horizontalLayout_10->setObjectName(QStringLiteral("horizontalLayout_10"));
    horizontalLayout_10->addWidget(
        ListColumn(implantLists, "frame_5", label_5, "label_5", listwidget_manufacturer, "listwidget_manufacturer"), 3);
    QFont regular;
    regular.setFamily(QStringLiteral("Roboto Regular"));
    label_5->setFont(regular);
    listwidget_manufacturer->setSelectionBehavior(QAbstractItemView::SelectRows);
    horizontalLayout_10->addWidget(
        ListColumn(implantLists, "frame_6", label_6, "label_6", listwidget_implant_model, "listwidget_implant_model"), 3);
    horizontalLayout_10->addWidget(
        ListColumn(implantLists, "frame_7", label_7, "label_7", listwidget_implant_sizes, "listwidget_implant_sizes"), 2);
    listwidget_implant_sizes->setLayoutMode(QListView::SinglePass);
    implantsLayout->addWidget(implantLists);
    horizontalLayout_3->addWidget(frame_implants, 3);

    frame_abutment = Frame(frame_everything, "frame_abutment");
    auto *abutmentLayout = Lay<QVBoxLayout>(frame_abutment, 5);
    QFrame *abutmentLabel =
        TitleFrame(frame_abutment, "frame_abutment_label", label_abutment_title, "label_abutment_title");
    label_abutment_title->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    label_abutment_selection = Label(abutmentLabel, "label_abutment_selection", "selectionLabel");
    label_abutment_selection->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    abutmentLabel->layout()->addWidget(label_abutment_selection);
    abutmentLayout->addWidget(abutmentLabel);
    QFrame *abutmentLists = Frame(frame_abutment, "frame_listwidget");
    abutmentLists->setMinimumWidth(150);
    auto *abutmentListsLayout = Lay<QHBoxLayout>(abutmentLists, 24);
    abutmentListsLayout->addWidget(ListColumn(abutmentLists, "frame_13", label_17, "label_17",
                                              listwidget_abutment_manufacturer, "listwidget_abutment_manufacturer",
                                              false),
                                   1);
    abutmentListsLayout->addWidget(
        ListColumn(abutmentLists, "frame_2", label_8, "label_8", listwidget_abutment_model, "listwidget_abutment_model"),
        1);
    abutmentListsLayout->addWidget(
        ListColumn(abutmentLists, "frame_8", label_9, "label_9", listwidget_abutment_size, "listwidget_abutment_size"),
        2);
    abutmentLayout->addWidget(abutmentLists);
    horizontalLayout_3->addWidget(frame_abutment, 3);

    frame_scan_abutments =
        SingleListColumn(frame_everything, "frame_scan_abutments", 8, "frame_scan_abutment_label", label, "label",
                         {"frame_3", "frame_10"}, listwidget_scan_abutment, "listwidget_scan_abutment");
    horizontalLayout_3->addWidget(frame_scan_abutments, 1);

    auto *secondaryLayout = new QVBoxLayout;
    secondaryLayout->setObjectName(QStringLiteral("layout_sc_ruz"));
    secondaryLayout->setSpacing(6);
    frame_secondary_abutment = SingleListColumn(
        frame_everything, "frame_secondary_abutment", 8, "frame_secondary_abutment_label", label_3, "label_3",
        {"frame_4", "frame_12"}, listwidget_secondary_abutment, "listwidget_secondary_abutment");
    frame_secondary_scan_abutments = SingleListColumn(
        frame_everything, "frame_secondary_scan_abutments", 8, "frame_secondary_scan_abutment_label", label_2,
        "label_2", {"frame_11"}, listwidget_secondary_scan_abutment, "listwidget_secondary_scan_abutment");
    secondaryLayout->addWidget(frame_secondary_abutment);
    secondaryLayout->addWidget(frame_secondary_scan_abutments);
    horizontalLayout_3->addLayout(secondaryLayout);

    frame_analog_models = Frame(frame_everything, "frame_analog_models");
    auto *analogModelsLayout = Lay<QVBoxLayout>(frame_analog_models, 0);
    frame_models = SingleListColumn(frame_analog_models, "frame_models", 8, "frame_model_label", label_20, "label_20",
                                    {"frame_17"}, listwidget_model, "listwidget_model");
    frame_analog = SingleListColumn(frame_analog_models, "frame_analog", 8, "frame_analog_label", label_10,
                                    "label_10", {"frame_15"}, listwidget_analog, "listwidget_analog");
    analogModelsLayout->addWidget(frame_models);
    analogModelsLayout->addWidget(frame_analog);
    horizontalLayout_3->addWidget(frame_analog_models);

    frame_sleeve = Frame(frame_everything, "frame_sleeve");
    auto *sleeveLayout = Lay<QVBoxLayout>(frame_sleeve, 5);
    sleeveLayout->addWidget(TitleFrame(frame_sleeve, "frame_sleeve_label", label_15, "label_15"));
    QFrame *sleeveLists = Frame(frame_sleeve, "frame_14");
    auto *sleeveListsLayout = Lay<QHBoxLayout>(sleeveLists, 24);
    sleeveListsLayout->addWidget(ListColumn(sleeveLists, "frame_16", label_18, "label_18",
                                            listwidget_sleeve_manufacturer, "listwidget_sleeve_manufacturer", false),
                                 50);
    sleeveListsLayout->addWidget(
        ListColumn(sleeveLists, "frame_18", label_16, "label_16", listwidget_sleeve, "listwidget_sleeve"), 40);
    listwidget_sleeve->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    sleeveLayout->addWidget(sleeveLists);
    horizontalLayout_3->addWidget(frame_sleeve);

    frame_spacer = Frame(frame_everything, "frame_spacer");
    frame_spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *spacerLayout = Lay<QVBoxLayout>(frame_spacer, 6, 11, 11, 11, 11);
    spacerLayout->addItem(new QSpacerItem(200, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    horizontalLayout_3->addWidget(frame_spacer);
    widgetLayout->addWidget(frame_everything);

    // Preview.
    frame_preview = Frame(widget, "frame_preview");
    auto *previewLayout = Lay<QVBoxLayout>(frame_preview, 6);
    QFrame *previewTitle = Frame(frame_preview, "frame_preview_title");
    previewTitle->setProperty("titleFrame", true);
    auto *previewTitleLayout = Lay<QHBoxLayout>(previewTitle, 6, 0, 0, 5, 4);
    label_preview_title = Label(previewTitle, "label_preview_title", "titleLabel");
    label_preview_title_2 = Label(previewTitle, "label_preview_title_2");
    QFont note;
    note.setPointSize(8);
    note.setBold(true);
    label_preview_title_2->setFont(note);
    label_preview_title_2->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    label_preview_title_2->setProperty("titleLabel", false);
    previewTitleLayout->addWidget(label_preview_title);
    previewTitleLayout->addWidget(label_preview_title_2);
    previewLayout->addWidget(previewTitle);
    frame = Frame(frame_preview, "frame");
    frame->setProperty("bottomBorder", false);
    Lay<QVBoxLayout>(frame, 6, 11, 11, 11, 11);
    previewLayout->addWidget(frame);
    widgetLayout->addWidget(frame_preview);

    // Bottom bar.
    frame_bottom = Frame(widget, "frame_bottom");
    horizontalLayout_2 = Lay<QHBoxLayout>(frame_bottom, 10);
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    label_14 = Label(frame_bottom, "label_14");
    btnApply = Button(frame_bottom, "btnApply");
    btnCancel = Button(frame_bottom, "btnCancel");
    btnImportLocalLib = Button(frame_bottom, "btnImportLocalLib");
    for (TPButton *button : {btnApply, btnCancel, btnImportLocalLib}) {
        button->setProperty("bottomButton", true);
        button->setProperty("okCancelButton", true);
    }
    btnApply->setIconSize(QSize(32, 32));
    btnCancel->setIconSize(QSize(32, 32));
    horizontalLayout_2->addWidget(label_14);
    horizontalLayout_2->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    horizontalLayout_2->addWidget(btnApply);
    horizontalLayout_2->addWidget(btnCancel);
    horizontalLayout_2->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    horizontalLayout_2->addWidget(btnImportLocalLib);
    widgetLayout->addWidget(frame_bottom);

    retranslateUi(form);
}

void STLLibraryForm::retranslateUi(QWidget *)
{
    auto tr = [](const char *text) { return QCoreApplication::translate("STLLibrary", text); };
    label_widget_title->setText(tr("Implant Library"));
    pushbutton_last_selected->setText(tr("Last Selected"));
    cancelXButton->setText(QString());
    label_implant_title->setText(tr("\nImplant"));
    label_implant_selection->setText(tr("//"));
    label_abutment_selection->setText(tr("//"));
    for (QLabel *maker : {label_5, label_17, label_18})
        maker->setText(tr("Manufacturer"));
    label_6->setText(tr("Model"));
    label_8->setText(tr("Model"));
    label_7->setText(tr("Sizes"));
    label_9->setText(tr("Sizes"));
    label_abutment_title->setText(tr("\nAbutment"));
    label->setText(tr("Scan\nAbutment"));
    label_3->setText(tr("Secondary\nAbutment"));
    label_2->setText(tr("Secondary\nScan Abutment"));
    label_20->setText(tr("Analog\nExtrusion"));
    label_10->setText(tr("\nAnalog"));
    label_15->setText(tr("\nSleeve"));
    label_16->setText(tr("Models"));
    label_preview_title->setText(tr("Implant Review"));
    label_preview_title_2->setText(tr("Please refer to the Implant Manufacturer\u2019s instructional literature for "
                                      "information on the surgical kit and instrumentation."));
    label_14->setText(tr("Secondary Components"));
    btnApply->setText(tr("Apply"));
    btnCancel->setText(tr("Cancel"));
    btnImportLocalLib->setText(tr("Import local library"));
}

QString ItemKindName(int code)
{
    switch (code) {
    case 8: return QStringLiteral("IMPLANT");
    case 38: return QStringLiteral("ABUTMENT");
    case 40: return QStringLiteral("SLEEVE");
    case 44: return QStringLiteral("SECONDARYABUTMENT");
    case 45: return QStringLiteral("SECONDARYSCANABUTMENT");
    case 46: return QStringLiteral("IMPLANTANALOG");
    case 47: return QStringLiteral("PRIMARYSCANABUTMENT");
    case 49: return QStringLiteral("ANALOG_EXTRUSION");
    default: return QString();
    }
}
