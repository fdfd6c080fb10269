// STLLibraryForm: the widget tree of the component library browser ("STLLibrary"): a
// title bar, one column of lists per component kind, a preview area and a bottom bar. The
// style sheet "stllib_stylesheet.txt" addresses the widgets by the object names and boolean
// dynamic properties set here. Texts are translated in the context "STLLibrary". The form
// decides nothing about visibility or behaviour (TSTLLibraryBaseViewer does). GUI thread only.
#pragma once

#include <QString>

class QFrame;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;
class QWidget;
class STLListWidget;
class TPButton;

struct STLLibraryForm {
    // Builds the tree into form (object name "STLLibrary" unless it has one), then the texts.
    void setupUi(QWidget *form);
    void retranslateUi(QWidget *form);

    QWidget *widget = nullptr;
    QFrame *frame_top = nullptr;
    QLabel *label_widget_title = nullptr;
    TPButton *pushbutton_last_selected = nullptr;
    TPButton *cancelXButton = nullptr;
    QFrame *frame_everything = nullptr;
    QHBoxLayout *horizontalLayout_3 = nullptr; // the main row
    QFrame *frame_implants = nullptr;
    QLabel *label_implant_title = nullptr;
    QLabel *label_implant_selection = nullptr;
    QHBoxLayout *horizontalLayout_10 = nullptr; // the implant lists
    QLabel *label_5 = nullptr, *label_6 = nullptr, *label_7 = nullptr;
    STLListWidget *listwidget_manufacturer = nullptr;
    STLListWidget *listwidget_implant_model = nullptr;
    STLListWidget *listwidget_implant_sizes = nullptr;
    QFrame *frame_abutment = nullptr;
    QLabel *label_abutment_title = nullptr;
    QLabel *label_abutment_selection = nullptr;
    QLabel *label_17 = nullptr, *label_8 = nullptr, *label_9 = nullptr;
    STLListWidget *listwidget_abutment_manufacturer = nullptr;
    STLListWidget *listwidget_abutment_model = nullptr;
    STLListWidget *listwidget_abutment_size = nullptr;
    QFrame *frame_scan_abutments = nullptr;
    QLabel *label = nullptr;
    STLListWidget *listwidget_scan_abutment = nullptr;
    QFrame *frame_secondary_abutment = nullptr;
    QLabel *label_3 = nullptr;
    STLListWidget *listwidget_secondary_abutment = nullptr;
    QFrame *frame_secondary_scan_abutments = nullptr;
    QLabel *label_2 = nullptr;
    STLListWidget *listwidget_secondary_scan_abutment = nullptr;
    QFrame *frame_analog_models = nullptr;
    QFrame *frame_models = nullptr;
    QLabel *label_20 = nullptr;
    STLListWidget *listwidget_model = nullptr;
    QFrame *frame_analog = nullptr;
    QLabel *label_10 = nullptr;
    STLListWidget *listwidget_analog = nullptr;
    QFrame *frame_sleeve = nullptr;
    QLabel *label_15 = nullptr, *label_18 = nullptr, *label_16 = nullptr;
    STLListWidget *listwidget_sleeve_manufacturer = nullptr;
    STLListWidget *listwidget_sleeve = nullptr;
    QFrame *frame_spacer = nullptr;
    QFrame *frame_preview = nullptr;
    QLabel *label_preview_title = nullptr;
    QLabel *label_preview_title_2 = nullptr;
    QFrame *frame = nullptr; // the preview host
    QFrame *frame_bottom = nullptr;
    QHBoxLayout *horizontalLayout_2 = nullptr; // the bottom bar
    QLabel *label_14 = nullptr;
    TPButton *btnApply = nullptr;
    TPButton *btnCancel = nullptr;
    TPButton *btnImportLocalLib = nullptr;
};

// The name under which a component kind's display switch is stored ("IMPLANT", ...); empty
// for a code that names no kind.
QString ItemKindName(int code);
