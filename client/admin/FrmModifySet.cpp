/*
 * Shows and saves the rule that locks the jobs of one air business. The business chosen in Combo3
 * drives LoadLockSetting, which clears the boxes, refills the flow states, reads the stored rule
 * and shows it. Two things are kept from a load: the record as read (m_loaded) and the box texts
 * as shown (m_shownAtLoad). SaveLockSetting compares the boxes with the second to find what the
 * clerk changed, and passes the first along as the row to check against. The desk listener uses
 * the same texts to decide whether it may reload without losing typed input.
 */
#include "client/admin/FrmModifySet.h"
#include "ui_FrmModifySet.h"

#include "client/core/DeskWrites.h"
#include "client/core/ErrorReport.h"
#include "client/core/FormLook.h"
#include "client/core/JobLock.h"
#include "client/core/LoginSession.h"
#include "client/core/Rights.h"
#include "platform/ui/Messages.h"

#include <QButtonGroup>
#include <algorithm>

namespace vt::admin {

namespace {
void lockMessage(const QString &text)
{
    ui::showMessage(text, ui::Icon::Warning);
}
} // namespace

FrmModifySet::FrmModifySet(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::FrmModifySet>())
{
    ui->setupUi(this);
    // The button ids are the rule constants themselves, so the checked id can be stored as the
    // rule type without a translation table.
    m_options = new QButtonGroup(this);
    m_options->addButton(ui->Option1, core::INF_ModifySet::Never);
    m_options->addButton(ui->Option2, core::INF_ModifySet::HoursAfterEntry);
    m_options->addButton(ui->Option3, core::INF_ModifySet::OnFlowState);
    m_options->addButton(ui->Option4, core::INF_ModifySet::ByHand);
    // This also fires when LoadLockSetting sets an option by code, so the hour and state boxes
    // follow loaded rules as well as clicks.
    connect(m_options, &QButtonGroup::idToggled, this, [this] { showRuleControls(); });

    for (int h = 1; h <= 1000; ++h)
        ui->Combo1->addItem(QString::number(h));
    // No hour is preselected. A save under the hours rule is refused until one is picked.
    ui->Combo1->setCurrentIndex(-1);
    connect(ui->CmdOK, &QPushButton::clicked, this, [this] { SaveLockSetting(); });
    connect(ui->CmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    // The position in this list is the business id used for loading and saving: 0 for the first
    // entry, 1 for the second. Reordering the entries would attach stored rules to the wrong
    // business.
    ui->Combo3->addItem(QStringLiteral("空运出口"));
    ui->Combo3->addItem(QStringLiteral("空运进口"));
    ui->Combo3->setCurrentIndex(0);
    // Connected after the list is filled and its index set, so those steps do not trigger loads of
    // their own; the call below does the first one.
    connect(ui->Combo3, &QComboBox::currentIndexChanged, this, [this] { LoadLockSetting(); });
    LoadLockSetting();
    // This desk's save of the rule in another window: shown here as stored
    // while the clerk has not changed this window's boxes.
    m_deskListener = core::ListenToDeskCommits(core::CurrentDesk(), [this](const std::vector<db::WrittenRow> &rows) {
        const bool ofRules = std::any_of(rows.begin(), rows.end(), [](const db::WrittenRow &w) {
            return w.table.compare(core::INF_ModifySet::Table().name, Qt::CaseInsensitive) == 0;
        });
        // Equal texts mean nothing has been typed or chosen since the load, so a reload loses no
        // input. Otherwise the boxes stay, and the save is checked against the older row.
        if (ofRules && boxValues() == m_shownAtLoad)
            LoadLockSetting();
    });
}

// The listener's callback uses this window, so it has to be stopped before the window's members
// go.
FrmModifySet::~FrmModifySet() { core::StopListeningToDeskCommits(m_deskListener); }

QStringList FrmModifySet::boxValues() const
{
    const int type = chosenRule();
    QString key = QStringLiteral("0");
    if (type == core::INF_ModifySet::HoursAfterEntry)
        key = ui->Combo1->currentIndex() < 0 ? QString() : ui->Combo1->currentText();
    else if (type == core::INF_ModifySet::OnFlowState)
        key = ui->Combo2->currentIndex() < 0 ? QString() : QString::number(ui->Combo2->currentData().toInt());
    return {QString::number(type), key, ui->TxtBZ->text()};
}

void FrmModifySet::showEvent(QShowEvent *event)
{
    core::InitFormLook(this);
    QDialog::showEvent(event);
}

int FrmModifySet::chosenRule() const
{
    return m_options->checkedId();
}

void FrmModifySet::showRuleControls()
{
    const int rule = chosenRule();
    ui->Label1->setVisible(rule == core::INF_ModifySet::HoursAfterEntry);
    ui->Combo1->setVisible(rule == core::INF_ModifySet::HoursAfterEntry);
    ui->Label2->setVisible(rule == core::INF_ModifySet::OnFlowState);
    ui->Combo2->setVisible(rule == core::INF_ModifySet::OnFlowState);
}

// Fills Combo2 with the live states of the business, the name as text and bfsid as item data, and
// leaves none selected. On a failed query the list stays empty, the error is shown and the result
// is false.
bool FrmModifySet::fillStates(int busId)
{
    ui->Combo2->clear();
    auto rs = core::Db().query(QStringLiteral("SELECT bfsid, cname FROM inf_busiflowstate "
                                              "WHERE nullity = 1 AND busid = ? ORDER BY sorder, bfsid"),
                               {core::JobLockFlowCode(busId)});
    if (!rs) {
        lockMessage(core::Db().lastError().message);
        return false;
    }
    for (; !rs->eof(); rs->moveNext())
        ui->Combo2->addItem(rs->text(QStringLiteral("cname")).trimmed(), rs->value(QStringLiteral("bfsid")).toInt());
    ui->Combo2->setCurrentIndex(-1);
    return true;
}

void FrmModifySet::LoadLockSetting()
{
    // An exclusive group does not let its checked button be unchecked, so exclusivity is lifted
    // while the options are cleared.
    m_options->setExclusive(false);
    for (QAbstractButton *b : m_options->buttons())
        b->setChecked(false);
    m_options->setExclusive(true);
    ui->TxtBZ->clear();
    ui->Combo1->setCurrentIndex(-1);
    showRuleControls();
    if (!core::IsConnected())
        return;
    const int busId = ui->Combo3->currentIndex();
    // The states are there whichever rule the business has, so that rule 2
    // can be chosen for a business that had another rule.
    if (!fillStates(busId))
        return;
    // From here the window holds no rule until one is read. A business without a stored rule
    // leaves this function with m_loaded empty and the cleared boxes as the base for comparison.
    m_loaded.reset();
    m_shownAtLoad = boxValues();
    core::INF_ModifySet rule;
    const auto found = rule.Load(busId);
    if (!found) {
        lockMessage(rule.lastError().message);
        return;
    }
    if (!*found)
        return;
    // The rule as shown: what a save is checked against.
    m_loaded = rule;
    const int type = rule.Stype().toInt();
    const int key = rule.Skey().toInt();
    switch (type) {
    case core::INF_ModifySet::HoursAfterEntry:
        ui->Option2->setChecked(true);
        // A stored hour count outside 1 to 1000 is not found, which gives index -1 and leaves the
        // box without a choice.
        ui->Combo1->setCurrentIndex(ui->Combo1->findText(QString::number(key)));
        break;
    case core::INF_ModifySet::OnFlowState:
        ui->Option3->setChecked(true);
        // The list has live states only. A rule naming a state that is no longer live shows no
        // selection, and a save then asks for one.
        ui->Combo2->setCurrentIndex(ui->Combo2->findData(key));
        break;
    case core::INF_ModifySet::ByHand:
        ui->Option4->setChecked(true);
        break;
    default:
        ui->Option1->setChecked(true);
        break;
    }
    ui->TxtBZ->setText(rule.BZ().trimmed());
    showRuleControls();
    // Taken again now that the boxes show the stored rule; the texts taken above describe the
    // cleared boxes.
    m_shownAtLoad = boxValues();
}

bool FrmModifySet::SaveLockSetting()
{
    // The right first: a user who may not save is not asked to confirm.
    if (!core::HasCmdRight(core::kJobLockModule, QStringLiteral("N"))) {
        core::ShowNoRight();
        return false;
    }
    if (!m_stored.readyToWrite())
        return false;
    if (!ui::askYesNo(QStringLiteral("确认要保存该设置吗？"), ui::kDefaultTitle, ui::Icon::Warning))
        return false;
    const int type = chosenRule();
    // Rules that need neither hours nor a state are stored with the key 0, the same value
    // boxValues gives for them.
    QString key = QStringLiteral("0");
    switch (type) {
    case core::INF_ModifySet::HoursAfterEntry:
        if (ui->Combo1->currentIndex() < 0) {
            lockMessage(QStringLiteral("请选择录入日期后的小时数！"));
            return false;
        }
        key = ui->Combo1->currentText();
        break;
    case core::INF_ModifySet::OnFlowState:
        if (ui->Combo2->currentIndex() < 0) {
            lockMessage(QStringLiteral("请选择工作号状态！"));
            return false;
        }
        key = QString::number(ui->Combo2->currentData().toInt());
        break;
    case core::INF_ModifySet::Never:
    case core::INF_ModifySet::ByHand:
        break;
    default:
        // Without an option there is no rule to store; the old one stays.
        lockMessage(QStringLiteral("请选择控制类型！"));
        return false;
    }
    // A rule shown is changed against the row as loaded (refused where
    // another desk changed or removed it); a business without one gets a
    // new row (refused where another desk added one meanwhile).
    const QString busId = QString::number(ui->Combo3->currentIndex());
    // m_loaded can belong to the business shown before, because a load that stops early, without a
    // connection or without its states, returns before clearing it. The id is therefore compared
    // as well.
    const bool loaded = m_loaded && m_loaded->BusID().trimmed() == busId;
    // A rule shown takes only the boxes the clerk changed: what he did not
    // touch stays as stored.
    core::INF_ModifySet rule = loaded ? *m_loaded : core::INF_ModifySet();
    const QStringList typed{QString::number(type), key, ui->TxtBZ->text()};
    const auto changed = [&](int i) { return !loaded || typed[i] != m_shownAtLoad.value(i); };
    rule.dr = core::Record::ModeDefaults;
    rule.setBusID(busId);
    if (changed(0))
        rule.setStype(typed[0]);
    // The key goes with the type even when its text is the same: changing from 24 hours to the
    // state with id 24 leaves the key at 24, but its meaning is new.
    if (changed(0) || changed(1))
        rule.setSkey(typed[1]);
    if (changed(2))
        rule.setBZ(typed[2]);
    rule.dr = core::Record::ModeNormal;
    if (!(loaded ? rule.ObjToDb(rule, &*m_loaded) : rule.ObjToDb(rule))) {
        core::ShowRecordError(rule, ui::Icon::Warning, ui::kDefaultTitle);
        return false;
    }
    m_loaded = rule;
    // The row is already written here, so the result is true whether or not the confirmation is
    // shown.
    if (m_stored.afterWrite(QStringLiteral("工作号锁定规则 ")))
        lockMessage(QStringLiteral("设置已经保存！"));
    return true;
}

} // namespace vt::admin
