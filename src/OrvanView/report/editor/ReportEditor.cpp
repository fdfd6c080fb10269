#include "OrvanView/report/editor/ReportEditor.h"

#include "OrvanView/report/editor/TReportMainToolbar.h"
#include "OrvanView/report/editor/TTemplateEditor.h"
#include "common/ModalDialogRunner.h"
#include "common/UserDataFolder.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QMessageBox>
#include <QSettings>
#include <QTranslator>
#include <QVBoxLayout>

namespace {

// Loads and installs the translation the language index names in the list; an index outside
// the list loads nothing.
QTranslator *InstallTranslation(const QStringList &files, int index)
{
    if (index < 0 || index >= files.size() || files.at(index).isEmpty())
        return nullptr;
    auto *translator = new QTranslator(qApp);
    if (translator->load(QCoreApplication::applicationDirPath() + QStringLiteral("/../language/") + files.at(index))) {
        QCoreApplication::installTranslator(translator);
        return translator;
    }
    delete translator;
    return nullptr;
}

} // namespace

ReportEditor::ReportEditor(QWidget *parent) : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ReportEditorClass"));
    resize(660, 457);
    setWindowTitle(QCoreApplication::translate("ReportEditorClass", "Report Editor"));
    setStyleSheet(QStringLiteral("QWidget#ReportEditorClass {\n\tbackground: black;\n}\n"));
    auto *vertical2 = new QVBoxLayout(this);
    vertical2->setObjectName(QStringLiteral("verticalLayout_2"));
    vertical2->setSpacing(0);
    vertical2->setContentsMargins(0, 0, 0, 0);

    auto *menuBar = new QWidget(this);
    menuBar->setObjectName(QStringLiteral("menuBar"));
    menuBar->setMinimumHeight(50);
    menuBar->setStyleSheet(QStringLiteral("background: black;"));
    m_menuLayout = new QHBoxLayout(menuBar);
    m_menuLayout->setObjectName(QStringLiteral("horizontalLayout_2"));
    m_menuLayout->setSpacing(0);
    m_menuLayout->setContentsMargins(0, 0, 0, 0);
    auto *empty = new QHBoxLayout;
    empty->setObjectName(QStringLiteral("horizontalLayout"));
    empty->setSpacing(6);
    m_menuLayout->addLayout(empty);
    vertical2->addWidget(menuBar);

    auto *widget = new QWidget(this);
    widget->setObjectName(QStringLiteral("widget"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    widget->setSizePolicy(policy);
    widget->setStyleSheet(QStringLiteral("QWidget#widget {\t\n\tbackground: black;\n}"));
    auto *vertical3 = new QVBoxLayout(widget);
    vertical3->setObjectName(QStringLiteral("verticalLayout_3"));
    vertical3->setSpacing(0);
    vertical3->setContentsMargins(0, 5, 0, 0);
    auto *vertical = new QVBoxLayout;
    vertical->setObjectName(QStringLiteral("verticalLayout"));
    vertical->setSpacing(0);
    vertical3->addLayout(vertical);
    m_central = new QWidget(widget);
    m_central->setObjectName(QStringLiteral("centralWidget"));
    vertical->addWidget(m_central);
    m_centralLayout = new QHBoxLayout(m_central);
    m_centralLayout->setObjectName(QStringLiteral("horizontalLayout_4"));
    m_centralLayout->setSpacing(0);
    m_centralLayout->setContentsMargins(0, 0, 0, 0);
    auto *empty3 = new QHBoxLayout;
    empty3->setObjectName(QStringLiteral("horizontalLayout_3"));
    empty3->setSpacing(0);
    m_centralLayout->addLayout(empty3);
    vertical2->addWidget(widget);

    setWindowState(windowState() | Qt::WindowMaximized);
    const QString folder = GetUserDataFolder();
    setWindowIcon(QIcon(folder + QStringLiteral("icon.png")));

    const QSettings options(folder + QStringLiteral("options.ini"), QSettings::IniFormat);
    const int language = options.value(QStringLiteral("Languages/CurrentIndex"), 0).toInt();
    const QStringList reportFiles =
        options.value(QStringLiteral("Languages/FilesReport"), QStringList{QStringLiteral("default.qm")}).toStringList();
    const QStringList systemFiles =
        options.value(QStringLiteral("Languages/FilesSystem"), QStringList{QStringLiteral("qt_default.qm")})
            .toStringList();
    m_reportTranslator = InstallTranslation(reportFiles, language);
    m_systemTranslator = InstallTranslation(systemFiles, language);
}

ReportEditor::~ReportEditor()
{
    if (TTemplateEditor *editor = TTemplateEditor::Instance)
        if (editor->isAncestorOf(this) || isAncestorOf(editor))
            editor->saveReportSettings();
    for (QTranslator *translator : {m_reportTranslator, m_systemTranslator})
        if (translator) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
    delete m_toolbar;
}

void ReportEditor::createEditor(TImageList *imageList)
{
    if (TTemplateEditor::Instance)
        return;
    auto *editor = new TTemplateEditor;
    TTemplateEditor::Instance = editor;
    m_centralLayout->addWidget(editor);
    editor->setupEditor(imageList);
    auto *toolbar = new TReportMainToolbar(editor);
    delete m_toolbar;
    m_toolbar = toolbar;
    m_menuLayout->addWidget(toolbar);
}

void ReportEditor::closeEvent(QCloseEvent *event)
{
    QMessageBox box(QMessageBox::Warning, QCoreApplication::translate("QObject", "Exit confirmation"),
                    QCoreApplication::translate("QObject", "Are you sure you want to exit Report Editor?"),
                    QMessageBox::Yes | QMessageBox::No);
    box.setObjectName(QStringLiteral("exitConfirmation"));
    box.setDefaultButton(QMessageBox::No);
    box.setWindowIcon(windowIcon());
    box.setStyleSheet(QStringLiteral("{ color: black; }"));
    RunModalDialog(box);
    if (box.clickedButton() != box.button(QMessageBox::Yes)) {
        event->ignore();
        return;
    }
    TTemplateEditor *editor = TTemplateEditor::Instance;
    if (editor && editor->availTemplatesChanged(QString()) == -1) {
        event->ignore();
        return;
    }
    event->accept();
}
