#include "browser/importdialogs/TAddPatient.h"

#include "browser/importdialogs/ImportDialogParts.h"
#include "browser/window/WidgetKit.h"
#include "common/ConfirmDialog.h"

#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {
namespace add_patient_detail {

// A field: its label above its edit, between two vertical spacers.
QWidget *Field(QWidget *parent, const char *name, const char *labelName, const QString &caption, QWidget *edit)
{
    auto *holder = new QWidget(parent);
    holder->setObjectName(QLatin1String(name));
    auto *layout = new QVBoxLayout(holder);
    layout->addStretch();
    auto *label = new QLabel(caption, holder);
    label->setObjectName(QLatin1String(labelName));
    layout->addWidget(label);
    edit->setParent(holder);
    layout->addWidget(edit);
    layout->addStretch();
    return holder;
}

} // namespace add_patient_detail
} // namespace

using namespace add_patient_detail;

QString DateOfBirthFromTyped(const QString &typed)
{
    const QDate date = QDate::fromString(typed.trimmed(), QStringLiteral("d/M/yyyy"));
    return date.isValid() ? date.toString(QStringLiteral("yyyyMMdd")) : QString();
}

TAddPatient::TAddPatient(QWidget *parent, Qt::WindowFlags flags) : QDialog(parent, flags)
{
    setObjectName(QStringLiteral("addPatient"));
    setWindowTitle(QStringLiteral("Form"));
    resize(631, 339);
    auto *outerGrid = new QGridLayout(this);
    outerGrid->setObjectName(QStringLiteral("gridLayout_2"));
    outerGrid->setContentsMargins(0, 0, 0, 0);
    auto *outer = new QWidget(this);
    outer->setObjectName(QStringLiteral("addPatientOuter"));
    outerGrid->addWidget(outer, 0, 0);
    auto *grid4 = new QGridLayout(outer);
    grid4->setObjectName(QStringLiteral("gridLayout_4"));
    grid4->setSpacing(0);
    grid4->setContentsMargins(10, 0, 0, 10);
    auto *grid = new QGridLayout;
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(0);
    grid->setContentsMargins(0, 10, 5, 10);
    grid4->addLayout(grid, 0, 0);

    auto *titleRow = new QHBoxLayout;
    titleRow->setObjectName(QStringLiteral("horizontalLayout_2"));
    titleRow->setSpacing(5);
    auto *title = new QLabel(tr("NEW PATIENT"), outer);
    title->setObjectName(QStringLiteral("patientName"));
    title->setProperty("dialogTitleLabel", true);
    title->setFixedHeight(30);
    title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    title->setIndent(10);
    titleRow->addWidget(title);
    titleRow->addStretch();
    m_info = MakeTopBarButton(outer, "infoButton", "TB_09_a.png", "TB_09_b.png", false);
    m_close = MakeTopBarButton(outer, "upperCloseBtn", "TB_17_a.png", "TB_17_b.png", true);
    titleRow->addWidget(m_info);
    titleRow->addWidget(m_close);
    grid->addLayout(titleRow, 0, 0, 1, 3);

    m_name = new QLineEdit;
    m_name->setObjectName(QStringLiteral("nameEdit"));
    m_surname = new QLineEdit;
    m_surname->setObjectName(QStringLiteral("surnameEdit"));
    m_dob = new QLineEdit;
    m_dob->setObjectName(QStringLiteral("dobEdit"));
    m_dob->setInputMask(QStringLiteral("00/00/0000"));
    grid->addWidget(Field(outer, "widget", "label", tr("Name:"), m_name), 2, 0);
    grid->addWidget(Field(outer, "widget_5", "label_2", tr("Surname:"), m_surname), 2, 1);
    grid->addWidget(Field(outer, "widget_2", "label_3", tr("Date of birth (DD/MM/YYYY):"), m_dob), 2, 2);

    auto *notesFrame = new QFrame(outer);
    notesFrame->setObjectName(QStringLiteral("frame_3"));
    notesFrame->setProperty("bottomBorder", true);
    auto *notesLayout = new QVBoxLayout(notesFrame);
    auto *line = new QLabel(notesFrame);
    line->setObjectName(QStringLiteral("label_6"));
    line->setFixedHeight(2);
    line->setStyleSheet(QStringLiteral("border-top: 1px solid #BBD4EE;"));
    notesLayout->addWidget(line);
    auto *notesLabel = new QLabel(tr("Notes:"), notesFrame);
    notesLabel->setObjectName(QStringLiteral("label_4"));
    notesLayout->addWidget(notesLabel);
    m_notes = new QPlainTextEdit(notesFrame);
    m_notes->setObjectName(QStringLiteral("notesEdit"));
    m_notes->setStyleSheet(QStringLiteral("border: 1px solid #bbd4ee;"));
    notesLayout->addWidget(m_notes);
    grid->addWidget(notesFrame, 3, 0, 1, 3);

    auto *buttons = new QWidget(outer);
    buttons->setObjectName(QStringLiteral("widget_4"));
    auto *buttonRow = new QHBoxLayout(buttons);
    buttonRow->setObjectName(QStringLiteral("horizontalLayout_3"));
    buttonRow->setSpacing(20);
    buttonRow->setContentsMargins(0, 15, 0, 10);
    m_ok = MakeDialogPushButton(buttons, "okBtn", tr("OK"), "TB_18_a.png");
    m_cancel = MakeDialogPushButton(buttons, "cancelBtn", tr("Cancel"), "IKD_32_01_a.png");
    buttonRow->addStretch();
    buttonRow->addWidget(m_ok);
    buttonRow->addWidget(m_cancel);
    buttonRow->addStretch();
    grid->addWidget(buttons, 4, 0, 1, 3);
    grid->setRowStretch(0, 1);
    grid->setRowStretch(1, 48);
    grid->setRowStretch(2, 48);

    setTabOrder(m_name, m_surname);
    setTabOrder(m_surname, m_dob);
    setTabOrder(m_dob, m_notes);
    setTabOrder(m_notes, m_ok);
    setTabOrder(m_ok, m_cancel);
    setTabOrder(m_cancel, m_close);
    setTabOrder(m_close, m_info);

    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_close, &QToolButton::clicked, this, &QDialog::reject);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::Dialog);
    setAttribute(Qt::WA_TranslucentBackground);
}

int TAddPatient::execNewPatient(QString &name, QString &surname, QString &dateOfBirth, QString &notes)
{
    const int result = ExecStyledDialog(this, 700, 320);
    if (result == QDialog::Accepted) {
        name = m_name->text();
        surname = m_surname->text();
        dateOfBirth = DateOfBirthFromTyped(m_dob->text());
        notes = m_notes->toPlainText();
    } else {
        name.clear();
        surname.clear();
        dateOfBirth.clear();
        notes.clear();
    }
    return result;
}
