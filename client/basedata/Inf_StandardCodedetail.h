#pragma once
// The record class of one standard code (Inf_StandardCodedetail): a code of
// a typed code list, keyed by its type and display text. Members read every
// code, live or not. DelFlag is carried for the soft delete only.
#include "client/core/Record.h"

class QComboBox;

namespace vt::basedata {

class Inf_StandardCodedetail : public core::Record {
public:
    enum Column { CodeIDCol, CodeTypeCol, CodeValueCol, CodeDescCol, AppendValueCol, SysFlagCol, DelFlagCol, ColumnCount };
    static constexpr core::ColumnDef Columns[] = {
        //  name          type        len scale null   caption default flags
        {"CodeID",      core::ColumnType::BigInt,    19, 0, true,  "", "",  core::Identity},
        {"CodeType",    core::ColumnType::VarChar,  200, 0, false, "代码类型", "",  core::Key},
        {"CodeValue",   core::ColumnType::VarChar,  200, 0, false, "代码值", "",  core::Key},
        {"CodeDesc",    core::ColumnType::VarChar,  200, 0, true, "代码说明"},
        {"AppendValue", core::ColumnType::VarChar,   20, 0, true, "附加值"},
        {"SysFlag",     core::ColumnType::Bit,        1, 0, false, "系统标志"},
        {"DelFlag",     core::ColumnType::SmallInt,   5, 0, false, "", "0", core::NotLoaded},
    };
    VT_COLUMN_LIST_CHECK();
    using Collection = core::RecordCollection<Inf_StandardCodedetail>;

    Inf_StandardCodedetail();
    static const core::TableDef &Table();

    VT_COLUMN(CodeIDCol, CodeID)
    VT_COLUMN(CodeTypeCol, CodeType)
    VT_COLUMN(CodeValueCol, CodeValue)
    VT_COLUMN(CodeDescCol, CodeDesc)
    VT_COLUMN(AppendValueCol, AppendValue)
    VT_COLUMN(SysFlagCol, SysFlag)

    // Flags the codes deleted (DelFlag 1); false with both arguments empty.
    bool DeleteByID(const QString &codeType, const QString &codeValue = {})
    {
        return Record::DeleteByID({codeType, codeValue});
    }
    core::SqlStatement GetSql(const QString &codeType = {}, const QString &codeValue = {}) const;
    // Keyed by CodeType followed by CodeValue.
    bool GetInf_StandardCodedetail(Collection &coll, const QString &codeType = {}, const QString &codeValue = {});

    // Loads coll with every code when it is empty; adds each CodeValue.
    bool SetCbo(QComboBox *cbo, Collection &coll);
    // Reloads coll with the codes of the type; adds an empty item and each
    // CodeValue.
    bool SetStandardCodeCbo(QComboBox *cbo, Collection &coll, const QString &codeType);
    bool SetPayModeCbo(QComboBox *cbo, Collection &coll) { return SetStandardCodeCbo(cbo, coll, QStringLiteral("A1001")); }
    bool SetModeCbo(QComboBox *cbo, Collection &coll) { return SetStandardCodeCbo(cbo, coll, QStringLiteral("A1000")); }
    bool SetServiceCbo(QComboBox *cbo, Collection &coll)
    {
        return SetStandardCodeCbo(cbo, coll, QStringLiteral("ServiceType"));
    }
    bool SetMesureUnitCbo(QComboBox *cbo, Collection &coll) { return SetStandardCodeCbo(cbo, coll, QStringLiteral("A1002")); }
    bool SetAccTypeCbo(QComboBox *cbo, Collection &coll) { return SetStandardCodeCbo(cbo, coll, QStringLiteral("A2001")); }

    // The CodeID of the type's code with that text; "" when none, or with a
    // warning when the text is held twice.
    static QString cmnGetID(const QString &codeType, const QString &codeValue);
    // The CodeValue of a code number; "" when none.
    static QString cmnGetCodeValue(const QString &codeID);
};

} // namespace vt::basedata
