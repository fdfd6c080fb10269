// TSTLLibraryViewer: the component library browser shown by the viewer's STL-library
// entry; works on the caller's library selection. GUI thread only.
#pragma once

#include <QWidget>

class TSTLLibraryViewer : public QWidget
{
    Q_OBJECT
public:
    explicit TSTLLibraryViewer(void *selection, QWidget *parent = nullptr);

    void *selection() const { return m_selection; }

Q_SIGNALS:
    void okClicked();
    void cancelClicked();

private:
    void *m_selection;
};
