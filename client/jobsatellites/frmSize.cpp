#include "client/jobsatellites/frmSize.h"

#include "client/core/ErrorReport.h"
#include "client/core/FormLook.h"
#include "client/core/LoginSession.h"
#include "client/core/Numbers.h"
#include "client/core/Rights.h"
#include "client/grid/ListLoader.h"
#include "client/jobs/JobRecords.h"
#include "client/jobsatellites/SatelliteRecords.h"
#include "client/jobsatellites/SatelliteRoutines.h"
#include "platform/db/Connection.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

namespace vt::jobsatellites {

namespace {
const QString kSizeTitle = QStringLiteral("提示信息");

// The volume column is worked out, so it does not make a row filled.
bool sizeRowEmpty(spread::SpreadGrid *g, int row, int firstCol, int lastCol)
{
    for (int c = firstCol; c <= lastCol; ++c)
        if (c != 5 && !g->GetText(c, row).trimmed().isEmpty())
            return false;
    return true;
}
} // namespace

const QColor &frmSize::refusedColor()
{
    static const QColor c = spread::colorFromNumber(12632319);
    return c;
}

frmSize::frmSize(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSize"));
    setWindowTitle(QStringLiteral("货物尺寸"));
    resize(640, 360);
    auto *outer = new QVBoxLayout(this);
    Grid2 = new spread::SpreadGrid(this);
    Grid2->setObjectName(QStringLiteral("Grid2"));
    Grid3 = new spread::SpreadGrid(this);
    Grid3->setObjectName(QStringLiteral("Grid3"));
    outer->addWidget(Grid2);
    outer->addWidget(Grid3);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    CmdSave = new QPushButton(QStringLiteral("保存"), this);
    CmdSave->setObjectName(QStringLiteral("CmdSave"));
    CmdUnload = new QPushButton(QStringLiteral("返回"), this);
    CmdUnload->setObjectName(QStringLiteral("CmdUnload"));
    buttons->addWidget(CmdSave);
    buttons->addWidget(CmdUnload);
    outer->addLayout(buttons);

    MenuZXConTainer = new QMenu(this);
    MenuZXConTainer->setObjectName(QStringLiteral("MenuZXConTainer"));
    connect(MenuZXConTainer->addAction(QStringLiteral("增加行(&ins)  ")), &QAction::triggered, this, [this] { AddRow(); });
    connect(MenuZXConTainer->addAction(QStringLiteral("删除行(&Del) ")), &QAction::triggered, this, [this] { DeleteRow(); });
    MenuZXConTainer->addSeparator();
    menuCalc = MenuZXConTainer->addAction(QStringLiteral("计算(&Alt) "));
    connect(menuCalc, &QAction::triggered, this, [this] {
        if (activeGrid == 2)
            CalcLineVolumes();
    });

    for (auto *g : {Grid2, Grid3}) {
        g->installEventFilter(this);
        g->viewport()->installEventFilter(this);
        g->setContextMenuPolicy(Qt::NoContextMenu);
    }
    connect(Grid2, &spread::SpreadGrid::LeaveCell, this, [this](int, int, int, int) { CalcLineVolumes(); });
    connect(CmdSave, &QPushButton::clicked, this, [this] { SaveSizes(); });
    connect(CmdUnload, &QPushButton::clicked, this, &QDialog::accept);
}

bool frmSize::isAir() const { return CboYWLX.trimmed() == QStringLiteral("空运"); }
bool frmSize::isSea() const { return CboYWLX.trimmed() == QStringLiteral("海运"); }

void frmSize::showEvent(QShowEvent *event)
{
    if (!m_loaded)
        LoadForm();
    core::InitFormLook(this);
    QDialog::showEvent(event);
}

void frmSize::LoadForm()
{
    m_loaded = true;
    SetupSizeGrids();
    Grid2->setVisible(isAir());
    Grid3->setVisible(isSea());
    if (isAir())
        CmdLoad_A_CMZ(txtYWLSH, Grid2);
    else if (isSea())
        LoadContainerLines();
}

void frmSize::SetupSizeGrids()
{
    Grid2->setMaxCols(7);
    Grid2->setMaxRows(1);
    Grid2->SetText(0, 0, QStringLiteral("序号"));
    const QString heads[] = {QStringLiteral("Code"), QStringLiteral("长"), QStringLiteral("宽"), QStringLiteral("高"),
                             QStringLiteral("体积"), QStringLiteral("件数"), QStringLiteral("重量")};
    for (int c = 1; c <= 7; ++c) {
        Grid2->SetText(c, 0, heads[c - 1]);
        Grid2->setColWidth(c, 7);
        Grid2->setColAlignment(c, spread::HAlign::Right);
    }
    Grid2->setColHidden(1, true);
    Grid2->setColLocked(5, true);

    m_containerTypes.clear();
    auto rs = core::Db().query(QStringLiteral("SELECT cname FROM inf_container ORDER BY cid ASC"));
    if (rs)
        for (; !rs->eof(); rs->moveNext())
            m_containerTypes << rs->text(QStringLiteral("cname"));
    Grid3->setMaxCols(2);
    Grid3->setMaxRows(3);
    Grid3->SetText(1, 0, QStringLiteral("箱型"));
    Grid3->SetText(2, 0, QStringLiteral("箱量"));
    Grid3->setColCellType(1, spread::CellType::ComboBox);
    Grid3->setColComboItems(1, m_containerTypes);
    Grid3->setColWidth(1, 10);
    Grid3->setColAlignment(2, spread::HAlign::Right);
    Grid3->SetText(1, 1, QStringLiteral("20’GP"));
    Grid3->SetText(1, 2, QStringLiteral("40’GP"));
    Grid3->SetText(1, 3, QStringLiteral("40’HC"));
}

bool frmSize::CmdLoad_A_CMZ(const QString &jobNo, spread::SpreadGrid *grid)
{
    if (jobNo.trimmed().isEmpty())
        return false;
    jobs::A_CMZ reader;
    jobs::A_CMZ::Collection lines;
    if (!reader.GetA_CMZ(lines, jobNo)) {
        ui::showMessage(reader.lastError().message, ui::Icon::None, ui::programTitle());
        return false;
    }
    grid->setMaxRows(0);
    grid->setMaxRows(lines.count());
    for (int i = 0; i < lines.count(); ++i) {
        auto &l = lines[i];
        const int row = i + 1;
        grid->SetText(1, row, l.AID());
        const auto put = [&](int col, const QString &v, int decimals) {
            const auto d = Decimal::parse(v);
            grid->SetText(col, row, !d ? v : decimals == 4 ? FormatVolume(*d) : core::FormatFixed(*d, decimals));
        };
        put(2, l.LONG1(), 0);
        put(3, l.WIDTH(), 0);
        put(4, l.HEIGHT(), 0);
        put(5, l.TJ(), 4);
        put(6, l.JS(), 0);
        put(7, l.JL(), 1);
    }
    return true;
}

bool frmSize::LoadContainerLines()
{
    grid::ListDefinition def;
    def.columns = {{QStringLiteral("vcontainertype"), QStringLiteral("箱型")},
                   {QStringLiteral("coalesce(icontainernumber, 0)"), QStringLiteral("箱量")}};
    def.from = QStringLiteral(" FROM tb_sea_ywlsh_container_info");
    def.fixed = {QStringLiteral(" WHERE vywlsh = ?"), {txtYWLSH.trimmed()}};
    def.orderBy = QStringLiteral(" ORDER BY aid ASC");
    def.intoGridColumns = true;
    def.fieldColumns = {1, 2};
    def.activateFirstRow = false;
    def.errorOperation = QStringLiteral("箱型箱量加载失败!");
    return grid::ListLoader(def).load(Grid3, {});
}

bool frmSize::CalcLineVolumes()
{
    for (int row = 1; row <= Grid2->MaxRows(); ++row) {
        for (int c = 2; c <= 7; ++c) {
            const QString t = Grid2->GetText(c, row).trimmed();
            if (c != 5 && !t.isEmpty() && !Decimal::parse(t)) {
                ui::showMessage(QStringLiteral("第%1行“%2”不是有效的数字：%3")
                                    .arg(row)
                                    .arg(Grid2->GetText(c, 0), t),
                                ui::Icon::Warning, QStringLiteral("提示"));
                return false;
            }
        }
        const auto v = LineVolume(Grid2->GetText(2, row), Grid2->GetText(3, row), Grid2->GetText(4, row));
        if (!v) {
            // Every side is a number here: they are too long to multiply.
            Grid2->SetText(5, row, QString());
            ui::showMessage(QStringLiteral("第%1行：").arg(row) + core::NumberTooLongMessage(), ui::Icon::Warning,
                            QStringLiteral("提示"));
            return false;
        }
        Grid2->SetText(5, row, FormatVolume(*v));
    }
    return true;
}

void frmSize::AddRow()
{
    spread::SpreadGrid *g = activeGrid == 2 ? Grid2 : activeGrid == 3 ? Grid3 : nullptr;
    if (g)
        g->setMaxRows(g->MaxRows() + 1);
}

void frmSize::DeleteRow()
{
    spread::SpreadGrid *g = activeGrid == 2 ? Grid2 : activeGrid == 3 ? Grid3 : nullptr;
    if (!g || g->MaxRows() < 1)
        return;
    const int row = g->ActiveRow();
    if (row < 1 || row > g->MaxRows())
        return;
    g->deleteRows(row, 1);
}

bool frmSize::eventFilter(QObject *watched, QEvent *event)
{
    spread::SpreadGrid *g = nullptr;
    for (auto *x : {Grid2, Grid3})
        if (watched == x || watched == x->viewport())
            g = x;
    if (!g)
        return QDialog::eventFilter(watched, event);
    const int which = g == Grid2 ? 2 : 3;
    if (event->type() == QEvent::KeyRelease) {
        const auto *k = static_cast<QKeyEvent *>(event);
        if (k->key() == Qt::Key_Insert) {
            activeGrid = which;
            AddRow();
        } else if (k->key() == Qt::Key_Delete) {
            activeGrid = which;
            DeleteRow();
        } else if (k->key() == Qt::Key_Alt && which == 2) {
            activeGrid = 2;
            CalcLineVolumes();
        }
    } else if (event->type() == QEvent::MouseButtonRelease
               && static_cast<QMouseEvent *>(event)->button() == Qt::RightButton) {
        activeGrid = which;
        menuCalc->setEnabled(which == 2);
        MenuZXConTainer->popup(static_cast<QMouseEvent *>(event)->globalPosition().toPoint());
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmSize::paintRow(spread::SpreadGrid *grid, int row, const QColor &color)
{
    grid->setBlockBackColor(1, row, grid->MaxCols(), row, color);
}

bool frmSize::SaveSizes()
{
    // Lines of a job are changed with the right to change the job, and not
    // on a finished, cancelled or locked job; a job not saved yet has no
    // business to ask and is refused.
    const QString job = txtYWLSH.trimmed();
    if (!core::CheckCmdRight(core::JobBusinessModule(job), QStringLiteral("M"), job))
        return false;
    bool ok = false;
    if (isAir())
        ok = saveDimensionLines();
    else if (isSea())
        ok = saveContainerLines();
    else
        return false;
    if (ok)
        ui::showMessage(QStringLiteral("保存成功!"), ui::Icon::Information, kSizeTitle);
    return ok;
}

bool frmSize::saveDimensionLines()
{
    if (!CalcLineVolumes())
        return false;
    const QString job = txtYWLSH.trimmed();
    const QColor plain = palette().color(QPalette::Base);
    // Every row is checked before anything is written, so a refused line
    // leaves the stored lines as they were.
    std::vector<std::pair<int, jobs::A_CMZ>> lines;
    QString firstRefusal;
    for (int row = 1; row <= Grid2->MaxRows(); ++row) {
        if (sizeRowEmpty(Grid2, row, 2, 7)) {
            paintRow(Grid2, row, plain);
            continue;
        }
        jobs::A_CMZ line;
        QString why;
        line.DataError = [&why](const QString &field, const QString &err) {
            if (why.isEmpty())
                why = err.isEmpty() ? field : err;
        };
        line.bDirty = false;
        line.setYWLSH(job);
        line.setLONG1(Grid2->GetText(2, row).trimmed());
        line.setWIDTH(Grid2->GetText(3, row).trimmed());
        line.setHEIGHT(Grid2->GetText(4, row).trimmed());
        line.setTJ(Grid2->GetText(5, row).trimmed());
        line.setJS(Grid2->GetText(6, row).trimmed());
        line.setJL(Grid2->GetText(7, row).trimmed());
        if (line.bDirty) {
            paintRow(Grid2, row, refusedColor());
            if (firstRefusal.isEmpty())
                firstRefusal = QStringLiteral("第%1行：%2").arg(row).arg(why);
            continue;
        }
        paintRow(Grid2, row, plain);
        lines.emplace_back(row, std::move(line));
    }
    if (!firstRefusal.isEmpty()) {
        ui::showMessage(QStringLiteral("红色行的尺寸数据有误，未保存！\n") + firstRefusal, ui::Icon::Warning,
                        kSizeTitle);
        return false;
    }
    db::Transaction tx(core::Db());
    if (!tx.started()) {
        ui::showMessage(core::Db().lastError().message, ui::Icon::Warning, kSizeTitle);
        return false;
    }
    jobs::A_CMZ remover;
    if (!remover.DeleteByID(job)) {
        core::ShowRecordError(remover, ui::Icon::Warning, kSizeTitle);
        return false;
    }
    for (auto &[row, line] : lines) {
        if (!line.ObjToDb()) {
            paintRow(Grid2, row, refusedColor());
            core::ShowRecordError(line, ui::Icon::Warning, kSizeTitle);
            return false;
        }
    }
    if (!tx.commit()) {
        ui::showMessage(core::Db().lastError().message, ui::Icon::Warning, kSizeTitle);
        return false;
    }
    return CmdLoad_A_CMZ(job, Grid2);
}

bool frmSize::saveContainerLines()
{
    const QString job = txtYWLSH.trimmed();
    const QColor plain = palette().color(QPalette::Base);
    std::vector<std::pair<QString, int>> rows;
    for (int row = 1; row <= Grid3->MaxRows(); ++row) {
        const QString type = Grid3->GetText(1, row).trimmed();
        if (type.isEmpty())
            continue;
        const QString countText = Grid3->GetText(2, row).trimmed();
        bool okNumber = true;
        const int count = countText.isEmpty() ? 0 : countText.toInt(&okNumber);
        if (!okNumber || count < 0) {
            paintRow(Grid3, row, refusedColor());
            ui::showProgramError(QStringLiteral("箱型箱量保存失败!"), QString(),
                                 QStringLiteral("第%1行箱量“%2”不是有效的整数").arg(row).arg(countText));
            return false;
        }
        paintRow(Grid3, row, plain);
        rows.emplace_back(type, count);
    }
    auto &db = core::Db();
    db::Transaction tx(db);
    if (!tx.started()) {
        ui::showProgramError(QStringLiteral("箱型箱量保存失败!"), db.lastError().code, db.lastError().message);
        return false;
    }
    Tb_Sea_Ywlsh_Container_Info lines;
    if (!lines.ReplaceJob(job, rows)) {
        ui::showProgramError(QStringLiteral("箱型箱量保存失败!"), lines.lastError().code, lines.lastError().message);
        return false;
    }
    if (!tx.commit()) {
        ui::showProgramError(QStringLiteral("箱型箱量保存失败!"), db.lastError().code, db.lastError().message);
        return false;
    }
    return true;
}

void OpenSizeWindow(QWidget *parent, const QString &jobNo, const QString &typeText)
{
    frmSize w(parent);
    w.txtYWLSH = jobNo;
    w.CboYWLX = typeText.trimmed().left(2).toUpper();
    ui::runModal(w);
}

} // namespace vt::jobsatellites
