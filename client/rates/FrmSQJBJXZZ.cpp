/*
 * Shows two correction values for each container type in a grid and stores them together. Load
 * fills the grid and keeps the records it read in m_loaded, and cellChanged marks the dialog
 * changed and reports entries that do not parse. Confirm pairs each grid row with its loaded
 * record and hands both to SaveContainerCorrections. The read-back after a save goes through Load
 * again, so the grid and m_loaded come from the same read. m_changed decides whether closing has
 * to ask first.
 */
#include "client/rates/FrmSQJBJXZZ.h"

#include "client/core/LoginSession.h"
#include "client/core/Rights.h"
#include "client/rates/SeaRateStore.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace vt::rates {

namespace {
const QString kSavedWhat = QStringLiteral("箱型修正值");
} // namespace

FrmSQJBJXZZ::FrmSQJBJXZZ(QWidget *parent) : SaveOnCloseDialog(parent)
{
    setObjectName(QStringLiteral("FrmSQJBJXZZ"));
    setWindowTitle(QStringLiteral("箱型授权价与报价修正值"));
    auto *layout = new QVBoxLayout(this);
    m_grid = new spread::SpreadGrid(this);
    m_grid->setObjectName(QStringLiteral("Sp1"));
    layout->addWidget(m_grid);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_ok = new QPushButton(QStringLiteral("确认(&O)"), this);
    m_ok->setObjectName(QStringLiteral("Cmd1"));
    auto *cancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    cancel->setObjectName(QStringLiteral("Cmd2"));
    for (QPushButton *b : {m_ok, cancel}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);

    m_ok->setEnabled(core::HasCmdRight(kSeaRateModule, QStringLiteral("N")));
    connect(m_ok, &QPushButton::clicked, this, [this] { Confirm(); });
    connect(cancel, &QPushButton::clicked, this, &FrmSQJBJXZZ::reject);
    connect(m_grid, &spread::SpreadGrid::Change, this, &FrmSQJBJXZZ::cellChanged);

    m_grid->setMaxCols(ColCount);
    const char *captions[] = {"箱型代码", "箱型名称", "授权价修正值", "报价修正值"};
    const double widths[] = {8, 14, 14, 14};
    for (int c = 1; c <= ColCount; ++c) {
        m_grid->SetText(c, 0, QString::fromUtf8(captions[c - 1]));
        m_grid->setColWidth(c, widths[c - 1]);
    }
    m_grid->SetText(0, 0, QStringLiteral("序号"));
    // The code column stays in the grid, hidden and locked, because Confirm uses its text to find
    // the loaded record of each row.
    m_grid->setColHidden(ColCode, true);
    m_grid->setColLocked(ColCode, true);
    m_grid->setColLocked(ColName, true);
    m_grid->setColAlignment(ColSQJXZZ, spread::HAlign::Right);
    m_grid->setColAlignment(ColBJXZZ, spread::HAlign::Right);
    resize(560, 420);
    Load();
}

void FrmSQJBJXZZ::cellChanged(int col, int row)
{
    // Load writes cells through the same grid, and those writes must not count as the clerk's
    // edits.
    if (m_filling)
        return;
    // Set before the text is checked, so a refused entry also leaves the dialog changed.
    m_changed = true;
    const QString text = m_grid->GetText(col, row);
    if ((col != ColSQJXZZ && col != ColBJXZZ) || ParseCorrection(text)) {
        m_refusedCell.clear();
        return;
    }
    const QString cell = QStringLiteral("%1|%2|%3").arg(col).arg(row).arg(text);
    if (cell == m_refusedCell)
        return;
    // Remembered before the box opens, because the box itself can cause the second commit. Text
    // "abc" refused in column 3, row 2 gives the key "3|2|abc"; the repeated commit finds the same
    // key and stays quiet. A valid entry clears the key, so the same wrong text typed later is
    // reported again.
    m_refusedCell = cell;
    ui::showMessage(QStringLiteral("录入了非法字符"), ui::Icon::Warning, QString());
}

bool FrmSQJBJXZZ::Load()
{
    m_filling = true;
    m_grid->setMaxRows(0);
    m_loaded.clear();
    db::DbError error;
    // Without a connection GetAll is not called and error stays unset, so Load returns false with
    // an empty grid and no box of its own.
    const bool ok = core::IsConnected() && InfContainer::GetAll(m_loaded, error);
    if (!ok && error.isError())
        ui::showMessage(error.message, ui::Icon::Critical, ui::kDefaultTitle);
    m_grid->setMaxRows(m_loaded.count());
    int r = 0;
    for (const InfContainer &c : m_loaded) {
        ++r;
        m_grid->SetText(ColCode, r, c.CID().trimmed());
        m_grid->SetText(ColName, r, c.CName());
        m_grid->SetText(ColSQJXZZ, r, ShownCorrection(c.SQJXZZValue()));
        m_grid->SetText(ColBJXZZ, r, ShownCorrection(c.BJXZZValue()));
    }
    m_filling = false;
    m_changed = false;
    m_stored.follow(this, {{QStringLiteral("inf_container")}});
    return ok;
}

bool FrmSQJBJXZZ::Confirm()
{
    if (!m_stored.readyToWrite())
        return false;
    if (!core::CheckCmdRight(kSeaRateModule, QStringLiteral("N")))
        return false;
    std::vector<ContainerCorrection> rows;
    for (int r = 1; r <= m_grid->MaxRows(); ++r) {
        // The pointer comes from m_loaded, which Load clears, so rows has to be used up before the
        // list is read again. A code without a loaded record passes null and empty original texts.
        const InfContainer *loaded = m_loaded.item(m_grid->GetText(ColCode, r).trimmed());
        rows.push_back({loaded, m_grid->GetText(ColSQJXZZ, r), m_grid->GetText(ColBJXZZ, r),
                        loaded ? ShownCorrection(loaded->SQJXZZValue()) : QString(),
                        loaded ? ShownCorrection(loaded->BJXZZValue()) : QString()});
    }
    QString why;
    if (!SaveContainerCorrections(rows, why)) {
        // Whether it stands is not known: said alone, and the grid is read
        // back once the server tells.
        if (!m_stored.outcomeUnknown(kSavedWhat, {}, QString()))
            ui::showMessage(why, ui::Icon::Warning, QString());
        return false;
    }
    // The grid shows what is stored now (another desk's changes too), and
    // that is what the next save is checked against.
    m_stored.afterSave(QStringLiteral("系统提示：系统保存成功，请继续……"), kSavedWhat, ui::Icon::Information, QString());
    return true;
}

bool FrmSQJBJXZZ::hasUnsavedChanges() const { return m_changed; }

bool FrmSQJBJXZZ::mayClose()
{
    // An unchanged dialog closes without a question. Otherwise Confirm is the save action offered,
    // along with whether the user holds the right to write.
    return !(m_changed) || askSaveOrDiscard(QString(), [this] { return Confirm(); },
                                              core::HasCmdRight(kSeaRateModule, QStringLiteral("N")));
}

} // namespace vt::rates
