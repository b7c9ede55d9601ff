#pragma once
// The list of matches under a box that names a coded thing (port, customer,
// lane): typing shows the rows whose code or names begin with the text, and
// taking one puts its code into the code box and its English full name into
// the box.
#include <QLineEdit>
#include <QObject>
#include <QPointer>

class QCompleter;
class QStandardItemModel;

namespace vt::rates {

class SeaMatchList : public QObject {
    Q_OBJECT
public:
    enum Kind {
        Ports,          // INF_Port by code, English or Chinese name
        CustomersByCode, // D_KHZB by code only
        Customers,      // D_KHZB by code, Chinese or English full name
        Lanes,          // Inf_Lane by code, English or Chinese name
    };

    SeaMatchList(QLineEdit *nameBox, QLineEdit *codeBox, Kind kind, QObject *parent = nullptr);

    // Fills the list for a typed text and shows it; hidden when nothing matches.
    void refresh(const QString &typed);
    int rowCount() const;
    // Takes row (0-based): code and name into the boxes.
    void take(int row);
    QLineEdit *nameBox() const { return m_name; }

private:
    QPointer<QLineEdit> m_name, m_code;
    Kind m_kind;
    QStandardItemModel *m_model = nullptr;
    QCompleter *m_completer = nullptr;
};

} // namespace vt::rates
