#pragma once
// "其它费用设置": the default other charges (SYX -1) or those of one
// quotation (SYX 0, XBJBH). A save writes the charges the clerk changed
// against the list as read, in one transaction; for a quotation it hands
// back the summary text in the pick's text (core::picked()) and closes.
#include "client/core/SavedReadBack.h"
#include "client/rates/QuotationRecords.h"

#include <QDialog>

class QPushButton;

namespace vt::spread {
class SpreadGrid;
}

namespace vt::rates {

class FrmQTFYSZ : public QDialog {
    Q_OBJECT
public:
    enum Col { ColName = 1, ColAmount, ColCurrency, ColRemark, ColId, ColCount = ColId };

    explicit FrmQTFYSZ(QWidget *parent = nullptr);

    int SYX = 0;    // -1 the default list, 0 the quotation XBJBH
    QString XBJBH;

    // Fills the grid from the stored list; checks the right to write it.
    bool Data_Load();
    // 新增: an empty row (default list) or the default charges (quotation).
    void AddRows();
    // 删除: the active row, at once; only that stored row goes.
    bool DeleteRow();
    // 确定: saves; false (window open, every edit kept) when refused or
    // failed. After a save the list is read again: the next save is checked
    // against it.
    bool Save();
    std::vector<OtherCharge> rows() const;
    // Set by a quotation's save: the summary saved (empty for an empty list).
    bool summarySaved() const { return m_summarySaved; }

    spread::SpreadGrid *Sp1 = nullptr;
    QPushButton *Cmd1 = nullptr; // 新增
    QPushButton *Cmd2 = nullptr; // 删除
    QPushButton *Cmd3 = nullptr; // 确定
    QPushButton *Cmd4 = nullptr; // 取消

public slots:
    void done(int r) override;

private:
    void setupGrid();
    void showRows(const std::vector<OtherCharge> &rows);
    QString listKey() const { return SYX == 0 ? XBJBH.trimmed() : QString(); }

    // The list as read: what a save is checked against, charge by charge.
    std::vector<OtherCharge> m_loaded;
    bool m_canWrite = false;
    // The quotation was live when the list was read.
    bool m_shownLive = false;
    bool m_summarySaved = false;
    // After a save, the stored list read back and shown.
    core::SavedReadBack m_stored{[this] { return Data_Load(); }};
};

} // namespace vt::rates
