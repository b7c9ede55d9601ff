#pragma once
// The parameter row of a statistics kind in B_DYFL: the twenty parameters of
// the latest run and who ran it. The row is installed; a run only updates it.
#include "client/core/Record.h"

namespace vt::reports {

class B_DYFL : public core::Record {
public:
    enum Column {
        IDCol, LXDMCol, CS_0Col, CS_1Col, CS_2Col, CS_3Col, CS_4Col, CS_5Col, CS_6Col, CS_7Col, CS_8Col, CS_9Col,
        CS_10Col, CS_11Col, CS_12Col, CS_13Col, CS_14Col, CS_15Col, CS_16Col, CS_17Col, CS_18Col, CS_19Col,
        ZBRCol, ColumnCount
    };
    static constexpr core::ColumnDef Columns[] = {
        {"ID",    core::ColumnType::BigInt, 19, 0, false, "", "", core::Key | core::Identity},
        {"LXDM",  core::ColumnType::VarChar, 50, 0, false, "类型代码", "", core::NotWritten},
        {"CS_0",  core::ColumnType::Text, 16, 0, false, "参数0"}, {"CS_1",  core::ColumnType::Text, 16, 0, false, "参数1"},
        {"CS_2",  core::ColumnType::Text, 16, 0, false, "参数2"}, {"CS_3",  core::ColumnType::Text, 16, 0, false, "参数3"},
        {"CS_4",  core::ColumnType::Text, 16, 0, false, "参数4"}, {"CS_5",  core::ColumnType::Text, 16, 0, false, "参数5"},
        {"CS_6",  core::ColumnType::Text, 16, 0, false, "参数6"}, {"CS_7",  core::ColumnType::Text, 16, 0, false, "参数7"},
        {"CS_8",  core::ColumnType::Text, 16, 0, false, "参数8"}, {"CS_9",  core::ColumnType::Text, 16, 0, false, "参数9"},
        {"CS_10", core::ColumnType::Text, 16, 0, false, "参数10"}, {"CS_11", core::ColumnType::Text, 16, 0, false, "参数11"},
        {"CS_12", core::ColumnType::Text, 16, 0, false, "参数12"}, {"CS_13", core::ColumnType::Text, 16, 0, false, "参数13"},
        {"CS_14", core::ColumnType::Text, 16, 0, false, "参数14"}, {"CS_15", core::ColumnType::Text, 16, 0, false, "参数15"},
        {"CS_16", core::ColumnType::Text, 16, 0, false, "参数16"}, {"CS_17", core::ColumnType::Text, 16, 0, false, "参数17"},
        {"CS_18", core::ColumnType::Text, 16, 0, false, "参数18"}, {"CS_19", core::ColumnType::Text, 16, 0, false, "参数19"},
        {"ZBR",   core::ColumnType::Text, 16, 0, false, "制表人"},
    };
    VT_COLUMN_LIST_CHECK();
    B_DYFL();
    static const core::TableDef &Table();

    VT_COLUMN(IDCol, ID)
    VT_COLUMN(LXDMCol, LXDM)
    VT_COLUMN(ZBRCol, ZBR)

    // Parameter i (0 to 19).
    QString parameter(int i) const { return value(CS_0Col + i); }

    // Writes the twenty parameters and the user into the installed row of
    // the code, every column in one statement; the row is never inserted.
    // False with lastError when the row is missing or the write fails.
    bool WriteParameters(const QString &code, const QStringList &parameters, const QString &userId);
    // Reads the row of the code; found false when there is none.
    bool Load(const QString &code, bool &found);
};

} // namespace vt::reports
