/*
 * Describes two database tables as Record classes, where an enum gives each column's position, a
 * constexpr array its definition, and the accessors tie a position to a name. A new object starts
 * with the column defaults, is filled, and is inserted by NewModel or NewSave; FindModel and
 * FindControlInfo read a row back by its key. Both classes hold the error text of these calls in
 * their own m_error, apart from Record's m_lastError. The twins inherit privately, so callers
 * reach just the names in their using lines, and a new column stays hidden there until it is
 * added.
 */
#pragma once
// The record classes of the print layout model: Xtd_ModelList (one row per
// layout) and Xtd_ModelListDetail (one row per item placed on a layout),
// and their load-only twins clsActiveTD and clsActiveTDDetail. No member
// shows a message; a failure leaves its reason in lastError().
#include "client/core/Record.h"

namespace vt::core {

// XID is the single key column, and the one FindModel searches by. The definition names no owner
// table and no soft-delete column, so Record's save has no owner row to lock and its delete
// removes the row itself.
class Xtd_ModelList : public Record {
public:
    // The values index both Columns and Record's value list, so an entry must stand at the same
    // place here and in Columns: PageSizeCol is 3 and "PageSize" is the fourth row. ColumnCount
    // stays last, where it equals the number of columns, 14.
    enum Column {
        XIDCol, TypeIDCol, CNameCol, PageSizeCol, PWidthCol, PHeightCol, PrintWidthCol, TopMarginCol,
        BottomMarginCol, LeftMarginCol, RightMarginCol, BackImageCol, DataFromCol, SQLStringCol, ColumnCount
    };
    // Each row gives name, type, length, scale, whether NULL is allowed, caption, default and
    // flags. The caption is what Record puts into its messages to the user. A column with no
    // default, or an empty one, starts as a null text, which NewModel stores as an empty text.
    static constexpr core::ColumnDef Columns[] = {
        {"XID",          core::ColumnType::VarChar,  50, 0, false, "模板编号", "",  core::Key},
        {"TypeID",       core::ColumnType::VarChar,  50, 0, false, "类别"},
        {"CName",        core::ColumnType::VarChar, 100, 0, false, "模板名称"},
        {"PageSize",     core::ColumnType::SmallInt,  5, 0, false, "纸张", "0"},
        {"PWidth",       core::ColumnType::Int,      10, 0, false, "纸宽", "0"},
        {"PHeight",      core::ColumnType::Int,      10, 0, false, "纸高", "0"},
        {"PrintWidth",   core::ColumnType::Int,      10, 0, false, "打印宽度", "0"},
        {"TopMargin",    core::ColumnType::Int,      10, 0, false, "上边距", "0"},
        {"BottomMargin", core::ColumnType::Int,      10, 0, false, "下边距", "0"},
        {"LeftMargin",   core::ColumnType::Int,      10, 0, false, "左边距", "0"},
        {"RightMargin",  core::ColumnType::Int,      10, 0, false, "右边距", "0"},
        {"BackImage",    core::ColumnType::Text,     16, 0, false, "背景图片"},
        {"DataFrom",     core::ColumnType::Text,     16, 0, false, "数据来源"},
        {"SQLString",    core::ColumnType::Text,     16, 0, false, "数据语句"},
    };
    VT_COLUMN_LIST_CHECK();

    // Record's constructor applies the defaults, so a new layout already holds "0" in its size and
    // margin columns while its number, category and name are still empty.
    Xtd_ModelList();
    static const TableDef &Table();

    // Each line pairs a position with the accessor's name; a wrong pair would still compile if
    // both exist, and would read another column.
    VT_COLUMN(XIDCol, XID)
    VT_COLUMN(TypeIDCol, TypeID)
    VT_COLUMN(CNameCol, CName)
    VT_COLUMN(PageSizeCol, PageSize)
    VT_COLUMN(PWidthCol, PWidth)
    VT_COLUMN(PHeightCol, PHeight)
    VT_COLUMN(PrintWidthCol, PrintWidth)
    VT_COLUMN(TopMarginCol, TopMargin)
    VT_COLUMN(BottomMarginCol, BottomMargin)
    VT_COLUMN(LeftMarginCol, LeftMargin)
    VT_COLUMN(RightMarginCol, RightMargin)
    VT_COLUMN(BackImageCol, BackImage)
    VT_COLUMN(DataFromCol, DataFrom)
    // Stored text only: nothing runs it.
    VT_COLUMN(SQLStringCol, SQLString)

    // Inserts this object as a new layout.
    bool NewModel();
    // Copies the layout's row into the fields; false (fields unchanged) when
    // there is none or the read fails.
    bool FindModel(const QString &sXID);

    // Covers NewModel and FindModel; the save and delete methods of Record leave their reason in
    // m_lastError instead.
    const QString &lastError() const { return m_error; }

protected:
    // Emptied at the start of NewModel and FindModel, so it speaks of the latest of those calls
    // alone.
    QString m_error;
};

// Load-only twin of Xtd_ModelList.
class clsActiveTD : private Xtd_ModelList {
public:
    using Xtd_ModelList::BackImage;
    using Xtd_ModelList::BottomMargin;
    using Xtd_ModelList::CName;
    using Xtd_ModelList::DataFrom;
    using Xtd_ModelList::FindModel;
    using Xtd_ModelList::lastError;
    using Xtd_ModelList::LeftMargin;
    using Xtd_ModelList::PageSize;
    using Xtd_ModelList::PHeight;
    using Xtd_ModelList::PrintWidth;
    using Xtd_ModelList::PWidth;
    using Xtd_ModelList::RightMargin;
    using Xtd_ModelList::SQLString;
    using Xtd_ModelList::TopMargin;
    using Xtd_ModelList::TypeID;
    using Xtd_ModelList::XID;
};

// XXID is the key of the item itself, while XID carries the number of the layout it belongs to. No
// owner is declared for that link, so saving an item does not look whether the layout row exists.
class Xtd_ModelListDetail : public Record {
public:
    // Positions differ from those of Xtd_ModelList even where the names agree: XIDCol is 1 here
    // and 0 there, TopMarginCol 10 here and 7 there. Use the constants of the object's own class.
    enum Column {
        XXIDCol, XIDCol, XXTypeCol, CNameCol, IsVisableCol, DataTypeCol, DataSourceCol, DataValueCol, DataIndexCol,
        LeftMarginCol, TopMarginCol, XWidthCol, XHeightCol, VAlignmentCol, HAlignmentCol, LineWeightCol,
        LineStyleCol, LeftLineCol, RightLineCol, TopLineCol, BottomLineCol, FTypeCol, FBoldCol, FItalicCol,
        FSizeCol, FStrikethroughCol, FUnderLineCol, BackColorCol, BackStyleCol, ForeColorCol, MultiLineCol,
        PrefixCol, PostfixCol, OutputFormatCol, ColumnCount
    };
    // Must keep the order of Column, all 34 entries. The defaults make a new item visible, with
    // font size 9, no border lines and no font effects; XXID and XID start empty and have to be
    // set before NewSave for the item to be found again.
    static constexpr core::ColumnDef Columns[] = {
        {"XXID",           core::ColumnType::VarChar,  50, 0, false, "项目编号", "",  core::Key},
        {"XID",            core::ColumnType::VarChar,  50, 0, false, "模板编号"},
        {"XXType",         core::ColumnType::VarChar,  50, 0, false, "项目类型"},
        {"CName",          core::ColumnType::VarChar, 100, 0, false, "项目名称"},
        {"IsVisable",      core::ColumnType::Bit,       1, 0, false, "显示", "1"},
        {"DataType",       core::ColumnType::VarChar,  50, 0, false, "数据类型"},
        {"DataSource",     core::ColumnType::Text,     16, 0, false, "数据来源"},
        {"DataValue",      core::ColumnType::Text,     16, 0, false, "数据值"},
        {"DataIndex",      core::ColumnType::Int,      10, 0, false, "数据序号", "0"},
        {"LeftMargin",     core::ColumnType::Int,      10, 0, false, "左边距", "0"},
        {"TopMargin",      core::ColumnType::Int,      10, 0, false, "上边距", "0"},
        {"XWidth",         core::ColumnType::Int,      10, 0, false, "宽度", "0"},
        {"XHeight",        core::ColumnType::Int,      10, 0, false, "高度", "0"},
        {"VAlignment",     core::ColumnType::VarChar,  20, 0, false, "垂直对齐"},
        {"HAlignment",     core::ColumnType::VarChar,  20, 0, false, "水平对齐"},
        {"LineWeight",     core::ColumnType::SmallInt,  5, 0, false, "线宽", "0"},
        {"LineStyle",      core::ColumnType::SmallInt,  5, 0, false, "线型", "0"},
        {"LeftLine",       core::ColumnType::Bit,       1, 0, false, "左边线", "0"},
        {"RightLine",      core::ColumnType::Bit,       1, 0, false, "右边线", "0"},
        {"TopLine",        core::ColumnType::Bit,       1, 0, false, "上边线", "0"},
        {"BottomLine",     core::ColumnType::Bit,       1, 0, false, "下边线", "0"},
        {"FType",          core::ColumnType::VarChar,  50, 0, false, "字体"},
        {"FBold",          core::ColumnType::Bit,       1, 0, false, "粗体", "0"},
        {"FItalic",        core::ColumnType::Bit,       1, 0, false, "斜体", "0"},
        {"FSize",          core::ColumnType::SmallInt,  5, 0, false, "字号", "9"},
        {"FStrikethrough", core::ColumnType::Bit,       1, 0, false, "删除线", "0"},
        {"FUnderLine",     core::ColumnType::Bit,       1, 0, false, "下划线", "0"},
        {"BackColor",      core::ColumnType::Int,      10, 0, false, "背景色", "16777215"},
        {"BackStyle",      core::ColumnType::Bit,       1, 0, false, "背景样式", "0"},
        {"ForeColor",      core::ColumnType::Int,      10, 0, false, "前景色", "0"},
        {"MultiLine",      core::ColumnType::Bit,       1, 0, false, "多行", "0"},
        {"Prefix",         core::ColumnType::Text,     16, 0, false, "前缀"},
        {"Postfix",        core::ColumnType::Text,     16, 0, false, "后缀"},
        {"OutputFormat",   core::ColumnType::Text,     16, 0, false, "输出格式"},
    };
    VT_COLUMN_LIST_CHECK();

    // Starts from the defaults in Columns, so IsVisable reads "1" before anything is set.
    Xtd_ModelListDetail();
    // The same instance on each call, which lets Record tell by address whether two objects are of
    // one table.
    static const TableDef &Table();

    VT_COLUMN(XXIDCol, XXID)
    VT_COLUMN(XIDCol, XID)
    VT_COLUMN(XXTypeCol, XXType)
    VT_COLUMN(CNameCol, CName)
    VT_COLUMN(IsVisableCol, IsVisable)
    VT_COLUMN(DataTypeCol, DataType)
    VT_COLUMN(DataSourceCol, DataSource)
    VT_COLUMN(DataValueCol, DataValue)
    VT_COLUMN(DataIndexCol, DataIndex)
    VT_COLUMN(LeftMarginCol, LeftMargin)
    VT_COLUMN(TopMarginCol, TopMargin)
    VT_COLUMN(XWidthCol, XWidth)
    VT_COLUMN(XHeightCol, XHeight)
    VT_COLUMN(VAlignmentCol, VAlignment)
    VT_COLUMN(HAlignmentCol, HAlignment)
    VT_COLUMN(LineWeightCol, LineWeight)
    VT_COLUMN(LineStyleCol, LineStyle)
    VT_COLUMN(LeftLineCol, LeftLine)
    VT_COLUMN(RightLineCol, RightLine)
    VT_COLUMN(TopLineCol, TopLine)
    VT_COLUMN(BottomLineCol, BottomLine)
    VT_COLUMN(FTypeCol, FType)
    VT_COLUMN(FBoldCol, FBold)
    VT_COLUMN(FItalicCol, FItalic)
    VT_COLUMN(FSizeCol, FSize)
    VT_COLUMN(FStrikethroughCol, FStrikethrough)
    VT_COLUMN(FUnderLineCol, FUnderLine)
    VT_COLUMN(BackColorCol, BackColor)
    VT_COLUMN(BackStyleCol, BackStyle)
    VT_COLUMN(ForeColorCol, ForeColor)
    VT_COLUMN(MultiLineCol, MultiLine)
    VT_COLUMN(PrefixCol, Prefix)
    VT_COLUMN(PostfixCol, Postfix)
    VT_COLUMN(OutputFormatCol, OutputFormat)

    // A flag column as a Boolean (stored 1 or 0).
    bool flag(Column c) const { return value(c) == QLatin1String("1"); }
    // Writes just the two texts that flag() tells apart. The result is that of setValue: false
    // means the column check refused the value and the old one is kept.
    bool setFlag(Column c, bool on) { return setValue(c, on ? QStringLiteral("1") : QStringLiteral("0")); }

    // Sends one INSERT with every column, set or not. It does not look for a stored row with the
    // same XXID first, as Record::ObjToDb does.
    bool NewSave();
    // The key is bound as given, without trimming. When a row is found, it replaces the values
    // this object held, unsaved changes included; when none is found, they stay as they were.
    bool FindControlInfo(const QString &sXXID);

    // Worth reading after NewSave or FindControlInfo returned false; a successful call leaves it
    // empty.
    const QString &lastError() const { return m_error; }

protected:
    // Separate from the m_error of Xtd_ModelList: the two classes share Record as base, not this
    // member.
    QString m_error;
};

// Load-only twin of Xtd_ModelListDetail (without IsVisable).
class clsActiveTDDetail : private Xtd_ModelListDetail {
public:
    using Xtd_ModelListDetail::BackColor;
    using Xtd_ModelListDetail::BackStyle;
    using Xtd_ModelListDetail::BottomLine;
    using Xtd_ModelListDetail::CName;
    using Xtd_ModelListDetail::DataIndex;
    using Xtd_ModelListDetail::DataSource;
    using Xtd_ModelListDetail::DataType;
    using Xtd_ModelListDetail::DataValue;
    using Xtd_ModelListDetail::FBold;
    using Xtd_ModelListDetail::FindControlInfo;
    using Xtd_ModelListDetail::FItalic;
    using Xtd_ModelListDetail::ForeColor;
    using Xtd_ModelListDetail::FSize;
    using Xtd_ModelListDetail::FStrikethrough;
    using Xtd_ModelListDetail::FType;
    using Xtd_ModelListDetail::FUnderLine;
    using Xtd_ModelListDetail::HAlignment;
    using Xtd_ModelListDetail::lastError;
    using Xtd_ModelListDetail::LeftLine;
    using Xtd_ModelListDetail::LeftMargin;
    using Xtd_ModelListDetail::LineStyle;
    using Xtd_ModelListDetail::LineWeight;
    using Xtd_ModelListDetail::MultiLine;
    using Xtd_ModelListDetail::OutputFormat;
    using Xtd_ModelListDetail::Postfix;
    using Xtd_ModelListDetail::Prefix;
    using Xtd_ModelListDetail::RightLine;
    using Xtd_ModelListDetail::TopLine;
    using Xtd_ModelListDetail::TopMargin;
    using Xtd_ModelListDetail::VAlignment;
    using Xtd_ModelListDetail::XHeight;
    using Xtd_ModelListDetail::XID;
    using Xtd_ModelListDetail::XWidth;
    using Xtd_ModelListDetail::XXID;
    using Xtd_ModelListDetail::XXType;
};

} // namespace vt::core
