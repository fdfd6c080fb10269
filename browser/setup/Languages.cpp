#include "browser/setup/Languages.h"

#include "common/SimpleLogger.h"
#include "common/UserDataFolder.h"

#include <QCoreApplication>
#include <QSettings>
#include <QTranslator>

void LoadLanguages(const QString &code)
{
    QSettings languages(GetUserDataFolder() + QStringLiteral("languages.ini"), QSettings::IniFormat);
    LogLine(QStringLiteral("languages..."));
    const QStringList opener =
        languages.value(QStringLiteral("Languages/FilesOpener"), QStringList{QStringLiteral("default.qm")})
            .toStringList();
    int index = languages.value(QStringLiteral("Languages/CurrentIndex"), 0).toInt();
    const QStringList viewer =
        languages.value(QStringLiteral("Languages/FilesViewer"), QStringList{QStringLiteral("zuvivozer4_en.qm")})
            .toStringList();
    const QStringList system =
        languages.value(QStringLiteral("Languages/FilesSystem"), QStringList{QStringLiteral("qt_default.qm")})
            .toStringList();

    if (!code.isEmpty()) {
        for (int i = 0; i < opener.size(); ++i) {
            const QString &file = opener.at(i);
            const int underscore = file.indexOf(QLatin1Char('_'));
            const QString letters = underscore >= 0 ? file.mid(underscore + 1, 2) : file.left(2);
            if (letters.toLower() == code.toLower()) {
                index = i;
                break;
            }
        }
        languages.setValue(QStringLiteral("Languages/CurrentIndex"), index);
        languages.sync();
    }

    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/../language/");
    QCoreApplication *app = QCoreApplication::instance();
    auto *openerTranslator = new QTranslator(app);
    auto *viewerTranslator = new QTranslator(app);
    auto *systemTranslator = new QTranslator(app);
    if (index >= 0 && index < opener.size()) {
        openerTranslator->load(folder + opener.at(index));
        QCoreApplication::installTranslator(openerTranslator);
        if (index < viewer.size()) {
            viewerTranslator->load(folder + viewer.at(index));
            QCoreApplication::installTranslator(viewerTranslator);
        }
    }
    if (index >= 0 && index < system.size()) {
        systemTranslator->load(folder + system.at(index));
        QCoreApplication::installTranslator(systemTranslator);
    }
    LogLine(QStringLiteral("languages finished..."));
}

QString CurrentLanguageId(const QString &settingsFolder)
{
    QSettings languages(settingsFolder + QStringLiteral("languages.ini"), QSettings::IniFormat);
    const QStringList supported = languages.value(QStringLiteral("Languages/Supported")).toStringList();
    const int index = languages.value(QStringLiteral("Languages/CurrentIndex"), 0).toInt();
    if (index < 0 || index >= supported.size())
        return QString();
    const QString &name = supported.at(index);
    if (name == QLatin1String("English"))
        return QStringLiteral("en");
    if (name == QLatin1String("Italian"))
        return QStringLiteral("it");
    return QString();
}
