#include "browser/OrvanOpen.h"

#include "browser/TLoader.h"
#include "browser/database/TStudyDatabase.h"

#include "common/ScreenScaling.h"
#include "common/StyleColorTable.h"
#include "common/Settings.h"
#include "common/SimpleLogger.h"
#include "common/UserDataFolder.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QTextStream>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
QString g_databaseFolder;

QString WithTrailingSlash(QString path)
{
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}
} // namespace

QString DatabaseFolder() { return g_databaseFolder; }
void SetDatabaseFolder(const QString &folder) { g_databaseFolder = WithTrailingSlash(folder); }

OrvanOpen::OrvanOpen(QWidget *parent, Qt::WindowFlags flags) : QMainWindow(parent, flags)
{
    // CD mode: the program was started from a disc that carries its own study list.
    const QString programFolder = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    m_cdMode = QFileInfo::exists(programFolder + QStringLiteral("xmlStudiesList.xml"));
    m_settingsFolder = m_cdMode ? programFolder : GetUserDataFolder();

    m_openIni = new QSettings(m_settingsFolder + QStringLiteral("OrvanOpen.ini"), QSettings::IniFormat, this);
    SetSettingsFolder(m_settingsFolder);
    OpenOptionsIni();
    m_databaseSet = new QSettings(m_settingsFolder + QStringLiteral("database.set"), QSettings::IniFormat, this);
    SetDatabaseFolder(m_databaseSet
                          ->value(QStringLiteral("DataBase/Path"),
                                  GetUserDataFolder() + QStringLiteral("../Praxolite50-DB/"))
                          .toString());

    StartApplicationLog(QStringLiteral("logOpen.txt"));
    MakeScreenScalingSwitch();
    CreateStyleColorTable()->LoadColorScheme();
    m_studyDatabase = std::make_unique<TStudyDatabase>(m_cdMode ? TStudyDatabase::DiscDatabase : 0);
    m_studyDatabase->Open(DatabaseFolder());
    m_loader = std::make_unique<TLoader>();
    m_loader->ReadSettings();
    SetProcessLoader(m_loader.get());
    BuildMainForm();
}

OrvanOpen::~OrvanOpen()
{
    if (ProcessLoader() == m_loader.get())
        SetProcessLoader(nullptr);
    m_openIni->setValue(QStringLiteral("MainForm/Geometry"), saveGeometry());
    CloseOptionsIni();
}

void OrvanOpen::BuildMainForm()
{
    setObjectName(QStringLiteral("OrvanOpenClass"));
    auto *central = new QWidget(this);
    auto *mainLayout = new QHBoxLayout(central);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->setSpacing(0);

    studiesHolderWidget = new QWidget(central);
    studiesHolderWidget->setObjectName(QStringLiteral("studiesHolderWidget"));
    auto *studiesColumn = new QVBoxLayout(studiesHolderWidget);
    studiesColumn->setContentsMargins(0, 0, 0, 0);

    titleLabelPnl = new QWidget(studiesHolderWidget);
    titleLabelPnl->setObjectName(QStringLiteral("titleLabelPnl"));
    titleLabelPnlLayout = new QHBoxLayout(titleLabelPnl);
    titleLabelPnlLayout->setObjectName(QStringLiteral("titleLabelPnlLayout"));
    patientTitleLabel = new QLabel(tr("Patients"), titleLabelPnl);
    patientTitleLabel->setObjectName(QStringLiteral("patientTitleLabel"));
    searchLineEdit = new QLineEdit(titleLabelPnl);
    searchLineEdit->setObjectName(QStringLiteral("searchLineEdit"));
    searchLineEdit->setPlaceholderText(tr("Search"));
    sortByLabel = new QLabel(tr("Sort by"), titleLabelPnl);
    sortByLabel->setObjectName(QStringLiteral("sortByLabel"));
    sortDown = new QToolButton(titleLabelPnl);
    sortDown->setObjectName(QStringLiteral("sortDown"));
    sortDown->setArrowType(Qt::DownArrow);
    titleLabelPnlLayout->addWidget(patientTitleLabel);
    titleLabelPnlLayout->addWidget(searchLineEdit, 1);
    titleLabelPnlLayout->addWidget(sortByLabel);
    titleLabelPnlLayout->addWidget(sortDown);
    studiesColumn->addWidget(titleLabelPnl);

    studiesHolderTable = new QWidget(studiesHolderWidget);
    studiesHolderTable->setObjectName(QStringLiteral("studiesHolderTable"));
    studiesHolderLayout = new QVBoxLayout(studiesHolderTable);
    studiesHolderLayout->setObjectName(QStringLiteral("studiesHolderLayout"));
    studiesHolderLayout->setContentsMargins(0, 0, 0, 0);
    studiesColumn->addWidget(studiesHolderTable, 1);
    mainLayout->addWidget(studiesHolderWidget);

    rightGradient2 = new QWidget(central);
    rightGradient2->setObjectName(QStringLiteral("rightGradient2"));
    mainLayout->addWidget(rightGradient2);

    tabWidgetHolder = new QWidget(central);
    tabWidgetHolder->setObjectName(QStringLiteral("tabWidgetHolder"));
    auto *tabLayout = new QVBoxLayout(tabWidgetHolder);
    tabLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->addWidget(tabWidgetHolder, 1);

    setCentralWidget(central);
}

bool OrvanOpen::LoadFileList(const QString &listPath, const QString &secondListPath, int checkFlag)
{
    Q_UNUSED(checkFlag);
    const auto readList = [](const QString &path, QStringList &into) {
        if (path.isEmpty() || !QFileInfo(path).isFile())
            return true;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return false;
        QTextStream in(&file);
        while (!in.atEnd()) {
            QString line = in.readLine();
            line.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
            into << line;
        }
        return true;
    };
    if (!readList(listPath, commandLineFiles))
        return false;
    readList(secondListPath, secondFileList);
    return true;
}

void OrvanOpen::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && m_loader)
        m_loader->abortRequested = 1;
    QMainWindow::keyPressEvent(event);
}
