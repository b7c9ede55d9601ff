#include "tests/support/TestMain.h"
#include "client/core/Rights.h"
#include "client/jobsatellites/FrmImage.h"
#include "client/jobsatellites/SatelliteRoutines.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Working.h"
#include "tests/jobsatellites/SatelliteTestSupport.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"

#include <QLineEdit>
#include <QProgressDialog>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

using namespace vt;

class TstFileImage : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    QByteArray bytesOf(qint64 n, quint32 seed)
    {
        QByteArray b(n, Qt::Uninitialized);
        QRandomGenerator g(seed);
        for (qint64 i = 0; i < n; ++i)
            b[i] = char(g.generate() & 0xff);
        return b;
    }

    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            return QString();
        return path;
    }

    static QByteArray readFile(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(test::connectFreshDatabase());
        QVERIFY(test::satSignIn());
        QVERIFY(test::satJob(QStringLiteral("AE1"), QStringLiteral("空运出口")));
        jobsatellites::setBlobProgressThreshold(64 * 1024); // the 5 MB case runs with its progress dialog
    }

    void roundTrip_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("stored");
        QTest::newRow("50") << qint64(50) << false;
        QTest::newRow("51") << qint64(51) << true;
        QTest::newRow("8192") << qint64(8192) << true;
        QTest::newRow("8193") << qint64(8193) << true;
        QTest::newRow("16384") << qint64(16384) << true;
        QTest::newRow("5 MB") << qint64(5 * 1024 * 1024 + 7) << true;
    }
    void roundTrip()
    {
        QFETCH(qint64, size);
        QFETCH(bool, stored);
        QVERIFY(test::satExec(QStringLiteral("DELETE FROM bus_gzhwj")));
        const QByteArray bytes = bytesOf(size, quint32(size));
        const QString path = writeFile(QStringLiteral("scan-%1.bin").arg(size), bytes);
        QVERIFY(!path.isEmpty());
        test::MessageRecorder rec;
        jobsatellites::FrmImage1 w;
        w.SCode = QStringLiteral("WJ1");
        w.SJobCode = QStringLiteral("AE1");
        w.LoadForm();
        w.ChooseFile(path);
        QCOMPARE(w.SaveImage(), stored);
        QCOMPARE(test::satValue(QStringLiteral("SELECT count(*) FROM bus_gzhwj")).toInt(), stored ? 1 : 0);
        if (!stored) {
            QCOMPARE(rec.texts(), QStringList{QStringLiteral("该文件过小（不超过50字节），不能保存！")});
            return;
        }
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("该文件图象保存成功，请继续操作……")});
        // Saved twice: still one row.
        w.ChooseFile(path);
        QVERIFY(w.SaveImage());
        QCOMPARE(test::satValue(QStringLiteral("SELECT count(*) FROM bus_gzhwj")).toInt(), 1);
        QCOMPARE(test::satValue(QStringLiteral("SELECT length(wjmc) FROM bus_gzhwj")).toLongLong(), size);

        jobsatellites::FrmImage1 view;
        view.SCode = QStringLiteral("WJ1");
        view.LoadForm();
        view.txtPath1->setText(m_dir.filePath(QStringLiteral("back-%1.JPG").arg(size)));
        QVERIFY(view.ShowStoredImage());
        QCOMPARE(view.txtPath->text(), path);
        QVERIFY(readFile(view.txtPath1->text()) == bytes);
    }

    // A large file's progress dialog comes through the working routine; its
    // cancel stops the save and stores nothing.
    void cancelledSaveStoresNothing()
    {
        QVERIFY(test::satExec(QStringLiteral("DELETE FROM bus_gzhwj")));
        const QString path = writeFile(QStringLiteral("cancelled.bin"), bytesOf(5 * 1024 * 1024, 5));
        QVERIFY(!path.isEmpty());
        QStringList shown;
        const ui::WorkingHook before = ui::setWorkingHook([&shown](QDialog &d) {
            shown << QString::fromLatin1(d.metaObject()->className());
            if (auto *p = qobject_cast<QProgressDialog *>(&d))
                p->cancel();
        });
        test::MessageRecorder rec;
        jobsatellites::FrmImage1 w;
        w.SCode = QStringLiteral("WJ1");
        w.SJobCode = QStringLiteral("AE1");
        w.LoadForm();
        w.ChooseFile(path);
        const bool saved = w.SaveImage();
        ui::setWorkingHook(before);
        QVERIFY(!saved);
        QCOMPARE(shown, QStringList{QStringLiteral("QProgressDialog")});
        QCOMPARE(test::satValue(QStringLiteral("SELECT count(*) FROM bus_gzhwj")).toInt(), 0);
        QCOMPARE(rec.count(), 1);
        QVERIFY2(rec.lastText().contains(QStringLiteral("已取消")), qPrintable(rec.lastText()));
    }

    // Scans are the job's documents: a finished job keeps them as they are.
    void finishedJobKeepsItsScan()
    {
        QVERIFY(test::satJob(QStringLiteral("AE8"), QStringLiteral("空运出口"), QStringLiteral("已结束")));
        QVERIFY(test::satExec(QStringLiteral("INSERT INTO bus_gzhwj (wjcode, cslj, wjmc) VALUES ('WJ8', 'old', '\\x0102')")));
        const QString path = writeFile(QStringLiteral("scan-8.bin"), bytesOf(100, 8));
        test::MessageRecorder rec;
        rec.queueAnswer(ui::Answer::Yes);
        jobsatellites::FrmImage1 w;
        w.SCode = QStringLiteral("WJ8");
        w.SJobCode = QStringLiteral("AE8");
        w.ChooseFile(path);
        QVERIFY(!w.SaveImage());
        QVERIFY(!w.ClearImage());
        QCOMPARE(rec.texts(), (QStringList{core::kJobClosedOrNoRightText, core::kJobClosedOrNoRightText}));
        QCOMPARE(test::satValue(QStringLiteral("SELECT cslj FROM bus_gzhwj WHERE wjcode = 'WJ8'")).toString(),
                 QStringLiteral("old"));
    }

    void viewThenSaveKeepsImage()
    {
        QVERIFY(test::satExec(QStringLiteral("DELETE FROM bus_gzhwj")));
        const QByteArray bytes = bytesOf(9000, 7);
        const QString path = writeFile(QStringLiteral("keep.bin"), bytes);
        test::MessageRecorder rec;
        {
            jobsatellites::FrmImage1 w;
            w.SCode = QStringLiteral("WJ2");
            w.LoadForm();
            w.ChooseFile(path);
            QVERIFY(w.SaveImage());
        }
        QVERIFY(QFile::remove(path)); // the original file is gone
        rec.clear();
        jobsatellites::FrmImage1 w;
        w.SCode = QStringLiteral("WJ2");
        w.LoadForm(); // shows the stored image, txtPath its old path
        QCOMPARE(w.txtPath->text(), path);
        QVERIFY(!w.SaveImage());
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("没有选择新的图象文件，原有图象保持不变。")});
        QVERIFY(test::satValue(QStringLiteral("SELECT wjmc FROM bus_gzhwj WHERE wjcode = 'WJ2'")).toByteArray() == bytes);

        // Saving a copy appends ".JPG" and writes the stored bytes there.
        w.SaveCopyAs(m_dir.filePath(QStringLiteral("copy.jpg")));
        QCOMPARE(w.txtPath1->text(), m_dir.filePath(QStringLiteral("copy.jpg.JPG")));
        QVERIFY(readFile(w.txtPath1->text()) == bytes);

        rec.clear();
        rec.queueAnswer(ui::Answer::No);
        QVERIFY(!w.ClearImage());
        QVERIFY(w.ClearImage());
        QCOMPARE(rec.texts(), (QStringList{QStringLiteral("确实要清除该文件图象吗？"), QStringLiteral("确实要清除该文件图象吗？"),
                                           QStringLiteral("该文件图象清除成功，请继续操作……")}));
        QCOMPARE(test::satValue(QStringLiteral("SELECT count(*) FROM bus_gzhwj")).toInt(), 0);
    }

    void attachments()
    {
        const QByteArray big = bytesOf(5 * 1024 * 1024, 11);
        const QString pdf = writeFile(QStringLiteral("manual.pdf"), big);
        const QString small = writeFile(QStringLiteral("note.txt"), bytesOf(300, 12));
        test::MessageRecorder rec;
        jobsatellites::FrmImage w;
        w.SJobCode = QStringLiteral("AE1");
        w.LoadForm();
        QCOMPARE(w.Grid1->MaxRows(), 0);
        w.AddRow();
        w.Grid1->SetText(1, 1, QStringLiteral("发票"));
        w.txtPath->setText(pdf);
        QVERIFY(w.SaveAttachment());
        w.AddRow();
        w.Grid1->SetText(1, 2, QStringLiteral("提单"));
        w.txtPath->setText(small);
        QVERIFY(w.SaveAttachment());
        QCOMPARE(rec.texts(), (QStringList{QStringLiteral("该文件类型保存成功，请继续操作……"),
                                           QStringLiteral("该文件类型保存成功，请继续操作……")}));
        QCOMPARE(w.Grid1->MaxRows(), 2);
        QCOMPARE(test::satValue(QStringLiteral("SELECT string_agg(xh || ':' || wjlx || ':' || length(wjmc) || ':' || tjry, ';' "
                                               "ORDER BY xh) FROM a_gzhfj WHERE ywlsh = 'AE1'"))
                     .toString(),
                 QStringLiteral("1:发票:5242880:系统管理员;2:提单:300:系统管理员"));
        w.Grid1->setActiveCell(1, 1);
        QVERIFY(w.PreviewAttachment());
        QVERIFY(readFile(w.previewPath()) == big);
        // The preview copy is its owner's alone, also when it was there before.
        QCOMPARE(QFile::permissions(w.previewPath()) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QVERIFY(QFile::setPermissions(w.previewPath(), QFile::permissions(w.previewPath()) | QFileDevice::ReadOther));
        QVERIFY(w.PreviewAttachment());
        QCOMPARE(QFile::permissions(w.previewPath()) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QVERIFY(w.ToggleVoid());
        QCOMPARE(w.Grid1->GetText(6, 1), QStringLiteral("√"));
        w.Grid1->setActiveCell(1, 2);
        QVERIFY(w.DeleteAttachment());
        QCOMPARE(test::satValue(QStringLiteral("SELECT string_agg(xh || ':' || sc, ';') FROM a_gzhfj")).toString(),
                 QStringLiteral("1:1"));
    }
};

VT_TEST_MAIN(TstFileImage)
#include "tst_fileimage.moc"
