#pragma once
// Record classes of the sea rates and sea quotations: the rate of one port
// of discharge and container type (seaE_DJ), the quotation header
// (seae_bjd), the quotation line copied from a rate (seae_bjmx), and the
// two price corrections of a container type (Inf_Container).
//
// Nothing here shows a message: a member that fails returns false with the
// reason in lastError(), and the window shows it.
#include "client/core/Record.h"
#include "platform/decimal/Decimal.h"

#include <QDate>

namespace vt::rates {

// The rights modules of the sea rate and sea quotation commands.
inline const QString kSeaRateModule = QStringLiteral("00200005");
inline const QString kSeaQuoteModule = QStringLiteral("00200015");

// The expiry stored for a rate that does not expire.
inline const QString kNoExpiry = QStringLiteral("2100-01-01");

// The fee items a sea rate is entered under, by name and code.
inline const QString kSeaFreightName = QStringLiteral("海运费");
inline const QString kSeaFreightCode = QStringLiteral("0096");
inline const QString kAirFreightName = QStringLiteral("空运费");
inline const QString kAirFreightCode = QStringLiteral("31");
// The code of an item name; "" for any other name.
QString SeaItemCode(const QString &name);

// The steps the sea records' writes and loads share.
class SeaRecord : public core::Record {
protected:
    using Record::Record;
    // False with the reason when the database connection is not open.
    bool checkConnected() const;
    // The server's time for the audit column; false with the reason.
    bool serverNow(QString &now) const;
    // Inserts row, a copy of this object of class T with the columns the
    // insert fills; this object takes the copy only when the insert succeeds.
    template <class T>
    bool insertCopy(T &row)
    {
        if (!row.Insert()) {
            setError(row.lastError().code, row.lastError().message);
            return false;
        }
        static_cast<T &>(*this) = row;
        clearError();
        return true;
    }
    // Loads the row whose column equals id (trimmed) into this object of
    // class T; false when there is none (lastError empty) or on a failure.
    template <class T>
    bool findBy(int column, const QString &id)
    {
        clearError();
        if (id.trimmed().isEmpty())
            return false;
        core::RecordCollection<T> coll;
        if (!loadInto(coll, selectWhere({{column, id.trimmed()}})))
            return false;
        if (coll.isEmpty())
            return false;
        static_cast<T &>(*this) = coll[0];
        return true;
    }
};

// One sea rate: one port of discharge and one container type of an entry.
class seaclsE_DJ : public SeaRecord {
public:
    enum Column {
        BHCol, LXDMCol, LXMCCol, HXDMCol, HXMCCol, CGSDMCol, CGSMCCol, XXDMCol, XXMCCol, YJCol, BZCol, ZYGDMCol,
        ZYGMCCol, GQCol, ZZGDMCol, ZZGMCCol, XHGDMCol, XHGMCCol, ETDCol, YSTKCol, SXRQCol, SXRQ1Col, BZHCol,
        DLGSDMCol, DLGSMCCol, XGSJCol, XGRXMCol, YJ1Col, YFTKCol, MLXZZCol, XYHCol, CLSCol, BJXZZCol, SCCol,
        ColumnCount
    };
    static constexpr core::ColumnDef Columns[] = {
        {"BH",     core::ColumnType::VarChar, 30, 0, false, "底价编号", "", core::Key},
        {"LXDM",   core::ColumnType::VarChar, 20, 0, false, "项目代码"},
        {"LXMC",   core::ColumnType::VarChar, 50, 0, false, "项目"},
        {"HXDM",   core::ColumnType::VarChar, 50, 0, false, "航线代码"},
        {"HXMC",   core::ColumnType::VarChar, 100, 0, false, "航线"},
        {"CGSDM",  core::ColumnType::VarChar, 50, 0, false, "承运人代码"},
        {"CGSMC",  core::ColumnType::VarChar, 200, 0, false, "承运人"},
        {"XXDM",   core::ColumnType::VarChar, 20, 0, false, "箱型代码"},
        {"XXMC",   core::ColumnType::VarChar, 50, 0, false, "箱型"},
        {"YJ",     core::ColumnType::Numeric, 19, 4, false, "运价", "0"},
        {"BZ",     core::ColumnType::VarChar, 10, 0, false, "币种"},
        {"ZYGDM",  core::ColumnType::VarChar, 50, 0, false, "装运港代码"},
        {"ZYGMC",  core::ColumnType::VarChar, 100, 0, false, "装运港"},
        {"GQ",     core::ColumnType::VarChar, 200, 0, false, "港区"},
        {"ZZGDM",  core::ColumnType::VarChar, 50, 0, false, "中转港代码"},
        {"ZZGMC",  core::ColumnType::VarChar, 100, 0, false, "中转港"},
        {"XHGDM",  core::ColumnType::VarChar, 50, 0, false, "卸货港代码"},
        {"XHGMC",  core::ColumnType::VarChar, 100, 0, false, "卸货港"},
        {"ETD",    core::ColumnType::VarChar, 100, 0, false, "ETD"},
        {"YSTK",   core::ColumnType::VarChar, 50, 0, false, "运输条款"},
        {"SXRQ",   core::ColumnType::Date, 8, 0, false, "生效日"},
        {"SXRQ1",  core::ColumnType::Date, 8, 0, false, "失效日"},
        {"BZH",    core::ColumnType::Text, 0, 0, false, "备注"},
        {"DLGSDM", core::ColumnType::VarChar, 50, 0, false, "代理代码"},
        {"DLGSMC", core::ColumnType::VarChar, 200, 0, false, "代理"},
        {"XGSJ",   core::ColumnType::DateTime, 8, 0, false, "修改时间", "", core::SaveStamp},
        {"XGRXM",  core::ColumnType::VarChar, 50, 0, false, "修改人", "", core::SaveStamp},
        {"YJ1",    core::ColumnType::Numeric, 19, 4, false, "授权价", "0"},
        {"YFTK",   core::ColumnType::VarChar, 50, 0, false, "运费条款"},
        {"MLXZZ",  core::ColumnType::Numeric, 19, 4, false, "授权价修正值", "0"},
        {"XYH",    core::ColumnType::VarChar, 50, 0, false, "协议号"},
        {"CLS",    core::ColumnType::VarChar, 100, 0, false, "CLS"},
        {"BJXZZ",  core::ColumnType::Numeric, 19, 4, false, "报价修正值", "0"},
        // Set by the insert (0) and by the list's delete only.
        {"SC",     core::ColumnType::SmallInt, 5, 0, false, "删除", "0", core::NotWritten},
    };
    VT_COLUMN_LIST_CHECK();
    seaclsE_DJ();
    static const core::TableDef &Table();

    VT_COLUMN(BHCol, BH)
    VT_COLUMN(LXDMCol, LXDM)
    VT_COLUMN(LXMCCol, LXMC)
    VT_COLUMN(HXDMCol, HXDM)
    VT_COLUMN(HXMCCol, HXMC)
    VT_COLUMN(CGSDMCol, CGSDM)
    VT_COLUMN(CGSMCCol, CGSMC)
    VT_COLUMN(XXDMCol, XXDM)
    VT_COLUMN(XXMCCol, XXMC)
    VT_DECIMAL_COLUMN(YJCol, YJ)
    VT_COLUMN(BZCol, BZ)
    VT_COLUMN(ZYGDMCol, ZYGDM)
    VT_COLUMN(ZYGMCCol, ZYGMC)
    VT_COLUMN(GQCol, GQ)
    VT_COLUMN(ZZGDMCol, ZZGDM)
    VT_COLUMN(ZZGMCCol, ZZGMC)
    VT_COLUMN(XHGDMCol, XHGDM)
    VT_COLUMN(XHGMCCol, XHGMC)
    VT_COLUMN(ETDCol, ETD)
    VT_COLUMN(YSTKCol, YSTK)
    VT_COLUMN(SXRQCol, SXRQ)
    VT_COLUMN(SXRQ1Col, SXRQ1)
    VT_COLUMN(BZHCol, BZH)
    VT_COLUMN(DLGSDMCol, DLGSDM)
    VT_COLUMN(DLGSMCCol, DLGSMC)
    VT_COLUMN(XGSJCol, XGSJ)
    VT_COLUMN(XGRXMCol, XGRXM)
    VT_DECIMAL_COLUMN(YJ1Col, YJ1)
    VT_COLUMN(YFTKCol, YFTK)
    VT_DECIMAL_COLUMN(MLXZZCol, MLXZZ)
    VT_COLUMN(XYHCol, XYH)
    VT_COLUMN(CLSCol, CLS)
    VT_DECIMAL_COLUMN(BJXZZCol, BJXZZ)
    VT_COLUMN(SCCol, SC)

    // Inserts the row held (live); XGSJ becomes the server's time. An empty
    // expiry is stored as no expiry.
    bool NewSave();
    // Updates the row of BH with every other column; XGSJ the server's time.
    // False when no row has that number.
    bool ModifySave();
    // Loads the rate, deleted ones too; false when there is none (lastError
    // empty) or on a failure (lastError set).
    bool FindRecord(const QString &FindDataID);
    // Marks the rate deleted (SC 1) with the user and the server's time;
    // false when no live rate has that number.
    bool SoftDelete(const QString &userName);
};

// One sea quotation's header. The three flags are written by the list's
// commands only, never by a save.
class seaclsE_BJD : public SeaRecord {
public:
    enum Column { BJBHCol, KHDMCol, KHMCCol, XGSJCol, XGRXMCol, SCCol, KHQRCol, SHCol, KSYCol, JSYCol, ColumnCount };
    static constexpr core::ColumnDef Columns[] = {
        {"BJBH",  core::ColumnType::VarChar, 30, 0, false, "报价编号", "", core::Key},
        {"KHDM",  core::ColumnType::VarChar, 50, 0, false, "客户代码"},
        {"KHMC",  core::ColumnType::VarChar, 200, 0, false, "客户名称"},
        {"XGSJ",  core::ColumnType::DateTime, 8, 0, false, "修改时间", "", core::SaveStamp},
        {"XGRXM", core::ColumnType::VarChar, 50, 0, false, "修改人", "", core::SaveStamp},
        {"SC",    core::ColumnType::SmallInt, 5, 0, false, "作废", "0"},
        {"KHQR",  core::ColumnType::SmallInt, 5, 0, false, "客户确认", "0"},
        {"SH",    core::ColumnType::SmallInt, 5, 0, false, "审核", "0"},
        {"KSY",   core::ColumnType::Text, 0, 0, false, "开始语"},
        {"JSY",   core::ColumnType::Text, 0, 0, false, "结束语"},
    };
    VT_COLUMN_LIST_CHECK();
    seaclsE_BJD();
    static const core::TableDef &Table();

    VT_COLUMN(BJBHCol, BJBH)
    VT_COLUMN(KHDMCol, KHDM)
    VT_COLUMN(KHMCCol, KHMC)
    VT_COLUMN(XGSJCol, XGSJ)
    VT_COLUMN(XGRXMCol, XGRXM)
    VT_COLUMN(SCCol, SC)
    VT_COLUMN(KHQRCol, KHQR)
    VT_COLUMN(SHCol, SH)
    VT_COLUMN(KSYCol, KSY)
    VT_COLUMN(JSYCol, JSY)

    // Inserts the header: flags 0, the server's time, the current user.
    bool NewSave();
    // Writes customer and texts, the server's time and the current user;
    // the flags stay. False when there is no such header. With the header
    // as the window loaded it, only the boxes changed since are written, and
    // only while the stored header still holds what was loaded, and the
    // time and user only when a box or (linesChange) a line changed.
    bool ModifySave(const seaclsE_BJD *loaded = nullptr, bool linesChange = true);
    bool FindRecord(const QString &FindDataID);
    // Sets one of the flags SC, KHQR, SH to 1; false when no live header.
    bool SetFlag(int column);
    // False (the reason in lastError()) when an audit of this quotation as
    // stored now would be refused: gone, void or without a live line.
    bool CheckAuditable();

private:
    bool hasLiveLine();
};

// One quotation line: the rate it was copied from and its quoted price.
class seaclsE_BJMX : public SeaRecord {
public:
    enum Column {
        BJBHCol, BHCol, LXDMCol, LXMCCol, HXDMCol, HXMCCol, CGSDMCol, CGSMCCol, XXDMCol, XXMCCol, YJCol, BZCol,
        ZYGDMCol, ZYGMCCol, GQCol, ZZGDMCol, ZZGMCCol, XHGDMCol, XHGMCCol, YFTKCol, ETDCol, YSTKCol, SXRQCol,
        SXRQ1Col, BZHCol, DLGSDMCol, DLGSMCCol, XSYXMCol, XGSJCol, XGRXMCol, YJ1Col, MLXZZCol, BJBLCol, BJXZZCol,
        BJCol, XYHCol, CLSCol, SCCol, ColumnCount
    };
    static constexpr core::ColumnDef Columns[] = {
        {"BJBH",   core::ColumnType::VarChar, 30, 0, false, "报价编号", "", core::Key},
        {"BH",     core::ColumnType::VarChar, 30, 0, false, "底价编号", "", core::Key},
        {"LXDM",   core::ColumnType::VarChar, 20, 0, false, "项目代码"},
        {"LXMC",   core::ColumnType::VarChar, 50, 0, false, "项目"},
        {"HXDM",   core::ColumnType::VarChar, 50, 0, false, "航线代码"},
        {"HXMC",   core::ColumnType::VarChar, 100, 0, false, "航线"},
        {"CGSDM",  core::ColumnType::VarChar, 50, 0, false, "承运人代码"},
        {"CGSMC",  core::ColumnType::VarChar, 200, 0, false, "承运人"},
        {"XXDM",   core::ColumnType::VarChar, 20, 0, false, "箱型代码"},
        {"XXMC",   core::ColumnType::VarChar, 50, 0, false, "箱型"},
        {"YJ",     core::ColumnType::Numeric, 19, 4, false, "运价", "0"},
        {"BZ",     core::ColumnType::VarChar, 10, 0, false, "币种"},
        {"ZYGDM",  core::ColumnType::VarChar, 50, 0, false, "装运港代码"},
        {"ZYGMC",  core::ColumnType::VarChar, 100, 0, false, "装运港"},
        {"GQ",     core::ColumnType::VarChar, 200, 0, false, "港区"},
        {"ZZGDM",  core::ColumnType::VarChar, 50, 0, false, "中转港代码"},
        {"ZZGMC",  core::ColumnType::VarChar, 100, 0, false, "中转港"},
        {"XHGDM",  core::ColumnType::VarChar, 50, 0, false, "卸货港代码"},
        {"XHGMC",  core::ColumnType::VarChar, 100, 0, false, "卸货港"},
        {"YFTK",   core::ColumnType::VarChar, 50, 0, false, "运费条款"},
        {"ETD",    core::ColumnType::VarChar, 100, 0, false, "ETD"},
        {"YSTK",   core::ColumnType::VarChar, 50, 0, false, "运输条款"},
        {"SXRQ",   core::ColumnType::Date, 8, 0, true, "生效日"},
        {"SXRQ1",  core::ColumnType::Date, 8, 0, true, "失效日"},
        {"BZH",    core::ColumnType::Text, 0, 0, false, "备注"},
        {"DLGSDM", core::ColumnType::VarChar, 50, 0, false, "代理代码"},
        {"DLGSMC", core::ColumnType::VarChar, 200, 0, false, "代理"},
        {"XSYXM",  core::ColumnType::VarChar, 50, 0, false, "销售员"},
        {"XGSJ",   core::ColumnType::DateTime, 8, 0, false, "修改时间", "", core::SaveStamp},
        {"XGRXM",  core::ColumnType::VarChar, 50, 0, false, "修改人", "", core::SaveStamp},
        {"YJ1",    core::ColumnType::Numeric, 19, 4, false, "授权价", "0"},
        {"MLXZZ",  core::ColumnType::Numeric, 19, 4, false, "授权价修正值", "0"},
        {"BJBL",   core::ColumnType::Numeric, 19, 4, true, "报价比例"},
        {"BJXZZ",  core::ColumnType::Numeric, 19, 4, false, "报价修正值", "0"},
        {"BJ",     core::ColumnType::Numeric, 19, 4, false, "报价", "0"},
        {"XYH",    core::ColumnType::VarChar, 50, 0, false, "协议号"},
        {"CLS",    core::ColumnType::VarChar, 100, 0, false, "CLS"},
        {"SC",     core::ColumnType::SmallInt, 5, 0, false, "删除", "0"},
    };
    VT_COLUMN_LIST_CHECK();
    seaclsE_BJMX();
    static const core::TableDef &Table();

    VT_COLUMN(BJBHCol, BJBH)
    VT_COLUMN(BHCol, BH)
    VT_COLUMN(LXDMCol, LXDM)
    VT_COLUMN(LXMCCol, LXMC)
    VT_COLUMN(CGSDMCol, CGSDM)
    VT_COLUMN(CGSMCCol, CGSMC)
    VT_COLUMN(XXMCCol, XXMC)
    VT_COLUMN(XHGDMCol, XHGDM)
    VT_COLUMN(XHGMCCol, XHGMC)
    VT_DECIMAL_COLUMN(YJ1Col, YJ1)
    VT_DECIMAL_COLUMN(BJXZZCol, BJXZZ)
    VT_DECIMAL_COLUMN(BJCol, BJ)

    // Inserts the line held; XGSJ becomes the server's time.
    bool NewSave();
    // A voided line is no part of its quotation: neither shown nor printed.
    bool Voided() const { return value(SCCol).trimmed().toInt() != 0; }
};

// The two price corrections of one container type.
class InfContainer : public core::Record {
public:
    enum Column { CIDCol, CNameCol, DelFlagCol, CYCol, SQJXZZCol, BJXZZCol, ColumnCount };
    static constexpr core::ColumnDef Columns[] = {
        {"CID",     core::ColumnType::VarChar, 20, 0, false, "箱型代码", "", core::Key},
        {"CName",   core::ColumnType::VarChar, 50, 0, false, "箱型名称"},
        {"DelFlag", core::ColumnType::SmallInt, 5, 0, false, "删除", "0", core::NotWritten},
        {"CY",      core::ColumnType::SmallInt, 5, 0, false, "常用", "0", core::NotWritten},
        {"SQJXZZ",  core::ColumnType::Numeric, 19, 4, false, "授权价修正值", "0"},
        {"BJXZZ",   core::ColumnType::Numeric, 19, 4, false, "报价修正值", "0"},
    };
    VT_COLUMN_LIST_CHECK();
    InfContainer();
    static const core::TableDef &Table();

    VT_COLUMN(CIDCol, CID)
    VT_COLUMN(CNameCol, CName)
    VT_DECIMAL_COLUMN(SQJXZZCol, SQJXZZ)
    VT_DECIMAL_COLUMN(BJXZZCol, BJXZZ)

    // Every container type, deleted ones too, by code.
    static bool GetAll(core::RecordCollection<InfContainer> &coll, db::DbError &error);
};

} // namespace vt::rates
