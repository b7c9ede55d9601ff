#pragma once
// The choice of the one quotation line an import charges when several
// could carry the shipment: the lines offered with their ports, carrier and
// prices; 确定 takes the active row.
#include <QDialog>
#include <QStringList>

class QLabel;

namespace vt::spread {
class SpreadGrid;
}

namespace vt::fees {

class QuotationLinePicker : public QDialog {
    Q_OBJECT
public:
    QuotationLinePicker(const QString &why, const QString &bjbh, const QStringList &rateNumbers,
                        QWidget *parent = nullptr);
    spread::SpreadGrid *grid() const { return m_grid; }
    // The rate number (BH) of the active row; empty when none.
    QString chosen() const;

private:
    spread::SpreadGrid *m_grid = nullptr;
};

// Shows the picker modally; the chosen rate number, empty when cancelled.
QString PickQuotationLineDialog(const QString &why, const QString &bjbh, const QStringList &rateNumbers,
                                QWidget *parent = nullptr);

} // namespace vt::fees
