// TMaxillaMandible: the modal "Identify Tooth" question. The user picks implant positions
// on a picture of the upper jaw, the lower jaw or both; each position is a round button
// labelled with its tooth number (FDI "11" to "48", or the US numbers 1 to 32 with
// "MainSettings"/"UseUSToothMap"). Positions whose label is in use are red and disabled.
// The chosen labels come back in the order they were checked.
//
// One object per question (the dialog and its jaw forms live only inside Execute). GUI
// thread only; the dialog runs through RunModalDialog.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class QAbstractButton;
class QButtonGroup;
class QDialog;
class QWidget;

class TMaxillaMandible : public QObject
{
    Q_OBJECT
public:
    // At least one jaw flag must be set. True when confirmed with OK (chosen then holds
    // the selected labels); useLibrary comes back false whenever showLibraryOption is false.
    bool Execute(bool showMandible, bool showMaxilla, bool multiple, const QStringList &usedLabels, QStringList &chosen,
                 bool &useLibrary, bool showLibraryOption);

    // The US number of an FDI label ("18" -> "1" ... "48" -> "32"); other texts unchanged.
    static QString ToUSNumber(const QString &fdi);
    // Builds a jaw form ("maxillaWidget" or "mandibleWidget") with its 16 buttons in the
    // group of the form's button group name.
    static QWidget *BuildJawForm(bool maxilla, QWidget *parent, QButtonGroup **group);

public Q_SLOTS:
    void okClicked();
    void buttonClickedSlot(QAbstractButton *button);

private:
    QDialog *m_dialog = nullptr;
    QButtonGroup *m_group = nullptr;
    QList<QAbstractButton *> m_selection;
};
