// A window that shows a document live, printed after another desk voided
// it: one box in the window's words, nothing printed, and the window shows
// it voided; printed again, it prints what is stored (its layout marks it
// 作废) or says nothing is left to print. The windows are found in the
// client's code (every print that reads its document first), and every
// other print hand-off in the code names why its document has no void, so
// a print added later is covered.
#include "tests/support/OtherDesk.h"
#include "tests/support/TestMain.h"
#include "client/core/LoginSession.h"
#include "client/core/Rights.h"
#include "client/core/SpreadCellRoutines.h"
#include "client/fees/frmFeeYw.h"
#include "client/grid/PrintHandoff.h"
#include "client/invoices/InvoiceRecords.h"
#include "client/invoices/frmInvoice.h"
#include "client/rates/FrmBJDXS.h"
#include "client/rates/QuotationDialogs.h"
#include "client/rates/QuotationWork.h"
#include "client/rates/SeaRateRecords.h"
#include "client/rates/frmBJD.h"
#include "client/rates/frmBJLB.h"
#include "client/settlement/BillRecords.h"
#include "client/settlement/StatementRecords.h"
#include "client/settlement/frmAccount.h"
#include "client/settlement/frmStatementAccount.h"
#include "db/SchemaUpdater.h"
#include "platform/spread/SpreadGrid.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "ui_frmAccount.h"
#include "ui_frmBJD.h"
#include "ui_frmInvoice.h"
#include "ui_frmStatementAccount.h"

#include <QDirIterator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>
#include <optional>

using namespace vt;

// Named: the folder's tests are built as one unit.
namespace staleprints {

bool exec(const QString &sql, const QVariantList &params = {})
{
    if (core::Db().execute(sql, params))
        return true;
    qWarning() << sql << core::Db().lastError().message;
    return false;
}

// A printing window on its document.
struct PrintingWindow {
    QString word;                                  // the window's word for the document
    std::function<bool()> live;                    // the document stored live
    std::function<std::shared_ptr<QWidget>()> open; // the window, showing it live
    std::function<void(QWidget *)> print;          // its print command
    std::function<bool()> voidElsewhere;           // another desk voids it
    std::function<bool(QWidget *)> showsVoided;
    bool stored = true; // a voided document is kept (else its void removes it)
};

template <class W>
W *as(QWidget *w)
{
    return qobject_cast<W *>(w);
}

const QString kQuotation = QStringLiteral("BJ25010001");

bool quotationLive() { return exec(QStringLiteral("UPDATE e_bjd SET sc = 0 WHERE bjbh = ?"), {kQuotation}); }
bool quotationVoided() { return rates::SetQuotationFlag(kQuotation, rates::QuotationFlag::Void).ok; }

// The windows by the function that prints: the invoice window prints
// invoices and notes alike.
const QMultiMap<QString, std::pair<QString, PrintingWindow>> &printingWindows()
{
    static const QMultiMap<QString, std::pair<QString, PrintingWindow>> windows = [] {
        QMultiMap<QString, std::pair<QString, PrintingWindow>> m;
        m.insert(QStringLiteral("frmAccount::Print"),
                 {QStringLiteral("bill"),
                  {QStringLiteral("帐单"), [] { return true; },
                   [] {
                       fees::editFeeAccount().mode = 2;
                       fees::editFeeAccount().context.AccountID = QStringLiteral("ZD26120001");
                       auto w = std::make_shared<settlement::frmAccount>();
                       w->cmnInitBasic();
                       return std::static_pointer_cast<QWidget>(w);
                   },
                   [](QWidget *w) { as<settlement::frmAccount>(w)->Print(); },
                   [] { return settlement::Bus_Account().DeleteByID(QStringLiteral("ZD26120001")); },
                   [](QWidget *w) { return as<settlement::frmAccount>(w)->ui()->Label13->text() == settlement::kBillVoid; }}});
        m.insert(QStringLiteral("frmStatementAccount::Print"),
                 {QStringLiteral("statement"),
                  {QStringLiteral("对帐单"), [] { return true; },
                   [] {
                       auto w = std::make_shared<settlement::frmStatementAccount>();
                       w->FeeAccountMode = 2;
                       w->STLAccountID = QStringLiteral("DZ26120001");
                       w->cmnInitBasic();
                       return std::static_pointer_cast<QWidget>(w);
                   },
                   [](QWidget *w) { as<settlement::frmStatementAccount>(w)->Print(); },
                   [] { return settlement::bus_StatementAccount().DeleteByID(QStringLiteral("DZ26120001")); },
                   [](QWidget *w) {
                       return as<settlement::frmStatementAccount>(w)->ui()->Label13->text() == settlement::kBillVoid;
                   }}});
        for (const auto &[name, aid, kind, word] :
             {std::tuple{"invoice", "9001", invoices::DocumentKind::Invoice, "发票"},
              std::tuple{"debit note", "9101", invoices::DocumentKind::DebitNote, "帐单"}}) {
            const QString id = QString::fromLatin1(aid);
            const invoices::DocumentKind k = kind;
            m.insert(QStringLiteral("frmInvoice::CmdPrint"),
                     {QString::fromLatin1(name),
                      {QString::fromUtf8(word), [] { return true; },
                       [id, k] {
                           auto w = std::make_shared<invoices::frmInvoice>(nullptr, k);
                           if (!w->LoadInvoice(id))
                               return std::shared_ptr<QWidget>();
                           return std::static_pointer_cast<QWidget>(w);
                       },
                       [](QWidget *w) { as<invoices::frmInvoice>(w)->CmdPrint(); },
                       [id] { return invoices::bus_Invoice().DeleteByID(id); },
                       [](QWidget *w) { return as<invoices::frmInvoice>(w)->ui()->chkbCancel->isChecked(); }, false}});
        }
        m.insert(QStringLiteral("frmBJD::Print"),
                 {QStringLiteral("air quotation"),
                  {QStringLiteral("报价单"), quotationLive,
                   [] {
                       auto w = std::make_shared<rates::frmBJD>();
                       w->IsNew = false;
                       w->MBJBH = kQuotation;
                       w->Data_Load();
                       return std::static_pointer_cast<QWidget>(w);
                   },
                   [](QWidget *w) { as<rates::frmBJD>(w)->Print(); }, quotationVoided,
                   [](QWidget *w) { return as<rates::frmBJD>(w)->form()->ChkSC->isChecked(); }}});
        // The cross-tab as the editor opens it, over the quotation it shows.
        m.insert(QStringLiteral("FRMBJXM::Print"),
                 {QStringLiteral("air quotation's cross-tab"),
                  {QStringLiteral("报价单"), quotationLive,
                   [] {
                       auto w = std::make_shared<rates::FRMBJXM>();
                       w->MBJBH = kQuotation;
                       w->BuildCrossTab();
                       return std::static_pointer_cast<QWidget>(w);
                   },
                   [](QWidget *w) { as<rates::FRMBJXM>(w)->Print(); }, quotationVoided,
                   [](QWidget *w) { return as<rates::FRMBJXM>(w)->shownVoided; }}});
        m.insert(QStringLiteral("frmBJLB::PrintRow"),
                 {QStringLiteral("air quotation list"),
                  {QStringLiteral("报价单"), quotationLive,
                   [] {
                       auto w = std::make_shared<rates::frmBJLB>();
                       rates::QuotationSearch s;
                       s.number = kQuotation;
                       if (!w->LoadQuotationList(rates::BuildQuotationCondition(s)) || w->g1()->MaxRows() != 1)
                           return std::shared_ptr<QWidget>();
                       w->g1()->setActiveCell(1, 1);
                       return std::static_pointer_cast<QWidget>(w);
                   },
                   [](QWidget *w) { as<rates::frmBJLB>(w)->PrintRow(); }, quotationVoided,
                   [](QWidget *w) {
                       spread::SpreadGrid *g = as<rates::frmBJLB>(w)->g1();
                       return core::GetSpreadCellByField(g, 1, QStringLiteral("作废")).trimmed() == u"1";
                   }}});
        m.insert(QStringLiteral("FrmBJDXS::Print"),
                 {QStringLiteral("sea quotation"),
                  {QStringLiteral("报价单"), [] { return exec(QStringLiteral("UPDATE seae_bjd SET sc = 0 WHERE bjbh = 'BJS0001'")); },
                   [] {
                       auto w = std::make_shared<rates::FrmBJDXS>();
                       w->XBJBH = QStringLiteral("BJS0001");
                       w->IsNew = false;
                       w->Open();
                       return std::static_pointer_cast<QWidget>(w);
                   },
                   [](QWidget *w) { as<rates::FrmBJDXS>(w)->Print(); },
                   [] {
                       rates::seaclsE_BJD head;
                       return head.FindRecord(QStringLiteral("BJS0001")) && head.SetFlag(rates::seaclsE_BJD::SCCol);
                   },
                   // No void mark on the sheet: a second print goes as stored.
                   nullptr}});
        return m;
    }();
    return windows;
}

// Prints of documents that have no void, and why.
const QMap<QString, QString> &printsWithoutVoid()
{
    static const QMap<QString, QString> prints = {
        {QStringLiteral("FrmConsign::runToolCommand"), QStringLiteral("a job's papers: a job is deleted, not voided")},
        {QStringLiteral("FrmConsign::PrintJobSheet"), QStringLiteral("a job's papers")},
        {QStringLiteral("FrmConsign::PrintShipCard"), QStringLiteral("a job's papers")},
        {QStringLiteral("PrintBill"), QStringLiteral("a bill of lading: deleted, not voided; its layouts read live bills only")},
        {QStringLiteral("PrintBillExtra"), QStringLiteral("a bill of lading's manifest")},
        {QStringLiteral("FrmFileBrowse::PrintDocuments"), QStringLiteral("the ticked documents of a job's file list")},
        {QStringLiteral("FrmConTainerNEW::Print"), QStringLiteral("a load plan")},
        {QStringLiteral("registerCargoOpeners"), QStringLiteral("the consolidation window's papers")},
        {QStringLiteral("registerDesignerOpeners"), QStringLiteral("the print designer itself, no document")},
    };
    return prints;
}

// Every function of the client's code by its name (Class::name or name).
struct Function {
    QString name, file, body;
};

QList<Function> clientFunctions()
{
    QList<Function> out;
    const QDir root(qEnvironmentVariable("VT_SOURCE_DIR"));
    // A function body: from a definition (its head may take several lines) to the next.
    static const QRegularExpression definition(QStringLiteral("\n(?=[A-Za-z][^;{}]*\\)\\s*(?:const\\s*)?(?:override\\s*)?\n\\{)"));
    static const QRegularExpression name(QStringLiteral("((?:\\w+::)?~?\\w+)\\s*\\("));
    QDirIterator it(root.filePath(QStringLiteral("client")), {QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QStringList bodies = QString::fromUtf8(f.readAll()).split(definition);
        for (int i = 1; i < bodies.size(); ++i) {
            const auto m = name.match(bodies[i].section(u'\n', 0, 0));
            if (m.hasMatch())
                out.append({m.captured(1), QFileInfo(f).fileName(), bodies[i]});
        }
    }
    return out;
}

bool calls(const Function &f, const QString &callee)
{
    // A member is called bare from its own class only.
    const QString owner = callee.section(QStringLiteral("::"), 0, -2), bare = callee.section(QStringLiteral("::"), -1);
    if (!owner.isEmpty() && !f.name.startsWith(owner + QStringLiteral("::")))
        return false;
    return f.name != callee && f.name.section(QStringLiteral("::"), -1) != bare
           && f.body.contains(QRegularExpression(QStringLiteral("\\b%1\\(").arg(QRegularExpression::escape(bare))));
}

// A function that only passes on the category and keys it is given.
bool passesOn(const Function &f)
{
    return f.body.left(f.body.indexOf(u'{')).contains(QStringLiteral("const QString &category"));
}

// Functions that hand a print on: those that call the hand-off, or a
// function that passes their print on to it.
QList<Function> printingFunctions(const QList<Function> &all)
{
    QStringList handOffs{QStringLiteral("RunPrintDesigner")};
    QList<Function> out;
    QSet<QString> seen;
    for (int i = 0; i < handOffs.size(); ++i)
        for (const Function &f : all) {
            if (f.file == u"PrintHandoff.cpp" || seen.contains(f.name) || !calls(f, handOffs[i]))
                continue;
            seen.insert(f.name);
            if (passesOn(f))
                handOffs.append(f.name);
            else
                out.append(f);
        }
    return out;
}

} // namespace staleprints

namespace sp = staleprints;

class TestStalePrints : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void everyPrintReadsItsDocument();
    void voidedElsewhere_data();
    void voidedElsewhere();

private:
    QTemporaryDir m_dir;
    int m_started = 0;
    grid::ProgramFolderHook m_previous;
};

void TestStalePrints::initTestCase()
{
    QVERIFY(test::connectFreshDemoDatabase());
    core::editLogin().userId = QStringLiteral("ADMIN");
    core::editLogin().userName = QStringLiteral("系统管理员");
    core::ResetRightsCache();
    // The print program stands in: a print handed on is counted when it starts.
    QVERIFY(m_dir.isValid());
    QFile script(m_dir.filePath(grid::kPrintDesignerProgram));
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\ncat > /dev/null\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    m_previous = grid::setProgramFolderHook([this] {
        ++m_started;
        return m_dir.path();
    });
}

// Each print the code hands on either reads its document first or is
// listed with why its document has no void.
void TestStalePrints::everyPrintReadsItsDocument()
{
    const QList<sp::Function> all = sp::clientFunctions();
    QVERIFY(all.size() > 1000);
    QStringList unread, known;
    for (const sp::Function &f : sp::printingFunctions(all)) {
        known << f.name;
        if (!sp::calls(f, QStringLiteral("CheckStoredBeforePrint")) && !sp::printsWithoutVoid().contains(f.name))
            unread << f.name + QStringLiteral(" (") + f.file + u')';
    }
    QVERIFY2(unread.isEmpty(), qPrintable(QStringLiteral("prints without reading the document: ") + unread.join(u' ')));
    // The list names only prints the code still has.
    for (const QString &name : sp::printsWithoutVoid().keys())
        QVERIFY2(known.contains(name), qPrintable(name + QStringLiteral(" prints nothing any more")));
}

void TestStalePrints::voidedElsewhere_data()
{
    QTest::addColumn<QString>("function");
    QTest::addColumn<QString>("document");
    int rows = 0;
    for (const sp::Function &f : sp::printingFunctions(sp::clientFunctions())) {
        if (!sp::calls(f, QStringLiteral("CheckStoredBeforePrint")))
            continue;
        const auto windows = sp::printingWindows().values(f.name);
        if (windows.isEmpty())
            QTest::newRow(qPrintable(f.name)) << f.name << QString();
        for (const auto &[document, window] : windows) {
            QTest::newRow(qPrintable(f.name + QStringLiteral(" × ") + document)) << f.name << document;
            ++rows;
        }
    }
    QVERIFY(rows >= 7);
}

void TestStalePrints::voidedElsewhere()
{
    QFETCH(QString, function);
    QFETCH(QString, document);
    std::optional<sp::PrintingWindow> window;
    for (const auto &[name, w] : sp::printingWindows().values(function))
        if (name == document)
            window = w;
    QVERIFY2(window, qPrintable(function + QStringLiteral(" prints a document this test cannot open")));
    QVERIFY(window->live());
    test::MessageRecorder rec;
    const std::shared_ptr<QWidget> w = window->open();
    QVERIFY2(w, qPrintable(rec.texts().join(u'\n')));
    QVERIFY2(rec.isEmpty(), qPrintable(rec.texts().join(u'\n')));
    if (window->showsVoided)
        QVERIFY(!window->showsVoided(w.get()));

    // Live: printed without a word.
    grid::EndPrintDesignerStart();
    m_started = 0;
    window->print(w.get());
    QVERIFY2(rec.isEmpty(), qPrintable(rec.texts().join(u'\n')));
    QCOMPARE(m_started, 1);
    // The print program has come up: a later press of the print starts it.
    grid::EndPrintDesignerStart();

    // Voided at another desk: said once, in the window's words, not printed.
    QVERIFY(test::atSecondDesk(window->voidElsewhere));
    m_started = 0;
    window->print(w.get());
    // A document whose void deletes it is gone: it may as well have been deleted.
    QCOMPARE(rec.texts(), QStringList{(window->stored ? QStringLiteral("该%1已被其他用户作废，本次未打印！")
                                                      : QStringLiteral("该%1已被其他用户作废或删除，本次未打印！"))
                                          .arg(window->word)});
    QCOMPARE(m_started, 0);
    if (window->showsVoided)
        QVERIFY(window->showsVoided(w.get()));

    // Printed again: the stored document, marked by its layout, or nothing left.
    rec.clear();
    window->print(w.get());
    if (window->stored) {
        QVERIFY2(rec.isEmpty(), qPrintable(rec.texts().join(u'\n')));
        QCOMPARE(m_started, 1);
    } else {
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("该%1已经作废，不能打印！").arg(window->word)});
        QCOMPARE(m_started, 0);
    }
}

VT_TEST_MAIN(TestStalePrints)
#include "tst_staleprints.moc"
