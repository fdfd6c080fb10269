#include "OrvanView/report/TMaxillaMandible.h"

#include "OrvanView/panels/TBaseWizard.h"
#include "browser/kit/TButton.h"
#include "common/ModalDialogRunner.h"
#include "common/ScreenScaling.h"
#include "common/Settings.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QRadioButton>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <memory>

namespace {
namespace tooth_map_detail {

struct Position {
    int tooth;
    const char *name;
    int x, y, width;
    bool rightToLeft;
};

const Position kMaxilla[16] = {
    {11, "radioButton", 264, 4, 41, true},      {12, "radioButton_2", 232, 24, 41, true},
    {13, "radioButton_3", 208, 44, 41, true},   {14, "radioButton_4", 185, 76, 41, true},
    {15, "radioButton_5", 172, 104, 41, true},  {16, "radioButton_6", 152, 144, 45, true},
    {17, "radioButton_7", 139, 188, 45, true},  {18, "radioButton_8", 132, 228, 45, true},
    {21, "radioButton_17", 328, 4, 45, false},  {22, "radioButton_18", 360, 24, 45, false},
    {23, "radioButton_19", 376, 48, 45, false}, {24, "radioButton_20", 392, 78, 45, false},
    {25, "radioButton_21", 404, 104, 45, false}, {26, "radioButton_22", 417, 144, 45, false},
    {27, "radioButton_23", 427, 188, 45, false}, {28, "radioButton_24", 441, 228, 45, false},
};

const Position kMandible[16] = {
    {31, "radioButton_32", 320, 240, 45, false}, {32, "radioButton_31", 348, 222, 45, false},
    {33, "radioButton_30", 364, 200, 45, false}, {34, "radioButton_29", 380, 172, 45, false},
    {35, "radioButton_28", 396, 144, 45, false}, {36, "radioButton_27", 416, 104, 49, false},
    {37, "radioButton_26", 432, 56, 49, false},  {38, "radioButton_25", 440, 16, 49, false},
    {41, "radioButton_16", 264, 240, 45, true},  {42, "radioButton_15", 232, 222, 49, true},
    {43, "radioButton_14", 217, 204, 45, true},  {44, "radioButton_13", 200, 176, 45, true},
    {45, "radioButton_12", 180, 144, 49, true},  {46, "radioButton_11", 164, 108, 45, true},
    {47, "radioButton_10", 144, 60, 49, true},   {48, "radioButton_9", 128, 16, 49, true},
};

QString PictureStyle(const QString &form, const QString &picture)
{
    const QString file = QApplication::applicationDirPath() + QStringLiteral("/../Resources/") + picture;
    return QStringLiteral("QWidget#%1 {color: white; background-color: black; background-image: url(%2); "
                          "background-position: top center; background-repeat: no-repeat; "
                          "background-attachment: fixed;}"
                          "QRadioButton {color: blue; font-weight: bold; font-size: 15px; background-color: black; "
                          "border-radius: 8px; border: none;}"
                          "QLabel, QCheckBox {color: white;}")
        .arg(form, file);
}

QLabel *SideLabel(QWidget *form, const char *name, int x, int y, int width, const char *text, Qt::Alignment align)
{
    auto *label = new QLabel(QCoreApplication::translate(form->objectName().toLatin1().constData(), text), form);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(x, y, width, 41);
    label->setAlignment(align);
    return label;
}

} // namespace tooth_map_detail
} // namespace

using namespace tooth_map_detail;

QString TMaxillaMandible::ToUSNumber(const QString &fdi)
{
    bool ok = false;
    const int n = fdi.toInt(&ok);
    if (!ok)
        return fdi;
    if (n >= 11 && n <= 18)
        return QString::number(19 - n);
    if (n >= 21 && n <= 28)
        return QString::number(n - 12);
    if (n >= 31 && n <= 38)
        return QString::number(55 - n);
    if (n >= 41 && n <= 48)
        return QString::number(n - 16);
    return fdi;
}

QWidget *TMaxillaMandible::BuildJawForm(bool maxilla, QWidget *parent, QButtonGroup **group)
{
    auto *form = new QWidget(parent);
    const QString formName = maxilla ? QStringLiteral("maxillaWidget") : QStringLiteral("mandibleWidget");
    form->setObjectName(formName);
    form->setFixedSize(626, maxilla ? 266 : 264);
    auto *buttons = new QButtonGroup(form);
    buttons->setObjectName(maxilla ? QStringLiteral("maxillaButtonGroup") : QStringLiteral("mandibleButtonGroup"));
    buttons->setExclusive(false);
    const QByteArray context = formName.toLatin1();
    for (const Position &p : maxilla ? kMaxilla : kMandible) {
        auto *button = new QRadioButton(form);
        button->setObjectName(QLatin1String(p.name));
        button->setGeometry(p.x, p.y, p.width, 17);
        button->setLayoutDirection(p.rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        button->setText(QCoreApplication::translate(context.constData(), QByteArray::number(p.tooth).constData()));
        buttons->addButton(button);
    }
    if (maxilla) {
        SideLabel(form, "label", 32, 34, 125, "Maxillary \nright", Qt::AlignLeft | Qt::AlignVCenter);
        SideLabel(form, "label_3", 492, 34, 111, "Maxillary \nleft", Qt::AlignRight | Qt::AlignVCenter);
    } else {
        SideLabel(form, "label_2", 32, 192, 125, "Mandibular \nright", Qt::AlignLeft | Qt::AlignBottom);
        SideLabel(form, "label_4", 492, 192, 111, "Mandibular \nleft", Qt::AlignRight | Qt::AlignBottom);
    }
    form->setStyleSheet(PictureStyle(formName, maxilla ? QStringLiteral("maxilla.png") : QStringLiteral("mandible.png")));
    if (group)
        *group = buttons;
    return form;
}

bool TMaxillaMandible::Execute(bool showMandible, bool showMaxilla, bool multiple, const QStringList &usedLabels,
                               QStringList &chosen, bool &useLibrary, bool showLibraryOption)
{
    chosen.clear();
    m_group = nullptr;
    m_selection.clear();
    auto dialog = std::make_unique<QDialog>();
    m_dialog = dialog.get();
    dialog->setObjectName(QStringLiteral("implantSelection"));
    dialog->setWindowTitle(tr("Identify Tooth"));
    dialog->resize(647, 594);
    dialog->setFixedWidth(647);
    dialog->setStyleSheet(QStringLiteral("QDialog {background-color: rgba(0, 0, 0, 100%); color: white;} "
                                         "QCheckBox {color: white;}"));
    auto *layout = new QVBoxLayout(dialog.get());
    layout->setObjectName(QStringLiteral("verticalLayout_2"));
    layout->setSpacing(1);
    layout->setContentsMargins(0, 0, 15, 0);
    auto *maxillaBox = new QWidget(dialog.get());
    maxillaBox->setObjectName(QStringLiteral("maxillaWidget"));
    auto *mandibleBox = new QWidget(dialog.get());
    mandibleBox->setObjectName(QStringLiteral("mandibleWidget"));
    for (QWidget *box : {maxillaBox, mandibleBox}) {
        box->setStyleSheet(QStringLiteral("background-color: black;"));
        new QVBoxLayout(box);
        box->layout()->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(box);
    }
    auto *bar = new QWidget(dialog.get());
    bar->setObjectName(QStringLiteral("buttonsWidget"));
    bar->setFixedWidth(629);
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setObjectName(QStringLiteral("hboxLayout"));
    barLayout->setContentsMargins(1, 1, 5, 1);
    auto *library = new QCheckBox(tr("Use Implant Library"), bar);
    library->setObjectName(QStringLiteral("chkUseSTLLibrary"));
    auto *ok = new TButton(bar);
    ok->setObjectName(QStringLiteral("okButton"));
    ok->setText(tr("OK"));
    auto *cancel = new TButton(bar);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    cancel->setText(tr("Cancel"));
    barLayout->addWidget(library);
    barLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    barLayout->addWidget(ok);
    barLayout->addWidget(cancel);
    barLayout->addItem(new QSpacerItem(5, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    layout->addWidget(bar);
    connect(cancel, &QAbstractButton::clicked, dialog.get(), &QDialog::reject);
    QWidget::setTabOrder(ok, cancel);

    library->setChecked(useLibrary);
    if (!showLibraryOption) {
        library->hide();
        useLibrary = false;
    }
    const bool usNumbers = ReadIntSetting(QStringLiteral("MainSettings"), QStringLiteral("UseUSToothMap"), 0) != 0;

    QList<QWidget *> forms;
    std::unique_ptr<QButtonGroup> bothJaws;
    if (showMandible && showMaxilla) {
        dialog->setFixedHeight(ScaleToScreenHeight(610));
        QButtonGroup *upper = nullptr, *lower = nullptr;
        QWidget *maxilla = BuildJawForm(true, maxillaBox, &upper);
        QWidget *mandible = BuildJawForm(false, mandibleBox, &lower);
        mandible->setStyleSheet(mandible->styleSheet() + QStringLiteral("QWidget#mandibleWidget {border-bottom: 2px solid gray;}"));
        maxillaBox->layout()->addWidget(maxilla);
        mandibleBox->layout()->addWidget(mandible);
        forms << mandible << maxilla;
        bothJaws = std::make_unique<QButtonGroup>();
        bothJaws->setExclusive(false);
        for (QAbstractButton *button : upper->buttons() + lower->buttons())
            bothJaws->addButton(button);
        m_group = bothJaws.get();
    } else {
        const bool upperJaw = showMaxilla;
        maxillaBox->hide();
        library->hide();
        if (upperJaw)
            dialog->setFixedHeight(ScaleToScreenHeight(360));
        else
            dialog->setFixedHeight(360);
        QWidget *form = BuildJawForm(upperJaw, mandibleBox, &m_group);
        form->setStyleSheet(form->styleSheet() + (upperJaw ? QStringLiteral("QWidget#maxillaWidget {border-bottom: 2px solid gray;}")
                                                          : QStringLiteral("QWidget#mandibleWidget {border-bottom: 2px solid gray;}")));
        mandibleBox->layout()->addWidget(form);
        forms << form;
    }
    // The US numbers are the button texts for the whole question: the used labels and
    // the answer are in them too.
    if (usNumbers)
        for (QWidget *form : forms)
            for (QRadioButton *button : form->findChildren<QRadioButton *>())
                button->setText(ToUSNumber(button->text()));

    m_group->setExclusive(!multiple);
    for (QAbstractButton *button : m_group->buttons()) {
        button->setEnabled(true);
        button->setStyleSheet(QStringLiteral("QRadioButton {color: rgba(0, 220, 0, 100%); background-color: rgba(0, 0, 0, 40%)}"));
    }
    for (const QString &label : usedLabels)
        for (QAbstractButton *button : m_group->buttons())
            if (button->text() == label) {
                button->setEnabled(false);
                button->setStyleSheet(QStringLiteral("QRadioButton {color: ") + QStringLiteral("red") +
                                      QStringLiteral("; background-color: rgba(0, 0, 0, 70%)}"));
            }
    ApplyGlobalStyleSheet(dialog.get());
    m_selection.clear();
    ok->disconnect();
    connect(ok, &QAbstractButton::clicked, this, &TMaxillaMandible::okClicked);
    m_group->disconnect();
    connect(m_group, QOverload<QAbstractButton *>::of(&QButtonGroup::buttonClicked), this, &TMaxillaMandible::buttonClickedSlot);

    const bool accepted = RunModalDialog(*dialog) == QDialog::Accepted;
    if (accepted)
        for (QAbstractButton *button : qAsConst(m_selection))
            chosen << button->text();
    if (showLibraryOption)
        useLibrary = library->checkState() != Qt::Unchecked;
    else
        useLibrary = false;
    m_group = nullptr;
    m_selection.clear();
    m_dialog = nullptr;
    bothJaws.reset();
    dialog.reset();
    return accepted;
}

void TMaxillaMandible::buttonClickedSlot(QAbstractButton *button)
{
    if (!button)
        return;
    if (m_group && m_group->exclusive())
        m_selection.clear();
    m_selection.removeAll(button);
    if (button->isChecked())
        m_selection.append(button);
}

void TMaxillaMandible::okClicked()
{
    if (!m_dialog)
        return;
    if (m_selection.isEmpty()) {
        QMessageBox::information(m_dialog, tr("Implant position"), tr("Please select implant position or press Cancel!"),
                                 QMessageBox::Ok);
        return;
    }
    m_dialog->accept();
}
