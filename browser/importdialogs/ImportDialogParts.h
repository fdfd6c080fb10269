// Pieces shared by the import dialogs: the top bar buttons, the styled push buttons, the
// drop-down menus, re-polishing after a dynamic property changed, Qt's own file dialogs run
// through the program's modal seam (so unattended runs and tests answer them like any other
// dialog) and the last folder files were added from. GUI thread only.
#pragma once

#include <QString>
#include <QStringList>

#include <initializer_list>

class QMenu;
class QWidget;
class TButton;
class TPButton;

// A 26 x 26 (scaled) top bar button with the two pictures of "/../Resources/32x32/" and a
// 24 x 24 (scaled) icon; "upperToolbar" set, "closeXButton" too for a close button.
TButton *MakeTopBarButton(QWidget *parent, const char *objectName, const char *normalPicture,
                          const char *hoverPicture, bool closeButton);

// A 155 x 26 (scaled) push button with a 24 x 24 (scaled) icon and the dialog button look.
TPButton *MakeDialogPushButton(QWidget *parent, const char *objectName, const QString &text, const char *iconPicture,
                               bool backButtonLook = true);

// Frameless, without drop shadow, translucent; the style sheet gets the width rule (and a
// font-size rule when fontSize is not 0).
void StyleDropDownMenu(QMenu *menu, int width, int fontSize);

// Unpolishes, polishes and updates each widget so that changed dynamic properties apply.
void Repolish(std::initializer_list<QWidget *> widgets);

// Existing files (several when multiple), or an empty list when cancelled.
QStringList ChooseExistingFiles(QWidget *parent, const QString &caption, const QString &start, const QString &filter,
                                bool multiple = true);

// "MainSettings/AddObjectPath" of the browser settings ("OrvanOpen.ini"); empty without them.
QString LastAddObjectPath();
void StoreAddObjectPath(const QString &path);

// The study's storage folder: database folder + "Storage/" + key + "/" (single slashes).
QString StudyFolderOf(const QString &studyKey);
