/*
 * Drives the scan window FrmImage1 and the attachment window FrmImage against a fresh database,
 * and judges a command by its return value, the messages it showed and the rows it left behind.
 * The slots share one connection, one sign-in and one temporary directory, all prepared in
 * initTestCase. Some slots lean on rows that earlier ones left, such as the finished job AE8, so
 * they need to run in the order they are declared. Input files hold seeded pseudo-random bytes,
 * which lets a read-back be compared byte by byte. Another desk is played by a second connection,
 * by test::atSecondDesk, or by SQL run behind the window's back.
 */
#include "tests/support/OtherDesk.h"
#include "tests/support/TestMain.h"
#include "client/core/Rights.h"
#include "client/jobsatellites/FrmImage.h"
#include "client/jobsatellites/SatelliteRoutines.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Working.h"
#include "tests/jobsatellites/SatelliteTestSupport.h"
#include "tests/support/DbCheck.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "db/SchemaUpdater.h"
#include "client/core/LoginSession.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QProgressDialog>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

using namespace vt;

// QtTest runs the private slots in declaration order, and a slot named x_data supplies the rows
// for slot x. The helpers stand above "private slots", so they are not taken for tests. m_dir
// lives as long as the object and removes its files with it, so paths made in one slot stay valid
// in later ones.
class TstFileImage : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // The same n and seed give the same bytes again, so a case can hand over different contents
    // simply by changing the seed.
    QByteArray bytesOf(qint64 n, quint32 seed)
    {
        // Leaving the buffer uninitialised is fine because the loop below writes each of its n
        // bytes before it is returned.
        QByteArray b(n, Qt::Uninitialized);
        QRandomGenerator g(seed);
        // One 32-bit draw is spent per byte and its low eight bits are kept, so byte i depends on
        // the seed and on i, not on n.
        for (qint64 i = 0; i < n; ++i)
            b[i] = char(g.generate() & 0xff);
        return b;
    }

    // Puts the bytes under m_dir and returns the full path, or an empty string when the file can't
    // be opened or the write falls short. A file of the same name is truncated first. The QFile
    // closes as it leaves scope, so the contents are flushed before a caller hands the path to a
    // window.
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            return QString();
        return path;
    }

    // A file that can't be opened and an empty file both come back as an empty array, so a
    // comparison proves something only when the expected bytes are not empty.
    static QByteArray readFile(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    // If a check fails here QtTest skips the test slots, so none of them has to test for the
    // connection or the sign-in again.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(test::connectFreshDatabase());
        QVERIFY(test::satSignIn());
        // AE1 is the running job behind documents WJ1 and WJ2, and the attachments slot uses it as
        // well.
        QVERIFY(test::satJob(QStringLiteral("AE1"), QStringLiteral("空运出口")));
        // The documents the scans below belong to.
        QVERIFY(test::satExec(QStringLiteral("INSERT INTO bus_filemanager (code, jobcode) VALUES ('WJ1', 'AE1'), ('WJ2', 'AE1')")));
        // The threshold of 65536 bytes lies between the 16384 and 5 MB rows of roundTrip. It stays
        // set for the later slots, so cancelledSaveStoresNothing runs its 5242880 bytes under it
        // too.
        jobsatellites::setBlobProgressThreshold(64 * 1024); // the 5 MB case runs with its progress dialog
    }

    // The sizes 50 and 51 stand on either side of the smallest file that may be saved. The others
    // lie on 8192, one byte past it and on its double, and 5 * 1024 * 1024 + 7 = 5242887 leaves a
    // remainder of 7 when divided by 8192. The column stored is both the expected result of
    // SaveImage and whether a row should exist.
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
    // Saves through one window and reads back through another, so the bytes compared at the end
    // have come out of the database and not out of the first window's memory.
    void roundTrip()
    {
        QFETCH(qint64, size);
        QFETCH(bool, stored);
        // Emptying the table first lets the plain count(*) below speak for this data row alone.
        QVERIFY(test::satExec(QStringLiteral("DELETE FROM bus_gzhwj")));
        // The size doubles as the seed, so each data row gets contents of its own.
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
        // The refused size must show exactly this one message. There is nothing stored to read
        // back, so the case ends here.
        if (!stored) {
            QCOMPARE(rec.texts(), QStringList{QStringLiteral("该文件过小（不超过50字节），不能保存！")});
            return;
        }
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("该文件图象保存成功，请继续操作……")});
        // Saved twice: still one row.
        w.ChooseFile(path);
        QVERIFY(w.SaveImage());
        QCOMPARE(test::satValue(QStringLiteral("SELECT count(*) FROM bus_gzhwj")).toInt(), 1);
        // The stored length must still equal the file's size after the second save, which shows
        // that the contents were replaced and not appended to.
        QCOMPARE(test::satValue(QStringLiteral("SELECT length(wjmc) FROM bus_gzhwj")).toLongLong(), size);

        // This window gets a document code but no job code: the code alone is enough to find the
        // scan.
        jobsatellites::FrmImage1 view;
        view.SCode = QStringLiteral("WJ1");
        view.LoadForm();
        // The target is set before ShowStoredImage because the stored bytes are written to the
        // path in txtPath1, which is read back below. For size 51 that is back-51.JPG.
        view.txtPath1->setText(m_dir.filePath(QStringLiteral("back-%1.JPG").arg(size)));
        QVERIFY(view.ShowStoredImage());
        // The path the scan was chosen from is stored beside its bytes, and a window that loads
        // the scan shows it again.
        QCOMPARE(view.txtPath->text(), path);
        QVERIFY(readFile(view.txtPath1->text()) == bytes);
    }

    // A large file's progress dialog comes through the working routine; its
    // cancel stops the save and stores nothing.
    void cancelledSaveStoresNothing()
    {
        // With the table empty beforehand, the count of 0 at the end means the cancelled save left
        // nothing.
        QVERIFY(test::satExec(QStringLiteral("DELETE FROM bus_gzhwj")));
        const QString path = writeFile(QStringLiteral("cancelled.bin"), bytesOf(5 * 1024 * 1024, 5));
        QVERIFY(!path.isEmpty());
        // Collects the class name of each dialog that reaches the hook. The comparison below wants
        // exactly one entry, so a second dialog would fail the case too.
        QStringList shown;
        // setWorkingHook hands back the hook it replaces, which is kept so it can be restored. The
        // lambda holds a reference to the local list shown, so it must not stay installed after
        // this slot returns.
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
        // The result is kept in a variable because a failing QVERIFY returns from the slot at
        // once. Checking it before the hook is put back would leave the lambda installed with a
        // dangling reference.
        const bool saved = w.SaveImage();
        ui::setWorkingHook(before);
        QVERIFY(!saved);
        QCOMPARE(shown, QStringList{QStringLiteral("QProgressDialog")});
        QCOMPARE(test::satValue(QStringLiteral("SELECT count(*) FROM bus_gzhwj")).toInt(), 0);
        // Exactly one message is expected, and it has to say that the save was cancelled.
        QCOMPARE(rec.count(), 1);
        QVERIFY2(rec.lastText().contains(QStringLiteral("已取消")), qPrintable(rec.lastText()));
    }

    // Scans are the job's documents: a finished job keeps them as they are.
    void finishedJobKeepsItsScan()
    {
        // The job is created already finished. It stays in the database, and the "finished job"
        // row of commandsFollowTheRight opens it again.
        QVERIFY(test::satJob(QStringLiteral("AE8"), QStringLiteral("空运出口"), QStringLiteral("已结束")));
        QVERIFY(test::satExec(QStringLiteral("INSERT INTO bus_filemanager (code, jobcode) VALUES ('WJ8', 'AE8')")));
        // The path 'old' and two bytes mark the row, so an overwrite by the 100-byte file chosen
        // below would show up in cslj.
        QVERIFY(test::satExec(QStringLiteral("INSERT INTO bus_gzhwj (wjcode, cslj, wjmc) VALUES ('WJ8', 'old', '\\x0102')")));
        const QString path = writeFile(QStringLiteral("scan-8.bin"), bytesOf(100, 8));
        test::MessageRecorder rec;
        // The Yes stands ready for a confirmation question. The expected texts hold only the two
        // refusals, one per command, so the job's state was checked before anything was asked.
        rec.queueAnswer(ui::Answer::Yes);
        jobsatellites::FrmImage1 w;
        w.SCode = QStringLiteral("WJ8");
        w.SJobCode = QStringLiteral("AE8");
        w.ChooseFile(path);
        QVERIFY(!w.SaveImage());
        QVERIFY(!w.ClearImage());
        const QString finished = QStringLiteral("工作号 AE8 的状态为“已结束”，不能进行此操作！");
        QCOMPARE(rec.texts(), (QStringList{finished, finished}));
        QCOMPARE(test::satValue(QStringLiteral("SELECT cslj FROM bus_gzhwj WHERE wjcode = 'WJ8'")).toString(),
                 QStringLiteral("old"));
    }

    // Another desk deletes the document, or the job with its documents,
    // after the image window opened: the scan is refused in the window's
    // words and no scan is left without its document.
    void scanOfADocumentDeletedElsewhereIsRefused_data()
    {
        // The first row removes the document and leaves its job standing; the second removes the
        // job and the document together. Both must lead to the same refusal.
        QTest::addColumn<QStringList>("deletion"); // the other desk's, one transaction
        QTest::newRow("document") << QStringList{QStringLiteral("DELETE FROM bus_filemanager WHERE code = 'WJ5'")};
        QTest::newRow("job") << QStringList{QStringLiteral("DELETE FROM a_gzzb WHERE ywlsh = 'AE5'"),
                                            QStringLiteral("DELETE FROM a_wtjh2 WHERE ywlsh = 'AE5'"),
                                            QStringLiteral("DELETE FROM bus_filemanager WHERE jobcode = 'AE5'")};
    }
    void scanOfADocumentDeletedElsewhereIsRefused()
    {
        QFETCH(QStringList, deletion);
        // The job and its document are made anew for each data row, because the row itself deletes
        // one or both of them.
        QVERIFY(test::satJob(QStringLiteral("AE5"), QStringLiteral("空运出口")));
        QVERIFY(test::satExec(QStringLiteral("INSERT INTO bus_filemanager (code, jobcode) VALUES ('WJ5', 'AE5')")));
        const QString path = writeFile(QStringLiteral("scan-5.bin"), bytesOf(4000, 5));
        test::MessageRecorder rec;
        jobsatellites::FrmImage1 w;
        w.SCode = QStringLiteral("WJ5");
        w.SJobCode = QStringLiteral("AE5");
        w.LoadForm();
        // The deletion runs on a connection of its own and is finished before the file is chosen,
        // while the window was loaded when the document still existed.
        db::Connection other;
        QVERIFY(other.open(core::Db().params()));
        // runTransaction returns an error text, and an empty string means success. The text is
        // printed if the check fails.
        const QString failed = test::runTransaction(other, deletion);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        w.ChooseFile(path);
        QVERIFY(!w.SaveImage());
        QCOMPARE(rec.count(), 1);
        // The refusal is checked from both sides: the message may not speak of success, and it
        // must say that another user deleted the document.
        QVERIFY2(!rec.lastText().contains(QStringLiteral("成功")), qPrintable(rec.lastText()));
        QVERIFY2(rec.lastText().contains(QStringLiteral("已被其他用户删除")), qPrintable(rec.lastText()));
        QCOMPARE(test::satValue(QStringLiteral("SELECT count(*) FROM bus_gzhwj WHERE wjcode = 'WJ5'")).toInt(), 0);
        // Clears what the data row left so the next one can create AE5 and WJ5 again. A DELETE
        // that matches no row is no error in SQL, so the same clean-up serves both rows.
        QVERIFY(test::satExec(QStringLiteral("DELETE FROM bus_filemanager WHERE code = 'WJ5'")));
        QVERIFY(test::runTransaction(core::Db(), {QStringLiteral("DELETE FROM a_gzzb WHERE ywlsh = 'AE5'"),
                                                  QStringLiteral("DELETE FROM a_wtjh2 WHERE ywlsh = 'AE5'")})
                    .isEmpty());
    }

    // A path that the window merely shows again is not a newly chosen file. Saving in that state
    // must leave the stored scan alone, even though txtPath is filled.
    void viewThenSaveKeepsImage()
    {
        QVERIFY(test::satExec(QStringLiteral("DELETE FROM bus_gzhwj")));
        const QByteArray bytes = bytesOf(9000, 7);
        const QString path = writeFile(QStringLiteral("keep.bin"), bytes);
        test::MessageRecorder rec;
        {
            // The inner block destroys the first window before the second one opens, so the second
            // can know the scan only from the database.
            jobsatellites::FrmImage1 w;
            w.SCode = QStringLiteral("WJ2");
            w.LoadForm();
            w.ChooseFile(path);
            QVERIFY(w.SaveImage());
        }
        // With the original gone, the stored bytes are the sole copy. A save that went back to the
        // path in txtPath would find no file there.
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
        // The ending is appended even when the name already has one, so copy.jpg becomes
        // copy.jpg.JPG.
        QCOMPARE(w.txtPath1->text(), m_dir.filePath(QStringLiteral("copy.jpg.JPG")));
        QVERIFY(readFile(w.txtPath1->text()) == bytes);

        rec.clear();
        // One No is queued for two calls. The first ClearImage stops at its question; the second
        // finds the queue empty, and the recorder then lets the question pass, so the scan is
        // removed.
        rec.queueAnswer(ui::Answer::No);
        QVERIFY(!w.ClearImage());
        QVERIFY(w.ClearImage());
        QCOMPARE(rec.texts(), (QStringList{QStringLiteral("确实要清除该文件图象吗？"), QStringLiteral("确实要清除该文件图象吗？"),
                                           QStringLiteral("该文件图象清除成功，请继续操作……")}));
        QCOMPARE(test::satValue(QStringLiteral("SELECT count(*) FROM bus_gzhwj")).toInt(), 0);
    }

    // One long walk in which each step builds on the rows of the one before. The files get the
    // numbers 1, 2 and 3; after 2 and 3 are deleted the next file becomes 4. Grid cells are
    // addressed column first, so SetText(1, 2, ...) fills column 1 of row 2.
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
        // Storing an attachment takes four steps in this order: a new row, its type in column 1,
        // the path in txtPath, then the save.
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
        // Folds the attachments into one string of number, type, byte length and the name of the
        // person who added them. The first file shows as 5 * 1024 * 1024 = 5242880 bytes.
        QCOMPARE(test::satValue(QStringLiteral("SELECT string_agg(xh || ':' || wjlx || ':' || length(wjmc) || ':' || tjry, ';' "
                                               "ORDER BY xh) FROM a_gzhfj WHERE ywlsh = 'AE1'"))
                     .toString(),
                 QStringLiteral("1:发票:5242880:系统管理员;2:提单:300:系统管理员"));
        // A file that is no picture is offered for download, not written
        // anywhere unasked.
        w.Grid1->setActiveCell(1, 1);
        rec.clear();
        // Declining the download makes PreviewAttachment return false, with the question as its
        // one message.
        rec.queueAnswer(ui::Answer::No);
        QVERIFY(!w.PreviewAttachment());
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("该文件不是可显示的图片（5242880 字节），是否下载到本地后查看？")});
        // Yes writes it where the clerk says, proposing the stored name.
        const QString chosen = m_dir.filePath(QStringLiteral("download/manual-copy.pdf"));
        // The folder is created here beforehand, as the chosen path lies in a subfolder that m_dir
        // does not have yet.
        QVERIFY(QDir().mkpath(QFileInfo(chosen).path()));
        QStringList asked;
        // Stands in for the file dialog, notes whether it was asked to save or to open, and
        // answers with the chosen path. The previous hook is returned and put back after the
        // preview.
        const auto hook = jobsatellites::setImageFileDialogHook([&](QWidget *, bool save, const QString &) {
            asked << (save ? QStringLiteral("save") : QStringLiteral("open"));
            return chosen;
        });
        rec.clear();
        rec.queueAnswer(ui::Answer::Yes);
        QVERIFY(w.PreviewAttachment());
        jobsatellites::setImageFileDialogHook(hook);
        QCOMPARE(asked, QStringList{QStringLiteral("save")});
        QVERIFY(readFile(chosen) == big);
        QCOMPARE(rec.lastText(), QStringLiteral("附件已保存到：") + QDir::toNativeSeparators(chosen));
        // The download command writes there too, a copy its owner alone reads,
        // also over a file that was there before.
        QVERIFY(QFile::setPermissions(chosen, QFile::permissions(chosen) | QFileDevice::ReadOther));
        w.Grid1->setActiveCell(1, 2);
        QVERIFY(w.DownloadAttachment(chosen));
        // The same path held 5242880 bytes a moment ago, so a size of 300 shows that the old
        // contents are gone and not just overwritten at the front.
        QCOMPARE(readFile(chosen).size(), 300);
        // Qt reports the current user's access separately from the owner's, so the user bits are
        // masked out. The exact match on owner read and write then rules out group and others,
        // including the ReadOther bit set above.
        QCOMPARE(QFile::permissions(chosen) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // A picture shows in the window without a file.
        QImage picture(40, 30, QImage::Format_RGB32);
        // The odd size of 40 by 30 is what the window's pixmap is compared with below.
        picture.fill(Qt::red);
        const QString png = m_dir.filePath(QStringLiteral("stamp.png"));
        QVERIFY(picture.save(png));
        w.AddRow();
        w.Grid1->SetText(1, 3, QStringLiteral("发票"));
        w.txtPath->setText(png);
        QVERIFY(w.SaveAttachment());
        w.Grid1->setActiveCell(1, 3);
        rec.clear();
        QVERIFY(w.PreviewAttachment());
        QCOMPARE(rec.count(), 0);
        QCOMPARE(w.Picture2->pixmap().size(), QSize(40, 30));

        w.Grid1->setActiveCell(1, 1);
        QVERIFY(w.VoidAttachment());
        QCOMPARE(w.Grid1->GetText(6, 1), QStringLiteral("√"));
        // Pressed again on the row now shown void, it makes it live again.
        QVERIFY(w.VoidAttachment());
        QCOMPARE(w.Grid1->GetText(6, 1), QString());
        // The third press in a row: void, live, void again. Number 1 therefore goes into the next
        // check with sc = 1.
        QVERIFY(w.VoidAttachment());
        w.Grid1->setActiveCell(1, 2);
        rec.queueAnswer(ui::Answer::Yes);
        QVERIFY(w.DeleteAttachment());
        // Number 2 is gone and 3 keeps its number, so the list reads "1:1;3:0", where the second
        // figure is the void flag.
        QCOMPARE(test::satValue(QStringLiteral("SELECT string_agg(xh || ':' || sc, ';' ORDER BY xh) FROM a_gzhfj "
                                               "WHERE ywlsh = 'AE1'"))
                     .toString(),
                 QStringLiteral("1:1;3:0"));
        // The picture shown goes with its attachment: deleted here, or
        // elsewhere and the list read again.
        w.Grid1->setActiveCell(1, 2);
        // Grid row 2 now holds attachment number 3, the picture, because the row above it in the
        // old list was deleted. Row positions and stored numbers no longer agree from here on.
        QVERIFY(w.PreviewAttachment());
        QVERIFY(!w.Picture2->pixmap().isNull());
        rec.queueAnswer(ui::Answer::Yes);
        QVERIFY(w.DeleteAttachment());
        QVERIFY(w.Picture2->pixmap().isNull());
        w.AddRow();
        w.Grid1->SetText(1, 2, QStringLiteral("发票"));
        w.txtPath->setText(png);
        QVERIFY(w.SaveAttachment());
        w.Grid1->setActiveCell(1, 2);
        QVERIFY(w.PreviewAttachment());
        QVERIFY(!w.Picture2->pixmap().isNull());
        // Removes the new picture behind the window's back. It has number 4 because 3, though
        // deleted, is not given out again.
        QVERIFY(test::satExec(QStringLiteral("DELETE FROM a_gzhfj WHERE ywlsh = 'AE1' AND xh = 4")));
        // Reading the list again is what lets the window notice the loss and drop the picture it
        // was showing.
        QVERIFY(w.FillGrid());
        QVERIFY(w.Picture2->pixmap().isNull());
    }

    // Two desks on the attachments of one job. A number is never given
    // twice, so what a desk shows is the file its commands act on: a stale
    // delete or replace is refused and the other desk's new file stays; two
    // desks voiding the same attachment leave it void.
    void twoDesksOnOneJobsAttachments()
    {
        // A job of its own starts the numbering at 1, independent of what the attachments slot did
        // on AE1.
        QVERIFY(test::satJob(QStringLiteral("AE2"), QStringLiteral("空运出口")));
        const QString one = writeFile(QStringLiteral("one.bin"), bytesOf(100, 21));
        const QString two = writeFile(QStringLiteral("two.bin"), bytesOf(200, 22));
        const QString three = writeFile(QStringLiteral("three.bin"), bytesOf(300, 23));
        const QString four = writeFile(QStringLiteral("four.bin"), bytesOf(400, 24));
        // Gives number, byte length and void flag per attachment. The four files are 100, 200, 300
        // and 400 bytes long, so the length tells which file lies behind a number.
        const auto stored = [] {
            return test::satValue(QStringLiteral("SELECT string_agg(xh || ':' || length(wjmc) || ':' || sc, ';' ORDER BY xh) "
                                                 "FROM a_gzhfj WHERE ywlsh = 'AE2'"))
                .toString();
        };
        test::MessageRecorder rec;
        jobsatellites::FrmImage a, b;
        a.SJobCode = b.SJobCode = QStringLiteral("AE2");
        a.LoadForm();
        for (const QString &path : {one, two}) {
            a.AddRow();
            a.Grid1->SetText(1, a.Grid1->MaxRows(), QStringLiteral("提单"));
            a.txtPath->setText(path);
            QVERIFY(a.SaveAttachment());
        }
        // Desk B loads after both saves, so the two windows start from the same list.
        b.LoadForm();
        QCOMPARE(stored(), QStringLiteral("1:100:0;2:200:0"));

        // Desk B deletes the highest number and stores a file: it gets a new number.
        b.Grid1->setActiveCell(1, 2);
        rec.queueAnswer(ui::Answer::Yes);
        QVERIFY(test::atSecondDesk([&] { return b.DeleteAttachment(); }));
        b.AddRow();
        b.Grid1->SetText(1, b.Grid1->MaxRows(), QStringLiteral("发票"));
        b.txtPath->setText(three);
        QVERIFY(test::atSecondDesk([&] { return b.SaveAttachment(); }));
        // Number 2 was the highest and has just been deleted, yet the new file gets 3.
        QCOMPARE(stored(), QStringLiteral("1:100:0;3:300:0"));

        // Desk A still shows number 2: its delete and its replace are refused.
        rec.clear();
        a.Grid1->setActiveCell(1, 2);
        rec.queueAnswer(ui::Answer::Yes);
        QVERIFY(!a.DeleteAttachment());
        // A save on a row that already has a stored attachment replaces its file; here that row's
        // number 2 no longer exists.
        a.txtPath->setText(four);
        QVERIFY(!a.SaveAttachment());
        const QString gone = QStringLiteral("该附件已被其他用户删除或替换。\n本次操作未执行，请重新打开附件窗口。");
        // The delete is refused before its question.
        QCOMPARE(rec.texts(), (QStringList{gone, gone}));
        QCOMPARE(stored(), QStringLiteral("1:100:0;3:300:0"));

        // Both desks void number 1 as they see it live: it ends void, and
        // the later desk is told the other voided it first.
        a.Grid1->setActiveCell(1, 1);
        b.Grid1->setActiveCell(1, 1);
        QVERIFY(test::atSecondDesk([&] { return b.VoidAttachment(); }));
        rec.clear();
        QVERIFY(!a.VoidAttachment());
        QVERIFY2(rec.lastText().contains(QStringLiteral("作废")), qPrintable(rec.lastText()));
        QCOMPARE(stored(), QStringLiteral("1:100:1;3:300:0"));
        // Reloaded, desk A shows B's file and may replace it.
        rec.clear();
        a.FillGrid();
        a.Grid1->setActiveCell(1, 2);
        a.txtPath->setText(four);
        QVERIFY(a.SaveAttachment());
        // A replacement is stored under a fresh number as well: "3:300" turns into "4:400", so a
        // desk still showing 3 can't hit the new file by mistake.
        QCOMPARE(stored(), QStringLiteral("1:100:1;4:400:0"));
        // Another desk changed what B shows for number 1 since B voided it.
        QVERIFY(test::satExec(QStringLiteral("UPDATE a_gzhfj SET sc = 0 WHERE ywlsh = 'AE2' AND xh = 1")));
        rec.clear();
        rec.queueAnswer(ui::Answer::Yes);
        b.Grid1->setActiveCell(1, 1);
        QVERIFY(!test::atSecondDesk([&] { return b.DeleteAttachment(); }));
        // B's window remembers number 1 as void from its own press, while the row now says live.
        // The refusal names the field that differs.
        QCOMPARE(rec.lastText(), QStringLiteral("以下内容已被其他用户修改：作废\n本次操作未执行，请重新打开附件窗口。"));
        QCOMPARE(stored(), QStringLiteral("1:100:0;4:400:0"));
        // Deleting every attachment still gives the next file a new number.
        for (int i = 0; i < 2; ++i) {
            // The list is read again on each turn, so row 1 is whatever attachment is left on top:
            // number 1 first, then number 4.
            a.FillGrid();
            a.Grid1->setActiveCell(1, 1);
            rec.queueAnswer(ui::Answer::Yes);
            QVERIFY(a.DeleteAttachment());
        }
        a.AddRow();
        a.Grid1->SetText(1, 1, QStringLiteral("提单"));
        a.txtPath->setText(one);
        QVERIFY(a.SaveAttachment());
        // The job had no attachments left, yet the file gets number 5, so the next number can't
        // come from the rows that remain.
        QCOMPARE(stored(), QStringLiteral("5:100:0"));
    }

    // The commands that change attachments are greyed for a user who may
    // not use them; preview and download stay.
    void commandsFollowTheRight_data()
    {
        QTest::addColumn<QString>("job");
        QTest::addColumn<bool>("right");
        QTest::addColumn<bool>("may");
        QTest::newRow("with the right") << "AE1" << true << true;
        QTest::newRow("without it") << "AE1" << false << false;
        // This user holds the right, but the job is finished, and that alone is enough to grey the
        // commands. AE8 comes from finishedJobKeepsItsScan.
        QTest::newRow("finished job") << "AE8" << true << false;
    }
    void commandsFollowTheRight()
    {
        QFETCH(QString, job);
        QFETCH(bool, right);
        QFETCH(bool, may);
        if (!right) {
            QVERIFY(test::satExec(QStringLiteral("INSERT INTO inf_user (userid, cname, rolecode, nullity) VALUES "
                                                 "('NOFILES', '无附件权限', '', 1) ON CONFLICT DO NOTHING")));
            // The rights cache is dropped together with the change of user, so that the window
            // judges NOFILES afresh and not by what was cached for the user before.
            core::editLogin().userId = QStringLiteral("NOFILES");
            core::ResetRightsCache();
        }
        jobsatellites::FrmImage w;
        w.SJobCode = job;
        w.LoadForm();
        // ADMIN is restored before the first check, since a failing check returns at once and
        // would otherwise leave the later slots signed in as NOFILES. The buttons keep the state
        // LoadForm gave them.
        core::editLogin().userId = QStringLiteral("ADMIN");
        core::ResetRightsCache();
        // The casts to QWidget give the list one element type, so the loop can run over different
        // kinds of control.
        for (QWidget *c : {static_cast<QWidget *>(w.Command0), static_cast<QWidget *>(w.Command1),
                           static_cast<QWidget *>(w.Command2), static_cast<QWidget *>(w.Command3),
                           static_cast<QWidget *>(w.CmdBrowse)})
            QVERIFY2(c->isEnabled() == may, qPrintable(c->objectName()));
        QVERIFY(w.Command4->isEnabled());
        QVERIFY(w.Command6->isEnabled());
        QVERIFY(w.Command5->isEnabled());
    }

    // In the demo, a sea operator attaches a file to a job of his.
    void demoOperatorAttachesAFile()
    {
        // Adds the demo data to the database in use. As this is the last slot, those rows don't
        // reach the other cases.
        const schema::UpdateResult demo = schema::update(core::Db(), schema::Stream::Demo);
        QVERIFY2(demo.ok, qPrintable(demo.error));
        QVERIFY(test::satJob(QStringLiteral("SE-CZ1"), QStringLiteral("海运出口")));
        // Both the id and the name are switched: the name is what ends up in tjry, as the last
        // check shows.
        core::editLogin().userId = QStringLiteral("CAOZUO");
        core::editLogin().userName = QStringLiteral("操作员小王");
        core::ResetRightsCache();
        test::MessageRecorder rec;
        jobsatellites::FrmImage w;
        w.SJobCode = QStringLiteral("SE-CZ1");
        w.LoadForm();
        // The button's state and the save's result are kept in variables, and are checked after
        // ADMIN is back.
        const bool enabled = w.Command3->isEnabled();
        w.AddRow();
        w.Grid1->SetText(1, 1, QStringLiteral("提单"));
        w.txtPath->setText(writeFile(QStringLiteral("cz.bin"), bytesOf(120, 31)));
        const bool saved = w.SaveAttachment();
        core::editLogin().userId = QStringLiteral("ADMIN");
        core::editLogin().userName = QStringLiteral("系统管理员");
        core::ResetRightsCache();
        QVERIFY(enabled);
        // On a failed save the window's own messages are printed, joined by a bar, which tells why
        // it refused.
        QVERIFY2(saved, qPrintable(rec.texts().join(QLatin1Char('|'))));
        QCOMPARE(test::satValue(QStringLiteral("SELECT tjry FROM a_gzhfj WHERE ywlsh = 'SE-CZ1'")).toString(),
                 QStringLiteral("操作员小王"));
    }
};

// The .moc include below the main macro is needed because the Q_OBJECT class is declared in a
// source file and not in a header.
VT_TEST_MAIN(TstFileImage)
#include "tst_fileimage.moc"
