#pragma once
// The layout editor: the sections of a report one below the other, each
// control drawn where it prints. Controls are added with a tool by
// click-drag or dragged in from the field list, selected by click, rubber
// band or Ctrl-click, moved and sized with the mouse or the arrow keys on a
// snap grid, aligned, copied, pasted and deleted; section heights follow
// their lower edge. Every change is one step of the undo stack.
#include "platform/report/Layout.h"

#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class QAction;
class QActionGroup;
class QComboBox;
class QListWidget;
class QScrollArea;
class QSplitter;
class QTableWidget;
class QTableWidgetItem;
class QToolBar;
class QUndoStack;

namespace vt::designer {

class DesignCanvas;

class ReportDesigner : public QWidget {
    Q_OBJECT
public:
    explicit ReportDesigner(QWidget *parent = nullptr);
    ~ReportDesigner() override;

    // Takes a layout for editing; the undo stack starts clean.
    void setLayout(const report::Layout &layout);
    const report::Layout &layout() const { return m_layout; }
    bool hasLayout() const { return m_hasLayout; }
    bool isModified() const;
    void markSaved();
    QUndoStack *undoStack() const { return m_undo; }

    // The columns offered in the field list.
    void setFieldNames(const QStringList &names);
    QStringList fieldNames() const;
    QListWidget *fieldList() const { return m_fields; }

    // Selection: (section name, control name) pairs.
    using ControlRef = std::pair<QString, QString>;
    QList<ControlRef> selection() const { return m_selection; }
    void selectControl(const QString &section, const QString &control, bool add = false);
    void clearSelection();
    QString currentSection() const { return m_currentSection; }
    void setCurrentSection(const QString &section);
    const report::Control *control(const ControlRef &ref) const;

    // Editing, each one undo step.
    QString addControl(report::ControlKind kind, const QString &section, const QRectF &rectMm,
                       const QString &dataField = QString());
    QString addField(const QString &fieldName, const QString &section, const QPointF &atMm);
    void moveSelection(double dxMm, double dyMm);
    void resizeSelection(double dwMm, double dhMm);
    void deleteSelection();
    void copySelection();
    void paste();
    // A copy of each selected control beside it, selected in its place.
    void duplicateSelection();
    // The selected controls drawn over (front) or under the others.
    void orderSelection(bool front);
    enum class Align { Left, Right, Top, Bottom, SameWidth, SameHeight };
    void alignSelection(Align how);
    void setSectionHeight(const QString &section, double heightMm);
    void addGroup(const QString &groupBy);
    void removeInnermostGroup();
    void setSource(const QString &sql);
    // Opens the text window for a several-line row of the property editor
    // (the query); true when a new text was taken.
    bool editLongProperty(int row);
    // Changes the layout as one undo step named text.
    void change(const QString &text, const std::function<void(report::Layout &)> &edit);
    // The controls ("section/name") that reach past the page's printable
    // width, which a print cuts off.
    QStringList offPageControls() const;

    double zoom() const { return m_zoom; }
    void setZoom(double zoom);
    double gridMm() const { return 1.0; }
    double snap(double mm) const;

    // The tool armed for the next click-drag; none: select.
    void setCreateTool(std::optional<report::ControlKind> kind);
    std::optional<report::ControlKind> createTool() const { return m_tool; }

    DesignCanvas *canvas() const { return m_canvas; }
    QTableWidget *propertyEditor() const { return m_props; }
    QToolBar *toolBar() const { return m_toolBar; }
    QAction *dataSourceAction() const { return m_dataSourceAction; }
    QAction *saveAction() const { return m_saveAction; }

signals:
    void changed();
    // The user asked for the data source (the toolbar's command).
    void dataSourceRequested(const QString &current);
    // The layout's query changed (request, property editor, undo or redo).
    void sourceChanged(const QString &source);
    void saveRequested();
    void saveAsRequested();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class DesignCanvas;
    void giveAltLetter(QAction *a, char letter);
    int sidePanelWidth() const;
    friend class LayoutStep;
    void restore(const QByteArray &xml);
    void refresh();
    // After a change: warns about each control it took past the printable
    // width (those already past it before are not named again).
    void warnOffPage(const QStringList &before);
    void fillProperties();
    void propertyEdited(QTableWidgetItem *item);
    QString uniqueName(report::ControlKind kind) const;
    report::Control *mutableControl(const ControlRef &ref);
    void loadPicture();

    report::Layout m_layout;
    bool m_hasLayout = false;
    QUndoStack *m_undo;
    QList<ControlRef> m_selection;
    QString m_currentSection;
    std::vector<std::pair<QString, report::Control>> m_clipboard;
    std::optional<report::ControlKind> m_tool;
    double m_zoom = 1.0;
    bool m_filling = false;
    std::vector<std::pair<bool, std::function<void(const QVariant &)>>> m_propSetters;
    std::vector<std::pair<QString, QString>> m_longTexts; // caption and text of several-line rows

    QToolBar *m_toolBar;
    QActionGroup *m_tools;
    QAction *m_dataSourceAction;
    QAction *m_saveAction;
    QComboBox *m_zoomBox;
    QScrollArea *m_scroll;
    QSplitter *m_split;
    bool m_userSplit = false;
    QString m_shownSource;
    DesignCanvas *m_canvas;
    QListWidget *m_fields;
    QTableWidget *m_props;
};

// The drawing surface of the designer.
class DesignCanvas : public QWidget {
    Q_OBJECT
public:
    explicit DesignCanvas(ReportDesigner *designer);

    // Geometry in widget pixels.
    double scale() const; // pixels per millimetre
    QRectF sectionBody(const QString &section) const;
    QRectF controlRect(const QString &section, const report::Control &c) const;
    // The section and millimetre position under a point; empty when none.
    QString sectionAt(const QPointF &pos, QPointF *mm = nullptr) const;
    // The section whose height a drag at this point changes; empty when none.
    QString sectionEdgeAt(const QPointF &pos) const;
    void updateSize();

    static constexpr int kBarPx = 18;

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;
    void dragEnterEvent(QDragEnterEvent *e) override;
    void dragMoveEvent(QDragMoveEvent *e) override;
    void dropEvent(QDropEvent *e) override;

private:
    enum class Drag { None, Move, Resize, Rubber, Create, SectionHeight };
    int handleAt(const QPointF &pos) const;
    ReportDesigner *d;
    Drag m_drag = Drag::None;
    QPointF m_origin;
    QPointF m_last;
    QString m_dragSection;
    QByteArray m_before;
    QStringList m_offPageBefore;
    int m_handle = -1;
    QRectF m_rubber;
};

} // namespace vt::designer
