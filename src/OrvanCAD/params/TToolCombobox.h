// Panel control of a selection parameter: a caption above a drop-down list of choices.
//
// Loading caption, entries or selection from the parameter object blocks the list's signals,
// so it never sends Set<P>Selected back; a choice made by the user sends the entry's position
// (0, 1, 2, ...), not its data value. Entries are shown only when Get<P>Items and
// Get<P>ItemLabels have the same, non-zero length; a selected position outside the entries
// is ignored.
//
// List positions: 0 Get<P>Selected, 1 Set<P>Selected, 2 Notify<P>SelectionChanged,
// 3 Get<P>Label, 4 Get<P>Items, 5 Get<P>ItemLabels, 6 Get<P>Visible, 7 Notify<P>VisibleChanged,
// 8 Get<P>Enable, 9 Notify<P>EnableChanged, 10 Notify<P>AllChanged, 11 Get<P>Order.
// A list of another length is not bound.
//
// Thread safety: GUI thread only; the parameter object must outlive the control.
#pragma once

#include "OrvanCAD/params/ParameterMethodList.h"

#include <QWidget>

class QComboBox;
class QLabel;

class TToolCombobox : public QWidget
{
    Q_OBJECT

public:
    TToolCombobox(QObject *params, const QString &name, const ParameterMethodList &methods, QWidget *parent);

    int GetOrder() const;
    QLabel *GetCaption() const { return m_caption; }
    QComboBox *GetComboBox() const { return m_combo; }

public Q_SLOTS:
    void OnParameterChanged();
    void OnParameterVisibleChanged();
    void OnParameterEnableChanged();
    void OnParameterAllChangedChanged();

private:
    void OnCurrentIndexChanged(int index);

    QObject *m_params;
    QString m_name;
    ParameterMethodList m_methods;
    QLabel *m_caption;
    QComboBox *m_combo;
};
