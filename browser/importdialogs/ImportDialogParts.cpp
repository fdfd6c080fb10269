#include "browser/importdialogs/ImportDialogParts.h"

#include "browser/database/DatabaseFolder.h"
#include "browser/window/BrowserTables.h"
#include "browser/window/StudyFiles.h"
#include "browser/window/WidgetKit.h"
#include "common/ConfirmDialog.h"
#include "common/ModalDialogRunner.h"
#include "common/ScreenScaling.h"

#include <QFileDialog>
#include <QIcon>
#include <QMenu>
#include <QSettings>
#include <QStyle>

TButton *MakeTopBarButton(QWidget *parent, const char *objectName, const char *normalPicture,
                          const char *hoverPicture, bool closeButton)
{
    auto *button = new TButton(parent);
    button->setObjectName(QLatin1String(objectName));
    button->setText(QStringLiteral("..."));
    button->setProperty("upperToolbar", true);
    if (closeButton)
        button->setProperty("closeXButton", true);
    button->setImages(ButtonImagePath(QLatin1String(normalPicture)), ButtonImagePath(QLatin1String(hoverPicture)));
    button->setFixedSize(ScaleToScreenWidth(26), ScaleToScreenHeight(26));
    AdjustIconForResolution(button, QSize(ScaleToScreenWidth(24), ScaleToScreenHeight(24)));
    return button;
}

TPButton *MakeDialogPushButton(QWidget *parent, const char *objectName, const QString &text, const char *iconPicture,
                               bool backButtonLook)
{
    auto *button = new TPButton(text, parent);
    button->setObjectName(QLatin1String(objectName));
    button->setProperty("okCancelButton", true);
    button->setProperty("backButton", backButtonLook);
    button->setIcon(QIcon(ButtonImagePath(QLatin1String(iconPicture))));
    button->setFixedSize(ScaleToScreenWidth(155), ScaleToScreenHeight(26));
    AdjustIconForResolution(button, QSize(ScaleToScreenWidth(24), ScaleToScreenHeight(24)));
    return button;
}

void StyleDropDownMenu(QMenu *menu, int width, int fontSize)
{
    const QString w = QString::number(width);
    QString rule = QStringLiteral("QMenu { width: ") + w + QStringLiteral("px;");
    if (fontSize > 0)
        rule += QStringLiteral(" font-size: ") + QString::number(fontSize) + QStringLiteral("px;");
    rule += QStringLiteral(" } QMenu::item { width: ") + w + QStringLiteral("px; }");
    menu->setStyleSheet(menu->styleSheet() + rule);
    menu->setWindowFlags(menu->windowFlags() | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    menu->setAttribute(Qt::WA_TranslucentBackground);
}

void Repolish(std::initializer_list<QWidget *> widgets)
{
    for (QWidget *widget : widgets) {
        if (!widget)
            continue;
        widget->style()->unpolish(widget);
        widget->style()->polish(widget);
        widget->update();
    }
}

QStringList ChooseExistingFiles(QWidget *parent, const QString &caption, const QString &start, const QString &filter,
                                bool multiple)
{
    QFileDialog dialog(parent, caption, start, filter);
    dialog.setFileMode(multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (RunModalDialog(dialog) != QDialog::Accepted)
        return QStringList();
    return dialog.selectedFiles();
}

QString LastAddObjectPath()
{
    QSettings *settings = TablesBrowserSettings();
    return settings ? settings->value(QStringLiteral("MainSettings/AddObjectPath")).toString() : QString();
}

void StoreAddObjectPath(const QString &path)
{
    if (QSettings *settings = TablesBrowserSettings()) {
        settings->setValue(QStringLiteral("MainSettings/AddObjectPath"), path);
        settings->sync();
    }
}

QString StudyFolderOf(const QString &studyKey)
{
    return StudyStorageFolder(DatabaseFolder(), studyKey);
}
