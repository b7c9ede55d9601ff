#include "client/admin/frmAutoIDPreview.h"
#include "ui_frmAutoIDPreview.h"

#include "client/core/BusyCursor.h"
#include "client/core/CodePage.h"
#include "client/core/ErrorReport.h"
#include "client/core/FormLook.h"
#include "client/core/LoginSession.h"
#include "client/core/Numbering.h"
#include "client/core/NumberingRules.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QDate>
#include <QToolButton>
#include <algorithm>
#include <optional>
#include <QHash>
#include <cmath>
#include <functional>

namespace vt::admin {

namespace {

const QStringList kSerialMethods{QStringLiteral("0- None"), QStringLiteral("1- 按年计数"),
                                 QStringLiteral("2- 按月计数"), QStringLiteral("3- 按天计数")};

void ruleError(const QString &text)
{
    ui::showMessage(text, ui::Icon::Critical);
}

// A number typed in a box: the nearest whole number (halves to even, as the
// old conversion did); nullopt when the text is no number.
std::optional<double> typedNumber(const QString &text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return std::nearbyint(v);
}

} // namespace

frmAutoIDPreview::frmAutoIDPreview(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::frmAutoIDPreview>())
{
    ui->setupUi(this);
    ui->chkNullity->setValue(1);
    ui->cboSerialNumber->addItems(kSerialMethods);
    ui->cboSerialNumber->setCurrentIndex(0);
    connect(ui->txtIDRule, &QLineEdit::textChanged, this, &frmAutoIDPreview::RefreshPreview);
    connect(ui->txtIDCounter, &QLineEdit::textChanged, this, &frmAutoIDPreview::counterChanged);
    connect(ui->txtMaxValue, &QLineEdit::textChanged, this, &frmAutoIDPreview::digitsChanged);
    connect(ui->UpDown1Up, &QToolButton::clicked, this, [this] { stepDigits(1); });
    connect(ui->UpDown1Down, &QToolButton::clicked, this, [this] { stepDigits(-1); });
    for (QToolButton *b : ui->Toolbar1->findChildren<QToolButton *>())
        connect(b, &QToolButton::clicked, this, [this, b] { InsertReservedWord(b->objectName()); });
    connect(ui->cmdOK, &QPushButton::clicked, this, [this] { SaveRule(); });
    connect(ui->cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    m_stored.follow(this, {{QStringLiteral("inf_autoiddetail"), QStringLiteral("idid"), [this] { return ui->lblIDID->text(); }},
                           {QStringLiteral("inf_autoid")}});
}

frmAutoIDPreview::~frmAutoIDPreview() = default;

void frmAutoIDPreview::showEvent(QShowEvent *event)
{
    core::InitFormLook(this);
    QDialog::showEvent(event);
}

bool frmAutoIDPreview::FormLoad()
{
    core::BusyCursor busy;
    if (!mIDID.trimmed().isEmpty() || !mIDType.trimmed().isEmpty()) {
        const QString failed = readRule();
        if (failed.isEmpty())
            return true;
        ui->cmdOK->setEnabled(false);
        ruleError(QStringLiteral("窗口初始化失败，请重新进入！\r") + failed);
        return false;
    }
    ui->cmdOK->setEnabled(false);
    ruleError(QStringLiteral("参数传递错误，请退出此窗口！"));
    return false;
}

QString frmAutoIDPreview::readRule()
{
    if (!core::IsConnected())
        return QStringLiteral("数据库连接未打开");
    m_serverDate = core::Db().scalar(QStringLiteral("SELECT CAST(localtimestamp AS date)")).toDate();
    m_loaded.reset();
    if (!mIDID.trimmed().isEmpty()) {
        bool isNumber = false;
        const int key = mIDID.trimmed().toInt(&isNumber);
        auto rs = core::Db().query(
            QStringLiteral("SELECT a.idtype, a.iddesc, a.maxnum, a.sysflag, b.idid, b.idrule, b.idpreview, "
                           "b.idcounter, b.nullity, b.maxvalue, b.idmode, b.idmodekey "
                           "FROM inf_autoid a INNER JOIN inf_autoiddetail b ON a.idtype = b.idtype "
                           "WHERE b.idid = ? AND a.sysflag = 0"),
            {isNumber ? key : -1});
        if (!rs)
            return core::Db().lastError().message;
        if (!rs->eof()) {
            mIDType = rs->text(QStringLiteral("idtype")).trimmed();
            ui->txtIDDesc->setText(rs->text(QStringLiteral("iddesc")).trimmed());
            ui->txtMaxNum->setText(rs->text(QStringLiteral("maxnum")).trimmed());
            ui->lblIDID->setText(rs->text(QStringLiteral("idid")).trimmed());
            ui->chkNullity->setValue(rs->value(QStringLiteral("nullity")).toInt() == 0 ? 1 : 0);
            ui->txtIDRule->setText(rs->text(QStringLiteral("idrule")));
            ui->txtIDCounter->setText(rs->text(QStringLiteral("idcounter")));
            ui->txtMaxValue->setText(rs->text(QStringLiteral("maxvalue")));
            const int mode = rs->text(QStringLiteral("idmode")).trimmed().toInt();
            ui->cboSerialNumber->setCurrentIndex(mode >= 0 && mode < kSerialMethods.size() ? mode : 0);
            m_loaded.emplace();
            m_loaded->Db2Obj(*rs);
        }
        RefreshPreview();
        m_shown = shownRule();
        m_stored.showsStored();
        return {};
    }
    auto rs = core::Db().query(QStringLiteral("SELECT a.idtype, a.iddesc, a.maxnum, a.sysflag FROM inf_autoid a "
                                              "WHERE a.idtype = ? AND a.sysflag = 0"),
                               {mIDType.trimmed()});
    if (!rs)
        return core::Db().lastError().message;
    if (!rs->eof()) {
        ui->txtIDDesc->setText(rs->text(QStringLiteral("iddesc")).trimmed());
        ui->txtMaxNum->setText(rs->text(QStringLiteral("maxnum")).trimmed());
    }
    RefreshPreview();
    m_shown = shownRule();
    m_stored.showsStored();
    return {};
}

bool frmAutoIDPreview::readStored()
{
    const QString failed = readRule();
    if (!failed.isEmpty()) {
        ruleError(failed);
        return false;
    }
    if (!m_loaded) {
        ruleError(QStringLiteral("此规则已不存在，可能已被删除。"));
        return false;
    }
    return true;
}

void frmAutoIDPreview::RefreshPreview()
{
    // The number the rule will draw next: the counter plus one, padded to
    // the counter digits and never cut, the date the server's, as the
    // server draws it. The type code stands as "TC": each caller passes its own.
    const qint64 next = ui->txtIDCounter->text().trimmed().toLongLong() + 1;
    const int width = std::max(ui->txtMaxValue->text().trimmed().toInt(), int(QString::number(next).size()));
    ui->txtIDPreview->setText(core::ExpandIDRule(ui->txtIDRule->text(), next, width, width,
                                                 m_serverDate.isValid() ? m_serverDate : QDate::currentDate(),
                                                 QStringLiteral("TC")));
}

void frmAutoIDPreview::counterChanged()
{
    if (m_fixing)
        return;
    const QString text = ui->txtIDCounter->text();
    const auto n = typedNumber(text);
    QString fixed;
    if (!n) {
        // An emptied box is taken as 0 without a message: the user is retyping.
        if (!text.trimmed().isEmpty())
            ruleError(QStringLiteral("序号必须是数字！"));
        fixed = QStringLiteral("0");
    } else {
        fixed = QString::number(qint64(*n));
    }
    if (fixed != text) {
        m_fixing = true;
        ui->txtIDCounter->setText(fixed);
        m_fixing = false;
    }
    RefreshPreview();
}

void frmAutoIDPreview::digitsChanged()
{
    if (m_fixing)
        return;
    const QString text = ui->txtMaxValue->text();
    const auto n = typedNumber(text);
    QString fixed;
    if (!n) {
        if (!text.trimmed().isEmpty())
            ruleError(QStringLiteral("序号位数必须是数字！"));
        fixed = QStringLiteral("4");
    } else if (*n < 0 || *n > 255) {
        fixed = QStringLiteral("0");
    } else {
        fixed = QString::number(int(*n));
    }
    if (fixed != text) {
        m_fixing = true;
        ui->txtMaxValue->setText(fixed);
        m_fixing = false;
    }
    RefreshPreview();
}

void frmAutoIDPreview::stepDigits(int delta)
{
    const int now = ui->txtMaxValue->text().trimmed().toInt();
    ui->txtMaxValue->setText(QString::number(std::max(0, now + delta)));
}

void frmAutoIDPreview::InsertReservedWord(const QString &key)
{
    static const QHash<QString, QString> words{
        {QStringLiteral("UserCode"), QStringLiteral("<UserCode>")}, {QStringLiteral("TypeCode"), QStringLiteral("<TypeCode>")},
        {QStringLiteral("Year4"), QStringLiteral("<YYYY>")},        {QStringLiteral("Year2"), QStringLiteral("<YY>")},
        {QStringLiteral("Month"), QStringLiteral("<MM>")},          {QStringLiteral("Day"), QStringLiteral("<DD>")},
        {QStringLiteral("SerialNumber"), QStringLiteral("<X>")},
    };
    const auto it = words.constFind(key);
    if (it == words.constEnd())
        return;
    QLineEdit *box = ui->txtIDRule;
    const int caret = box->cursorPosition();
    const QString text = box->text();
    box->setText(text.left(caret) + *it + text.mid(caret));
    box->setCursorPosition(caret + int(it->size()));
    box->setFocus();
}

bool frmAutoIDPreview::SaveRule()
{
    core::BusyCursor busy;
    if (!m_stored.readyToWrite())
        return false;
    const int maxNum = ui->txtMaxNum->text().trimmed().toInt();
    if (core::TextByteLength(ui->txtIDPreview->text()) > maxNum) {
        ruleError(QStringLiteral("所定义的规则编码位数大于规则所允许的最大位数！"));
        return false;
    }
    if (core::TextByteLength(ui->txtIDRule->text()) > 100) {
        ruleError(QStringLiteral("规则字串过长（最大100位）！"));
        return false;
    }
    const bool inUse = ui->chkNullity->value() == 1;
    if (!inUse) {
        // The rule itself does not count: clearing the tick of the only rule
        // in use would leave the type without any.
        db::DbError error;
        const auto other = core::HasOtherRuleInUse(mIDType, ui->lblIDID->text(), &error);
        if (!other) {
            ruleError(error.message);
            return false;
        }
        if (!*other) {
            ruleError(QStringLiteral("此类型的编码规则当前没有可使用的规则，“设为当前使用规则”选项必须选中！"));
            return false;
        }
    }
    core::Inf_AutoIDDetail rule;
    // The save tried and taken back: a refusal it meets is said as the save
    // says it, before the question (nothing is held while the clerk answers).
    const auto wouldSave = [&rule, this] {
        core::Inf_AutoIDDetail trial = rule;
        db::Transaction tx(core::Db());
        if (!tx.started() || trial.SaveRule(m_loaded ? &*m_loaded : nullptr))
            return true;
        core::ShowRecordError(trial, ui::Icon::Critical, ui::kDefaultTitle);
        return false;
    };
    if (!gatherRule(rule) || !confirmCounterLowered(wouldSave))
        return false;
    const QString saved = QStringLiteral("编码规则");
    if (!rule.SaveRule(m_loaded ? &*m_loaded : nullptr)) {
        // Stored or not, the server cannot yet say: once it does, a stored
        // new rule is the one the dialog edits.
        const QString id = rule.IDID().trimmed();
        if (m_stored.outcomeUnknown(saved, [this, id] { mIDID = id; }))
            return false;
        // The rule keeps its old values; the window stays open to retry.
        core::ShowRecordError(rule, ui::Icon::Critical, ui::kDefaultTitle);
        return false;
    }
    // A stored rule, new or not, is read again by its number and shown: a
    // next save updates it, never adds it again.
    mIDID = rule.IDID().trimmed();
    if (!m_stored.afterWrite(saved))
        return false;
    accept();
    return true;
}

frmAutoIDPreview::ShownRule frmAutoIDPreview::shownRule() const
{
    return {ui->txtIDRule->text(), ui->txtIDCounter->text().trimmed(), ui->txtMaxValue->text().trimmed(),
            ui->cboSerialNumber->currentText().left(1),
            ui->chkNullity->value() == 1 ? QStringLiteral("0") : QStringLiteral("1")};
}

bool frmAutoIDPreview::gatherRule(core::Inf_AutoIDDetail &rule) const
{
    // A loaded rule starts from the row as read, so that a box the clerk
    // left alone writes nothing (the counter numbers drawn since keep
    // counting); a new rule from every box.
    if (m_loaded)
        rule = *m_loaded;
    rule.dr = core::Record::ModeDefaults;
    rule.setIDID(ui->lblIDID->text().trimmed());
    rule.setIDType(mIDType.trimmed());
    rule.dr = core::Record::ModeNormal;
    QString refused;
    rule.DataError = [&refused](const QString &, const QString &err) {
        if (refused.isEmpty())
            refused = err;
    };
    const ShownRule now = shownRule();
    const bool isNew = !m_loaded;
    const auto take = [isNew](const QString &value, const QString &shown, const std::function<bool(const QString &)> &set) {
        return (!isNew && value == shown) || set(value);
    };
    // A loaded rule's preview is made again from the row as stored once the
    // save has written it.
    const bool accepted =
        take(now.rule, m_shown.rule, [&](const QString &v) { return rule.setIDRule(v); })
        && (!isNew || rule.setIDPreview(ui->txtIDPreview->text()))
        && take(now.counter, m_shown.counter, [&](const QString &v) { return rule.setIDCounter(v); })
        && take(now.digits, m_shown.digits, [&](const QString &v) { return rule.setMaxValue(v); })
        && take(now.mode, m_shown.mode, [&](const QString &v) { return rule.setIDMode(v); })
        && take(now.inUse, m_shown.inUse, [&](const QString &v) { return rule.setNullity(v); });
    rule.DataError = [](const QString &, const QString &) {}; // refused dies with this call
    if (!accepted) {
        ruleError(QStringLiteral("错误数据,") + refused);
        return false;
    }
    return true;
}

bool frmAutoIDPreview::confirmCounterLowered(const std::function<bool()> &mayAsk) const
{
    if (!m_loaded)
        return true;
    const QString typed = ui->txtIDCounter->text().trimmed();
    if (typed == m_shown.counter)
        return true;
    const qint64 given = m_loaded->IDCounter().trimmed().toLongLong();
    const qint64 next = typed.toLongLong();
    if (next >= given)
        return true;
    // Numbers of an earlier period are not drawn again: the counter starts
    // over when its period changes.
    const QString mode = m_loaded->IDMode().trimmed();
    const QDate day = m_serverDate.isValid() ? m_serverDate : QDate::currentDate();
    if (mode != u"0" && m_loaded->IDModeKey().trimmed() != core::IDModeKeyFor(mode, day))
        return true;
    const QString rule = m_loaded->IDRule();
    const int digits = m_loaded->MaxValue().trimmed().toInt();
    // A rule of several businesses (job numbers) gives each number with the
    // business code of the job it went to: the question names the code's
    // place, never a code no job has.
    const auto number = [&](qint64 n) {
        const int width = std::max(digits, int(QString::number(n).size()));
        return core::ExpandIDRule(rule, n, width, width, day, QStringLiteral("〈业务代码〉"));
    };
    const qint64 count = given - next;
    QString numbers = number(next + 1);
    if (count == 2)
        numbers += QStringLiteral("、") + number(given);
    else if (count > 2)
        numbers += QStringLiteral(" 至 ") + number(given) + QStringLiteral("（共 %1 个）").arg(count);
    // What the save would refuse is said first: no question before a refusal.
    if (!mayAsk())
        return false;
    return ui::askYesNo(QStringLiteral("当前序号已发到 %1，改为 %2 后，以下编号将再次发出：\n%3\n\n确实要改小当前序号吗？")
                            .arg(given)
                            .arg(next)
                            .arg(numbers),
                        ui::kDefaultTitle, ui::Icon::Question);
}

} // namespace vt::admin
