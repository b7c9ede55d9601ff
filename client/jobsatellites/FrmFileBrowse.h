#pragma once
// The paper documents of all jobs: filters, the list, red marking of the
// verification forms that may not be handed back yet, and the print.
#include <QDialog>
#include <QVariantList>
#include <functional>

class QAction;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QToolBar;

namespace vt::spread {
class SpreadGrid;
}

namespace vt::jobsatellites {

// Where the browser's print goes: the category and the request keys. The
// print designer unless replaced (tests); returns the previous hook.
using DocumentPrintHook = std::function<bool(const QString &category, const QString &keys)>;
DocumentPrintHook setDocumentPrintHook(DocumentPrintHook hook);

class FrmFileBrowse : public QDialog {
    Q_OBJECT
public:
    explicit FrmFileBrowse(QWidget *parent = nullptr);

    struct Filter {
        QString sql; // conditions, each starting with " AND "
        QVariantList values;
        bool verificationForms = false;
    };

    void LoadForm();
    Filter BuildDocumentFilter() const;
    bool RunDocumentQuery(const Filter &filter);
    // Paints red the rows whose job has receivables not yet cleared.
    void MarkUnreturnableRows();
    bool PrintDocuments();
    void OpenDocument(int row);
    void NewDocument();
    void OpenNotes();
    // Whether the last query asked for unreturned verification forms.
    bool markingOn() const { return m_marking; }
    static const QColor &markColor();

    QComboBox *Combo1;
    QComboBox *Combo2;
    QLineEdit *Text1;
    QLineEdit *Text2;
    QLineEdit *Text4;
    QLineEdit *Text9;
    QLineEdit *Text6;
    QLineEdit *Text8;
    QComboBox *Combo3;
    QComboBox *Combo4;
    QComboBox *Combo5;
    QDateEdit *DTP1;
    QDateEdit *DTP2;
    QComboBox *Combo6;
    QDateEdit *DTP3;
    QDateEdit *DTP4;
    QLabel *Label5;
    spread::SpreadGrid *fpSpread1;
    QToolBar *Toolbar1;
    QAction *tFind;
    QAction *tFile;
    QAction *tGzhSm;
    QAction *tExp;
    QAction *tPrint;
    QAction *tGet;
    QAction *thelp;
    QAction *tQuit1;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString cell(const QString &field, int row) const;
    void command(QAction *a);

    bool m_loaded = false;
    bool m_marking = false;
};

void OpenDocumentBrowser(QWidget *parent);

} // namespace vt::jobsatellites
