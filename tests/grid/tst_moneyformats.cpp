// Money shows its cents wherever it is listed or printed. Every number
// column of every list layout (the factory, default and users' rows of the
// database) is shown as the list loader shows it, on its own and with the
// fee windows' rules; every field of every shipped print layout that prints
// money carries the grouped two-decimal pattern. Both are read, not named,
// so a column or a field added later is checked too.
#include "tests/support/TestMain.h"
#include "client/core/LoginSession.h"
#include "client/fees/FeeListSupport.h"
#include "client/grid/ListLoader.h"
#include "platform/decimal/NumberPattern.h"
#include "platform/report/LayoutXml.h"
#include "platform/spread/SpreadGrid.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QDirIterator>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

using namespace vt;

namespace {

// Number columns of the layouts that hold no money: counts, weights, sizes.
const QSet<QString> kNotMoney = {QStringLiteral("数量"), QStringLiteral("计费重量"), QStringLiteral("件数"),
                                 QStringLiteral("毛重"), QStringLiteral("体积"), QStringLiteral("汇率"),
                                 QStringLiteral("重量")};

// Values as the database holds money: four decimals.
const char *const kValues[] = {"1100.4000", "120.3000", "1250.5500", "0.1250"};

QStringList listed(const QString &caption, bool feeRules)
{
    grid::ListDefinition def;
    def.selectList = QStringLiteral("SELECT v AS \"%1\"").arg(QString(caption).replace(u'"', QStringLiteral("\"\"")));
    QStringList rows;
    for (const char *v : kValues)
        rows << QStringLiteral("(%1::numeric(19,4))").arg(QString::fromLatin1(v));
    def.from = QStringLiteral(" FROM (VALUES %1) AS t (v)").arg(rows.join(u','));
    def.orderBy = QStringLiteral(" ORDER BY 1 DESC");
    if (feeRules)
        def.textRules = fees::feeTextRules();
    spread::SpreadGrid grid;
    grid::ListLoader loader(def);
    if (!loader.load(&grid, {}))
        return {};
    QStringList out;
    for (int r = 1; r <= grid.MaxRows(); ++r)
        out << grid.GetText(1, r);
    return out;
}

QStringList shippedLayouts()
{
    const QString shipped = QDir(qEnvironmentVariable("VT_SOURCE_DIR")).filePath(QStringLiteral("designer/Print"));
    QStringList out;
    QDirIterator it(shipped, {QStringLiteral("*.rpx")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next();
    out.sort();
    return out;
}

} // namespace

class TstMoneyFormats : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(test::connectFreshDatabase());
        core::editLogin().userId = QStringLiteral("ADMIN");
    }

    void everyListedMoneyColumn_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("feeRules");
        auto rs = core::Db().query(QStringLiteral(
            "SELECT DISTINCT btrim(cname::text) AS c FROM sys_gridmode WHERE lower(btrim(datatype::text)) IN ('money', 'float')"
            " AND btrim(cname::text) <> '' ORDER BY 1"));
        QVERIFY(rs);
        QVERIFY2(rs->recordCount() >= 10, "the layouts' number columns were not read");
        for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
            const QString caption = rs->text(QStringLiteral("c"));
            QTest::addRow("%s", qPrintable(caption)) << caption << false;
            QTest::addRow("%s with the fee rules", qPrintable(caption)) << caption << true;
        }
    }
    void everyListedMoneyColumn()
    {
        QFETCH(QString, caption);
        QFETCH(bool, feeRules);
        test::MessageRecorder rec;
        const QStringList shown = listed(caption, feeRules);
        QVERIFY2(rec.messages().isEmpty(), qPrintable(rec.texts().join(u'|')));
        QCOMPARE(shown.size(), 4);
        if (kNotMoney.contains(caption)) {
            QVERIFY2(!grid::IsMoneyCaption(caption), qPrintable(caption));
            return;
        }
        QVERIFY2(grid::IsMoneyCaption(caption), qPrintable(caption + QStringLiteral(" is not taken for money")));
        // Two decimals at least on every row: "1250.55", "1100.40", "120.30".
        static const QRegularExpression cents(QStringLiteral("^-?[0-9]+\\.[0-9]{2,}$"));
        for (const QString &t : shown)
            QVERIFY2(cents.match(t).hasMatch(), qPrintable(caption + QStringLiteral(": ") + shown.join(u' ')));
        QCOMPARE(shown.mid(0, 3), (QStringList{QStringLiteral("1250.55"), QStringLiteral("1100.40"), QStringLiteral("120.30")}));
    }

    // The rule itself: money by its words, counts and rates not.
    void captionsOfMoney_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("money");
        for (const char *c : {"金额", "应付金额", "单价", "余额", "佣金", "应收USD", "EUR", "RMB合计", "借方合计", "利润", "运费"})
            QTest::addRow("%s", c) << QString::fromUtf8(c) << true;
        for (const char *c : {"数量", "件数", "计费重量", "汇率", "体积", "票数", "应收票数", "利润率", "费率", "USDX"})
            QTest::addRow("%s", c) << QString::fromUtf8(c) << false;
    }
    void captionsOfMoney()
    {
        QFETCH(QString, caption);
        QFETCH(bool, money);
        QCOMPARE(grid::IsMoneyCaption(caption), money);
    }

    // A field that prints money - named as money, holding a number (a
    // number pattern or a total here, or a number pattern in another
    // layout) and not turned into words - shows it grouped to the cent.
    void everyPrintedMoneyField()
    {
        const QStringList files = shippedLayouts();
        QVERIFY(files.size() > 20);
        std::vector<std::pair<QString, report::Layout>> layouts;
        QSet<QString> numbers;
        for (const QString &f : files) {
            report::Layout l;
            QString why;
            QVERIFY2(report::loadLayoutFile(f, &l, &why), qPrintable(why));
            for (const report::Section *s : l.sections())
                for (const report::Control &c : s->controls)
                    if (c.kind == report::ControlKind::Field && isNumberPattern(c.format))
                        numbers.insert(c.dataField.trimmed());
            layouts.emplace_back(f, std::move(l));
        }
        QStringList wrong;
        int checked = 0;
        for (const auto &[file, l] : layouts)
            for (const report::Section *s : l.sections())
                for (const report::Control &c : s->controls) {
                    const QString field = c.dataField.trimmed();
                    if (c.kind != report::ControlKind::Field || !c.converter.isEmpty() || !grid::IsMoneyCaption(field))
                        continue;
                    if (!isNumberPattern(c.format) && c.summary == report::SummaryKind::None && !numbers.contains(field))
                        continue;
                    ++checked;
                    if (c.format != QLatin1String("#,##0.00"))
                        wrong << QStringLiteral("%1 %2/%3 (%4): \"%5\"")
                                     .arg(QFileInfo(file).fileName(), s->name, c.name, field, c.format);
                }
        QVERIFY(checked > 20);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
    }
};

VT_TEST_MAIN(TstMoneyFormats)
#include "tst_moneyformats.moc"
