// Two desks on one grid: every grid that saves lines (sea quotation lines,
// a quotation's other charges, a load plan's cargo lines, a job's
// dimensions, container counts and container stuffing, the multi-leg
// boxes) saves each line against the copy its window loaded. Desk B opens
// first, desk A opens, changes and saves; then desk B changes and saves.
#include "tests/support/OtherDesk.h"
#include "tests/support/TestMain.h"
#include "client/cargo/CargoRecord.h"
#include "client/cargo/ConsolidationRecords.h"
#include "client/cargo/FrmConTainerNEW.h"
#include "client/cargo/frmSeaContainerUp.h"
#include "client/core/GridLines.h"
#include "client/core/LoginSession.h"
#include "client/core/Rights.h"
#include "client/jobs/JobRecords.h"
#include "client/jobsatellites/FrmDCXXSET.h"
#include "client/jobsatellites/frmSize.h"
#include "client/rates/FrmBJDXS.h"
#include "client/rates/FrmQTFYSZ.h"
#include "platform/spread/SpreadGrid.h"
#include "tests/jobsatellites/SatelliteTestSupport.h"
#include "tests/support/DbCheck.h"
#include "tests/support/LoadPlanLines.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "ui_FrmBJDXS.h"
#include "ui_FrmConTainerNEW.h"

#include <QLineEdit>
#include <QtTest>
#include <functional>

// The grids below write their changed lines through the record layer: their
// saves take the set-based way the twoDesks cases then hold to the rule;
// a class that writes its own way keeps saving each line itself.
static_assert(vt::core::WritesThroughRecord<vt::jobs::A_CMZ>, "a job's dimension lines go as sets");
// The negative half of the check: should CargoRecord ever satisfy the trait, the build stops here,
// because its saves would then take the set-based way without anyone having decided so.
static_assert(!vt::core::WritesThroughRecord<vt::cargo::CargoRecord>, "a cargo record writes its own way");
#include <memory>

using namespace vt;

// Named, not anonymous: the folder's test files share one unity unit.
namespace twodesks {

using vt::test::exec;
// Runs a query for one value and turns it into text that QCOMPARE can show. A null becomes the
// visible word "<null>", so an absent value can't be mistaken for an empty string.
QString stored(const QString &sql, const QVariantList &params = {})
{
    const QVariant v = core::Db().scalar(sql, params);
    return v.isNull() ? QStringLiteral("<null>") : v.toString();
}

// A line's stored value by the statement's one parameter; "<gone>" when
// the line is not stored.
QString lineValue(const QString &sql, const QVariant &param)
{
    // A line that is gone reaches this as a null: string_agg over no rows gives null. The same
    // aggregate exposes duplicates, since two rows for one line would read "11.00,11.00" and fail
    // the comparison with "11.00".
    const QString v = stored(sql, {param});
    return v == QLatin1String("<null>") ? QStringLiteral("<gone>") : v;
}

// The grids under test. The values travel through the test data as int and are cast back in
// twoDesks, then fixtureOf turns each into its fixture, so a new grid needs an entry there too.
enum class Grid { SeaQuote, AirCharges, LoadPlan, Dimensions, ContainerCounts, Stuffing, MultiLeg };
enum class Case { OtherLineKept, SameLineRefused, RemovedNotRevived, ChangedNotRemoved, NoRowBothOpened };

// One desk's window on the fixture's grid. Lines are numbered as the
// fixture stores them (1 and 2).
class Desk {
public:
    // Fixtures hand desks out as unique_ptr<Desk>, so the window inside a derived desk is
    // destroyed through this destructor.
    virtual ~Desk() = default;
    // Before the window opens: where a line's value comes from elsewhere
    // (a sea quotation's lines are made from the rates when it opens).
    virtual void prepare(int line, const QString &value, bool remove)
    {
        (void)line;
        (void)value;
        (void)remove;
    }
    // Loads the window's own copy of the lines. The calls go prepare, open, then edit or remove,
    // then save; whatever another desk stores between open and save is what the save has to
    // notice.
    virtual void open() = 0;
    virtual void edit(int line, const QString &value) = 0;
    virtual void remove(int line) = 0;
    // False means the save was refused; the reason is then read from the recorded messages, not
    // from the desk.
    virtual bool save() = 0;
};

// The grid's fixture: its stored lines, a desk, a line's stored value
// ("<gone>" when removed) and what a refusal of line 1 names.
struct Fixture {
    // Uses QVERIFY inside a lambda, where a failure returns from the lambda only. The caller has
    // to ask QTest whether the setup failed before going on.
    std::function<void()> setup;
    std::function<std::unique_ptr<Desk>()> desk;
    // Queries the database again at every call, so it shows what was really saved and not what a
    // window displays.
    std::function<QString(int line)> stored;
    // Both texts are searched for in the refusal message. An empty lineName matches any message,
    // which leaves the caption to identify the place.
    QString lineName, caption;
};

// ---- sea quotation lines: made from the rates S1 (line 1) and S2 (line 2)

const QString kSeaBase[] = {QStringLiteral("120"), QStringLiteral("200")};

class SeaDesk : public Desk {
public:
    // The number of the quotation to open, or an empty string for the desk that creates a new one.
    explicit SeaDesk(const QString &number) { w.XBJBH = number; }
    void prepare(int line, const QString &value, bool remove) override
    {
        // Both rates go back to their base prices, and to not removed, before one is changed,
        // because the two desks share this table. With B prepared for S2 = 230 and then A for S1 =
        // 170, B's window is built from 120 and 230 but A's from 170 and 200. Without the reset A
        // would see B's 230 too.
        QVERIFY(exec(QStringLiteral("UPDATE seae_dj SET yj1 = CASE bh WHEN 'S1' THEN CAST(? AS numeric) ELSE CAST(? AS numeric) END, sc = 0"),
                     {kSeaBase[0], kSeaBase[1]}));
        if (line == 0)
            return;
        const QString bh = QStringLiteral("S%1").arg(line);
        // A removal sets the flag on the rate and ignores the value. It has to happen before open,
        // since this desk has no later step that changes a line.
        QVERIFY(remove ? exec(QStringLiteral("UPDATE seae_dj SET sc = 1 WHERE bh = ?"), {bh})
                       : exec(QStringLiteral("UPDATE seae_dj SET yj1 = ? WHERE bh = ?"), {value, bh}));
    }
    void open() override
    {
        w.IsNew = false;
        QString why;
        // The filter is built from empty criteria and written into SeachString, which has to be
        // filled before Open runs.
        QVERIFY(rates::BuildSeaQuoteFilter({}, w.SeachString, why));
        QVERIFY(w.Open());
    }
    // Nothing to do here: the new price already reached the window through prepare and open. The
    // same goes for remove.
    void edit(int, const QString &) override {}
    void remove(int) override {}
    bool save() override
    {
        // Gives the quotation itself a change to save. Both desks open before either saves, so
        // both start from the same customer name and append the same character. They end up with
        // equal names, and the lines remain the only place where they differ.
        w.form()->TxtKHMC->setText(w.form()->TxtKHMC->text() + QStringLiteral("·"));
        return w.Save();
    }
    rates::FrmBJDXS w;
};

// The quotation is made by the window's own save rather than by INSERT, so its lines start out
// exactly as that save writes them from the two rates.
Fixture seaQuote()
{
    return {[] {
                // The two rates differ in destination and price. The destination also appears in
                // the line name a refusal has to show, so the texts here and in the fixture's
                // lineName belong together.
                for (int i = 1; i <= 2; ++i)
                    QVERIFY(exec(QStringLiteral(
                                     "INSERT INTO seae_dj (bh, lxdm, lxmc, hxdm, hxmc, cgsdm, cgsmc, xxdm, xxmc, yj, bz, zygdm, "
                                     "zygmc, xhgdm, xhgmc, ystk, sxrq, sxrq1, yj1, bjxzz) VALUES (?, '0096', '海运费', 'EUR', "
                                     "'EUR', 'MSK', 'MSK船公司', '', '20’GP', ?, 'USD', 'CNSHA', '上海', ?, ?, 'CY-CY', "
                                     "current_date - 1, current_date + 365, ?, 0)"),
                                 {QStringLiteral("S%1").arg(i), kSeaBase[i - 1], i == 1 ? QStringLiteral("DEHAM") : QStringLiteral("NLRTM"),
                                  i == 1 ? QStringLiteral("汉堡") : QStringLiteral("鹿特丹"), kSeaBase[i - 1]}));
                SeaDesk first{QString()};
                first.w.IsNew = true;
                QString why;
                QVERIFY(rates::BuildSeaQuoteFilter({}, first.w.SeachString, why));
                QVERIFY(first.w.Open());
                first.w.form()->TxtKHMC->setText(QStringLiteral("客户甲"));
                QVERIFY(first.w.Save());
                // The quotation's number is only known after the save. The customer code FIX marks
                // the row so that desks created later can look the number up.
                QVERIFY(exec(QStringLiteral("UPDATE seae_bjd SET khdm = 'FIX' WHERE bjbh = ?"), {first.w.XBJBH}));
            },
            [] {
                return std::unique_ptr<Desk>(
                    new SeaDesk(stored(QStringLiteral("SELECT bjbh FROM seae_bjd WHERE khdm = 'FIX'"))));
            },
            [](int line) {
                // The cast to two decimals fixes the text form: a price of 170 reads "170.00", as
                // the expected values in the test data are written.
                return lineValue(QStringLiteral("SELECT bj::numeric(19,2)::text FROM seae_bjmx WHERE bh = ?"),
                                 QStringLiteral("S%1").arg(line));
            },
            QStringLiteral("明细“S1 汉堡 20’GP”"), QStringLiteral("报价")};
}

// ---- a quotation's other charges: 码头费 (line 1) and 文件费 (line 2)

class ChargesDesk : public Desk {
public:
    void open() override
    {
        w.SYX = 0;
        w.XBJBH = QStringLiteral("BJ1");
        QVERIFY(w.Data_Load());
    }
    // Finds the charge by its name at the time of the call, because a row's position can shift
    // once another row is removed. Rows count from 1, and -1 means the charge isn't in the grid.
    int row(int line) const
    {
        const QString name = line == 1 ? QStringLiteral("码头费") : QStringLiteral("文件费");
        for (int r = 1; r <= w.Sp1->MaxRows(); ++r)
            if (w.Sp1->GetText(rates::FrmQTFYSZ::ColName, r) == name)
                return r;
        return -1;
    }
    void edit(int line, const QString &value) override { w.Sp1->SetText(rates::FrmQTFYSZ::ColAmount, row(line), value); }
    // 删除 removes the stored charge at once: its refusal is the save's.
    void remove(int line) override
    {
        // DeleteRow takes no argument and works from the active cell, so the cell has to be placed
        // on the charge first.
        w.Sp1->setActiveCell(rates::FrmQTFYSZ::ColName, row(line));
        m_removed = w.DeleteRow();
    }
    // If the removal was refused, Save isn't called at all and the desk reports the refusal as its
    // own result.
    bool save() override { return m_removed && w.Save(); }
    rates::FrmQTFYSZ w;

private:
    // Starts true so that a desk which only edits is judged by Save alone.
    bool m_removed = true;
};

Fixture airCharges()
{
    return {[] {
                // ON CONFLICT DO NOTHING is needed because init doesn't empty this table: the
                // charge types of an earlier test row are still there when the setup runs again.
                QVERIFY(exec(QStringLiteral("INSERT INTO info_expensetype (expensetypeid, cname, bdelflag) VALUES "
                                            "('T1', '码头费', 0), ('T2', '文件费', 0) ON CONFLICT DO NOTHING")));
                QVERIFY(exec(QStringLiteral("INSERT INTO e_bjd (bjbh, khdm, khmc, sc) VALUES ('BJ1', 'K1', '客户甲', 0)")));
                QVERIFY(exec(QStringLiteral("INSERT INTO e_qtfybj (bjbh, fydm, fyje, fybb, bz) VALUES "
                                            "('BJ1', 'T1', 100, 'CNY', ''), ('BJ1', 'T2', 50, 'CNY', '')")));
            },
            [] { return std::unique_ptr<Desk>(new ChargesDesk); },
            [](int line) {
                return lineValue(QStringLiteral("SELECT string_agg(fyje::text, ',') FROM e_qtfybj WHERE bjbh = 'BJ1' "
                                                        "AND fydm = ?"), QStringLiteral("T%1").arg(line));
            },
            QStringLiteral("费用“码头费”"), QStringLiteral("费用金额")};
}

// ---- a load plan's cargo lines: bills B1 (line 1) and B2 (line 2); the
// gross weight is edited

enum { PlanColGross = 7 };

class PlanDesk : public Desk {
public:
    void open() override
    {
        w.STO = true;
        w.XJobCode = QStringLiteral("PB1");
        // The container's key is looked up through the job, which works because the setup stores
        // just one container under PB1. The key and job code have to be set before show.
        w.SCode = stored(QStringLiteral("SELECT jzxxh FROM c_hyczxjzxmx WHERE jobcode = 'PB1'"));
        w.show();
    }
    // Looks for the bill number in column 2 at each call, so it still finds the right row after a
    // removal. Returns -1 when the bill isn't shown.
    int row(int line) const
    {
        auto *g = w.form()->fpSpread1;
        for (int r = 1; r <= g->MaxRows(); ++r)
            if (g->GetText(2, r) == QStringLiteral("B%1").arg(line))
                return r;
        return -1;
    }
    void edit(int line, const QString &value) override { w.form()->fpSpread1->SetText(PlanColGross, row(line), value); }
    void remove(int line) override
    {
        // DeleteLine is given no row, so the active cell tells it which line is meant.
        w.form()->fpSpread1->setActiveCell(2, row(line));
        w.DeleteLine();
    }
    bool save() override { return w.SaveLoadPlan(); }
    cargo::FrmConTainerNEW w;
};

Fixture loadPlan()
{
    return {[] {
                // The order matters: the consolidation comes first, then its container, then the
                // cargo lines in that container. The container's key is read from rows[0] only
                // after SaveContainerRows has run.
                QVERIFY(cargo::CreateConsolidation(QStringLiteral("PB1")).ok);
                std::vector<cargo::ContainerRow> rows = {{"", "CSQU3054383", "S", "20’GP", "1", "1", "1", "1"}};
                QVERIFY(cargo::SaveContainerRows(QStringLiteral("PB1"), rows).ok);
                const cargo::CargoLine b1{"B1", "TOYS", "", "1", "CTN(S)", "10", "KGS", "9", "KGS", "1", "CBM", ""};
                const cargo::CargoLine b2{"B2", "SHOES", "", "2", "CTN(S)", "20", "KGS", "18", "KGS", "2", "CBM", ""};
                QVERIFY(test::AddLoadPlanLines(rows[0].key, {b1, b2}).ok);
            },
            [] { return std::unique_ptr<Desk>(new PlanDesk); },
            [](int line) {
                // Selects by bill number alone, which is enough because init empties the table
                // before each test row.
                return lineValue(QStringLiteral("SELECT string_agg(mz::numeric(18,2)::text, ',') FROM c_hycclphwmx "
                                                        "WHERE tdh = ?"), QStringLiteral("B%1").arg(line));
            },
            QStringLiteral("货物明细“B1 TOYS”"), QStringLiteral("毛重")};
}

// ---- an air job's dimensions: 100×50×40 (line 1) and 200×100×50 (line 2);
// the weight is edited

class SizeDesk : public Desk {
public:
    // One window serves two fixtures: false works on the dimensions of air job AE1, true on the
    // container counts of sea job ME1. The flag picks the job, the grid and the columns in every
    // method below.
    explicit SizeDesk(bool sea) : m_sea(sea) {}
    void open() override
    {
        w.txtYWLSH = m_sea ? QStringLiteral("ME1") : QStringLiteral("AE1");
        w.CboYWLX = m_sea ? QStringLiteral("海运") : QStringLiteral("空运");
        w.LoadForm();
    }
    spread::SpreadGrid *grid() const { return m_sea ? w.Grid3 : w.Grid2; }
    int row(int line) const
    {
        const QString first = m_sea ? (line == 1 ? QStringLiteral("20’GP") : QStringLiteral("40’GP"))
                                    : (line == 1 ? QStringLiteral("100") : QStringLiteral("200"));
        for (int r = 1; r <= grid()->MaxRows(); ++r)
            if (grid()->GetText(m_sea ? 1 : 2, r) == first)
                return r;
        return -1;
    }
    void edit(int line, const QString &value) override { grid()->SetText(m_sea ? 2 : 7, row(line), value); }
    void remove(int line) override
    {
        // DeleteRow gets no grid as argument, so activeGrid has to name the same grid whose active
        // cell is set next: 3 for Grid3, 2 for Grid2.
        w.activeGrid = m_sea ? 3 : 2;
        grid()->setActiveCell(1, row(line));
        w.DeleteRow();
    }
    bool save() override { return w.SaveSizes(); }
    jobsatellites::frmSize w;

private:
    bool m_sea;
};

Fixture dimensions()
{
    return {[] {
                QVERIFY(exec(QStringLiteral("INSERT INTO a_cmz (ywlsh, long1, width, height, tj, js, jl) VALUES "
                                            "('AE1', 100, 50, 40, 0.2, 1, 10), ('AE1', 200, 100, 50, 1, 2, 20)")));
            },
            [] { return std::unique_ptr<Desk>(new SizeDesk(false)); },
            [](int line) {
                return lineValue(QStringLiteral("SELECT string_agg(jl::numeric(18,1)::text, ',') FROM a_cmz "
                                                        "WHERE ywlsh = 'AE1' AND long1 = ?"), line * 100);
            },
            QStringLiteral("尺寸 100×50×40"), QStringLiteral("重量")};
}

Fixture containerCounts()
{
    return {[] {
                QVERIFY(exec(QStringLiteral("INSERT INTO tb_sea_ywlsh_container_info (vywlsh, vcontainertype, "
                                            "icontainernumber) VALUES ('ME1', '20’GP', 1), ('ME1', '40’GP', 2)")));
            },
            [] { return std::unique_ptr<Desk>(new SizeDesk(true)); },
            [](int line) {
                // The count is a whole number and is read without a cast, hence expected values
                // such as "3" with no decimals.
                return lineValue(QStringLiteral("SELECT string_agg(icontainernumber::text, ',') FROM "
                                                        "tb_sea_ywlsh_container_info WHERE vywlsh = 'ME1' AND "
                                                        "vcontainertype = ?"), line == 1 ? QStringLiteral("20’GP") : QStringLiteral("40’GP"));
            },
            QStringLiteral("箱型“20’GP”"), QStringLiteral("箱量")};
}

// ---- a job's container stuffing: containers C1 (line 1) and C2 (line 2);
// the count is edited

class StuffingDesk : public Desk {
public:
    void open() override
    {
        // The job has to be set before show, the only other call made to open this window.
        w.mstrID = QStringLiteral("ME1");
        w.show();
    }
    // Finds the container by its number in column 1, counting rows from 1; -1 when it isn't in the
    // grid.
    int row(int line) const
    {
        for (int r = 1; r <= w.grid->MaxRows(); ++r)
            if (w.grid->GetText(1, r) == QStringLiteral("C%1").arg(line))
                return r;
        return -1;
    }
    void edit(int line, const QString &value) override { w.grid->SetText(5, row(line), value); }
    void remove(int line) override
    {
        w.grid->setActiveCell(1, row(line));
        w.DeleteRow();
    }
    bool save() override { return w.Confirm(); }
    cargo::frmSeaContainerUp w;
};

Fixture stuffing()
{
    return {[] {
                QVERIFY(exec(QStringLiteral("INSERT INTO tb_sea_zxcz (vywgzh, vcontainerno, vcontainerstyle, igoodsquantity, "
                                            "igoodsweight, igoodscubage) VALUES ('ME1', 'C1', '20’GP', 1, 0, 0), "
                                            "('ME1', 'C2', '40’HC', 2, 0, 0)")));
            },
            [] { return std::unique_ptr<Desk>(new StuffingDesk); },
            [](int line) {
                return lineValue(QStringLiteral("SELECT string_agg(igoodsquantity::text, ',') FROM tb_sea_zxcz "
                                                        "WHERE vywgzh = 'ME1' AND vcontainerno = ?"), QStringLiteral("C%1").arg(line));
            },
            QStringLiteral("装箱明细“C1”"), QStringLiteral("箱量")};
}

// ---- the multi-leg boxes: first vessel (line 1) and second vessel (line 2)

class LegDesk : public Desk {
public:
    void open() override
    {
        w.SJobCode = QStringLiteral("ME1");
        w.BustID = QStringLiteral("00210020");
        w.LoadForm();
    }
    QLineEdit *box(int line) const { return w.text(line == 1 ? QStringLiteral("TxtConNo") : QStringLiteral("TxtSerlNo")); }
    void edit(int line, const QString &value) override { box(line)->setText(value); }
    // A box can't be removed like a line, and the test data has no removal case for this grid.
    void remove(int) override {}
    bool save() override { return w.Confirm(); }
    jobsatellites::FrmDCXXSET w;
};

// Without the row both desks open on an empty form, and the first save has to create what the
// second one then finds already there.
Fixture multiLeg(bool withRow)
{
    return {[withRow] {
                if (withRow)
                    QVERIFY(exec(QStringLiteral("INSERT INTO c_hycywcz (ywlsh, cm, hc, khrq, eccm) VALUES "
                                                "('ME1', 'V1', 'H1', '2026-11-20', 'V2')")));
            },
            [] { return std::unique_ptr<Desk>(new LegDesk); },
            [](int line) {
                // The column name is put into the text because a bound parameter can only stand
                // for a value. It calls stored directly, so an empty box reads "<null>" and not
                // "<gone>".
                return stored(QStringLiteral("SELECT %1 FROM c_hycywcz WHERE ywlsh = 'ME1'")
                                  .arg(line == 1 ? QStringLiteral("cm") : QStringLiteral("eccm")));
            },
            QString(), QStringLiteral("一程船名")};
}

// Only the multi-leg fixture depends on the case, since it has to know whether to store a row
// first. The other grids start from the same lines whatever the case.
Fixture fixtureOf(Grid g, Case c)
{
    switch (g) {
    case Grid::SeaQuote: return seaQuote();
    case Grid::AirCharges: return airCharges();
    case Grid::LoadPlan: return loadPlan();
    case Grid::Dimensions: return dimensions();
    case Grid::ContainerCounts: return containerCounts();
    case Grid::Stuffing: return stuffing();
    case Grid::MultiLeg: return multiLeg(c != Case::NoRowBothOpened);
    }
    // Reached only with a value outside the enum. The functions of this fixture are empty, and
    // calling one throws std::bad_function_call.
    return {};
}

} // namespace twodesks

using namespace twodesks;

// All tests share one database, signed-in user and pair of jobs, made once at the start. The lines
// are made anew for each test row, after init has emptied their tables.
class TstGridLines : public QObject {
    Q_OBJECT

    ui::ModalHook m_before;

private slots:
    void initTestCase()
    {
        QVERIFY(test::connectFreshDatabase());
        QVERIFY(test::satSignIn());
        QVERIFY(test::satJob(QStringLiteral("AE1"), QStringLiteral("空运出口")));
        QVERIFY(test::satJob(QStringLiteral("ME1"), QStringLiteral("海运出口")));
        // Dialogs that come through the hook are answered with 0, the value of QDialog::Rejected,
        // so none waits for a user. The previous hook is kept and put back at the end.
        m_before = ui::setModalHook([](QDialog &) { return 0; });
    }

    void cleanupTestCase() { ui::setModalHook(m_before); }

    // Qt Test runs this before each test function and again before each of its data rows. That
    // lets the setups insert fixed keys such as BJ1 or PB1 every time without clashing. The jobs
    // AE1 and ME1 aren't touched, as they are made only once.
    void init()
    {
        for (const char *table : {"seae_dj", "seae_bjd", "seae_bjmx", "e_qtfybj", "e_bjd", "c_hycclphwmx", "c_hyczxjzxmx",
                                  "bus_pb", "a_cmz", "tb_sea_ywlsh_container_info", "tb_sea_zxcz",
                                  "tb_sea_containerup_header", "c_hycywcz", "c_hycwt"})
            QVERIFY(exec(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table))));
    }

    // A load-plan line's number is never given again: desk C removes line
    // 2 and adds a line, which takes a new number; desk A, still showing
    // the removed line, changes it and is refused, the new line untouched.
    void loadPlanNumbersNeverReused()
    {
        const Fixture f = loadPlan();
        test::MessageRecorder rec;
        f.setup();
        // Desk A opens before C changes anything, so its window goes on showing B2 under number 2.
        PlanDesk a;
        a.open();
        PlanDesk c;
        c.open();
        c.remove(2);
        QVERIFY2(c.save(), qPrintable(rec.texts().join(u'|')));
        c.w.AppendLine();
        auto *g = c.w.form()->fpSpread1;
        // The appended line is the last one, so the row count taken after AppendLine is its row.
        const int r = g->MaxRows();
        g->SetText(2, r, QStringLiteral("B3"));
        g->SetText(3, r, QStringLiteral("GLASS"));
        g->SetText(5, r, QStringLiteral("3"));
        g->SetText(PlanColGross, r, QStringLiteral("30"));
        QVERIFY2(c.save(), qPrintable(rec.texts().join(u'|')));
        QCOMPARE(twodesks::stored(QStringLiteral("SELECT xh FROM c_hycclphwmx WHERE tdh = 'B3'")), QStringLiteral("3"));
        // Drops the messages of C's saves, so the check below reads only what A was told.
        rec.clear();
        a.edit(2, QStringLiteral("25"));
        QVERIFY(!a.save());
        const QString shown = rec.texts().join(u'|');
        QVERIFY2(shown.contains(QStringLiteral("货物明细“B2 SHOES”")) && shown.contains(QStringLiteral("其他用户")),
                 qPrintable(shown));
        // Reads the whole table at once: B2 hasn't come back, and B3 still weighs 30.00 rather
        // than A's 25.
        QCOMPARE(twodesks::stored(QStringLiteral("SELECT string_agg(xh || ':' || tdh || ':' || mz::numeric(18,2), ' ' ORDER BY xh) "
                                       "FROM c_hycclphwmx")),
                 QStringLiteral("1:B1:10.00 3:B3:30.00"));
        // Lines written with a number (an import) move the counter past it.
        QVERIFY(exec(QStringLiteral("INSERT INTO c_hycclphwmx (jzxxh, xh, tdh) SELECT jzxxh, 9, 'B9' FROM c_hyczxjzxmx")));
        // Number 9 was written directly, past the counter's last 3. The next number has to be 10;
        // a counter that ignored the insert would give 4.
        QCOMPARE(twodesks::stored(QStringLiteral("SELECT c_hycclphwmx_next_xh(jzxxh) FROM c_hyczxjzxmx")), QStringLiteral("10"));
    }

    // Desk A changes (or removes) line aLine and saves; desk B, open since
    // before, changes line bLine and saves. want1/want2: the lines as
    // stored after both; refused: B's save refused, naming line 1 and the
    // column.
    void twoDesks_data()
    {
        QTest::addColumn<int>("grid");
        QTest::addColumn<int>("kase");
        QTest::addColumn<QString>("aValue");
        QTest::addColumn<QString>("bValue");
        QTest::addColumn<QString>("want1");
        QTest::addColumn<QString>("want2");

        const auto add = [](const char *name, Grid g, Case c, const QString &a, const QString &b, const QString &w1,
                            const QString &w2) {
            QTest::newRow(name) << int(g) << int(c) << a << b << w1 << w2;
        };
        // The sea lines' prices come from the rates when a desk opens.
        add("sea quotation: other line kept", Grid::SeaQuote, Case::OtherLineKept, "170", "230", "170.00", "230.00");
        add("sea quotation: same line refused", Grid::SeaQuote, Case::SameLineRefused, "170", "150", "170.00", "200.00");
        add("sea quotation: removed not revived", Grid::SeaQuote, Case::RemovedNotRevived, "", "230", "<gone>", "230.00");
        add("other charges: other line kept", Grid::AirCharges, Case::OtherLineKept, "120", "60", "120.00", "60.00");
        add("other charges: same line refused", Grid::AirCharges, Case::SameLineRefused, "120", "130", "120.00", "50.00");
        add("other charges: removed not revived", Grid::AirCharges, Case::RemovedNotRevived, "", "60", "<gone>", "60.00");
        add("load plan: other line kept", Grid::LoadPlan, Case::OtherLineKept, "11", "21", "11.00", "21.00");
        add("load plan: same line refused", Grid::LoadPlan, Case::SameLineRefused, "11", "12", "11.00", "20.00");
        add("load plan: removed not revived", Grid::LoadPlan, Case::RemovedNotRevived, "", "21", "<gone>", "21.00");
        add("dimensions: other line kept", Grid::Dimensions, Case::OtherLineKept, "11", "21", "11.0", "21.0");
        add("dimensions: same line refused", Grid::Dimensions, Case::SameLineRefused, "11", "12", "11.0", "20.0");
        add("dimensions: removed not revived", Grid::Dimensions, Case::RemovedNotRevived, "", "21", "<gone>", "21.0");
        add("container counts: other line kept", Grid::ContainerCounts, Case::OtherLineKept, "3", "4", "3", "4");
        add("container counts: same line refused", Grid::ContainerCounts, Case::SameLineRefused, "3", "5", "3", "2");
        add("container counts: removed not revived", Grid::ContainerCounts, Case::RemovedNotRevived, "", "4", "<gone>", "4");
        add("stuffing: other line kept", Grid::Stuffing, Case::OtherLineKept, "3", "4", "3", "4");
        add("stuffing: same line refused", Grid::Stuffing, Case::SameLineRefused, "3", "5", "3", "2");
        add("stuffing: removed not revived", Grid::Stuffing, Case::RemovedNotRevived, "", "4", "<gone>", "4");
        // Desk B removes the line desk A changed: refused, the change stays.
        add("sea quotation: changed line not removed", Grid::SeaQuote, Case::ChangedNotRemoved, "170", "", "170.00", "200.00");
        add("other charges: changed line not removed", Grid::AirCharges, Case::ChangedNotRemoved, "120", "", "120.00", "50.00");
        add("load plan: changed line not removed", Grid::LoadPlan, Case::ChangedNotRemoved, "11", "", "11.00", "20.00");
        add("dimensions: changed line not removed", Grid::Dimensions, Case::ChangedNotRemoved, "11", "", "11.0", "20.0");
        add("container counts: changed line not removed", Grid::ContainerCounts, Case::ChangedNotRemoved, "3", "", "3", "2");
        add("stuffing: changed line not removed", Grid::Stuffing, Case::ChangedNotRemoved, "3", "", "3", "2");
        add("multi-leg: other box kept", Grid::MultiLeg, Case::OtherLineKept, "VA", "VB", "VA", "VB");
        // B's VC is refused because A has filled the same box with VA since B opened. The second
        // box keeps V2 from the setup.
        add("multi-leg: same box refused", Grid::MultiLeg, Case::SameLineRefused, "VA", "VC", "VA", "V2");
        // Both saves have to succeed and end in one row: A's save creates it with VA, and B's save
        // adds VB without blanking the first box, which was empty when B opened.
        add("multi-leg: no row, both opened", Grid::MultiLeg, Case::NoRowBothOpened, "VA", "VB", "VA", "VB");
    }
    void twoDesks()
    {
        QFETCH(int, grid);
        QFETCH(int, kase);
        QFETCH(QString, aValue);
        QFETCH(QString, bValue);
        QFETCH(QString, want1);
        QFETCH(QString, want2);
        const Grid g = Grid(grid);
        const Case c = Case(kase);
        const Fixture f = fixtureOf(g, c);
        test::MessageRecorder rec;
        f.setup();
        // Stops here if a QVERIFY inside the setup failed; otherwise the desks would open on half
        // a fixture and report a misleading error.
        if (QTest::currentTestFailed())
            QFAIL(qPrintable(rec.texts().join(QLatin1Char('|'))));
        rec.clear();
        const bool bRemoves = c == Case::ChangedNotRemoved;
        const bool same = c == Case::SameLineRefused || bRemoves;
        const bool removed = c == Case::RemovedNotRevived;
        const int bLine = same ? 1 : 2;

        // b is another desk's window.
        auto b = f.desk();
        b->prepare(bLine, bValue, bRemoves);
        test::atSecondDesk([&] { b->open(); });
        auto a = f.desk();
        // Has to come after B has opened. For the sea quotation it resets the rates, so an earlier
        // call would wipe out the change prepared for B. When B is to remove S1, for example, B
        // opens without that rate, and only then is it restored and set to 170 for A.
        a->prepare(1, aValue, removed);
        a->open();
        if (removed)
            a->remove(1);
        else
            a->edit(1, aValue);
        // A is first to save, so it has to succeed in every case, including those where B is
        // refused later.
        QVERIFY2(a->save(), qPrintable(rec.texts().join(QLatin1Char('|'))));
        // From here on the recorder holds only what B is told, so a message from A's save can't
        // satisfy the check on the refusal.
        rec.clear();

        // A removal may be written at its press.
        const bool saved = test::atSecondDesk([&] {
            if (bRemoves)
                b->remove(bLine);
            else
                b->edit(bLine, bValue);
            return b->save();
        });
        if (same) {
            QVERIFY(!saved);
            const QString shown = rec.texts().join(QLatin1Char('|'));
            // The message has to say three things: which line, which column, and that another user
            // is involved. For the multi-leg boxes the line name is empty, so the column and the
            // other user decide.
            QVERIFY2(shown.contains(f.lineName) && shown.contains(f.caption) && shown.contains(QStringLiteral("其他用户")),
                     qPrintable(shown));
        } else {
            QVERIFY2(saved, qPrintable(rec.texts().join(QLatin1Char('|'))));
        }
        // Checked after a refusal as well as after a success, because a refused save must leave
        // both lines as A stored them.
        QCOMPARE(f.stored(1), want1);
        QCOMPARE(f.stored(2), want2);
    }

    // Several lines changed in one save, the later one changed by another
    // desk meanwhile: the save is refused naming that line (not the first
    // changed one), and none of its changes is stored.
    void laterLineRefusedByName_data()
    {
        QTest::addColumn<int>("grid");
        QTest::addColumn<QString>("secondName");
        QTest::addColumn<QString>("want1");
        QTest::addColumn<QString>("want2");
        QTest::newRow("dimensions") << int(Grid::Dimensions) << "尺寸 200×100×50" << "10.0" << "21.0";
        QTest::newRow("container counts") << int(Grid::ContainerCounts) << "箱型“40’GP”" << "1" << "4";
    }
    void laterLineRefusedByName()
    {
        QFETCH(int, grid);
        QFETCH(QString, secondName);
        QFETCH(QString, want1);
        QFETCH(QString, want2);
        // The case passed here has no influence, since neither of the two grids in the data looks
        // at it.
        const Fixture f = fixtureOf(Grid(grid), Case::SameLineRefused);
        test::MessageRecorder rec;
        f.setup();
        rec.clear();
        // b is another desk's window.
        auto b = f.desk();
        test::atSecondDesk([&] { b->open(); });
        auto a = f.desk();
        a->open();
        a->edit(2, grid == int(Grid::Dimensions) ? QStringLiteral("21") : QStringLiteral("4"));
        QVERIFY2(a->save(), qPrintable(rec.texts().join(QLatin1Char('|'))));
        rec.clear();
        b->edit(1, grid == int(Grid::Dimensions) ? QStringLiteral("11") : QStringLiteral("3"));
        b->edit(2, grid == int(Grid::Dimensions) ? QStringLiteral("22") : QStringLiteral("5"));
        QVERIFY(!test::atSecondDesk([&] { return b->save(); }));
        const QString shown = rec.texts().join(QLatin1Char('|'));
        QVERIFY2(shown.contains(secondName) && shown.contains(f.caption) && !shown.contains(f.lineName), qPrintable(shown));
        QCOMPARE(f.stored(1), want1);
        QCOMPARE(f.stored(2), want2);
    }
};

// The class is declared in a .cpp file, so the moc output for its Q_OBJECT has to be included
// here, after the class is complete.
VT_TEST_MAIN(TstGridLines)
#include "tst_gridlines.moc"
