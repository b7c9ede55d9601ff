#pragma once
// The data side of the list-settings, fuzzy-search and search-field windows:
// every statement binds its values, and each command that replaces a set of
// rows runs in one transaction, so a failure leaves the rows as they were.
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

namespace vt::listsettings {

// ---- Columns page (local layout file of the current user) ----
struct ColumnItem {
    QString fieldName;
    QString cName;
    QString groupName;
};
struct ColumnsPage {
    QStringList groups;              // trimmed group names, as grouped
    std::vector<ColumnItem> hidden;  // Visible = 0, in ShowOrder order
    std::vector<ColumnItem> shown;   // Visible <> 0, in ShowOrder order
};
std::optional<ColumnsPage> LoadColumnsPage(const QString &objectName, QString *error);
// Hidden fields get Visible 0 (their ShowOrder kept); shown fields Visible 1
// and ShowOrder 1..n in the given order. System rows are never touched.
bool SaveColumnsPage(const QString &objectName, const QStringList &hiddenFields, const QStringList &shownFields,
                     QString *error);

// Whole layout of the user (every grid) between the local file and the server.
bool UploadLayout(QString *error);
enum class CopyResult { Copied, NoRows, Failed };
// The user's uploaded rows; with none and withDefault, the default rows.
CopyResult DownloadLayout(bool withDefault, QString *error);
// The default rows; with none the local file is left as it is.
CopyResult ResetLayout(QString *error);

// ---- Tips page (B_WGTSGS) ----
struct TipRow {
    QString yhm; // owner of the row loaded: the user, or '' for the default row
    bool found = false;
    QString fontName;
    int size = 9;
    bool bold = false;
    bool italic = false;
    qint64 textColor = 0;
    qint64 backColor = 0xFFFFFF;
};
std::optional<TipRow> LoadTips(QString *error);
// Updates the user's own row or, when the page showed the default row,
// inserts one for the user; tip.yhm then names the user.
bool SaveTips(TipRow &tip, QString *error);

// ---- Initial-states page (B_ZTCSSZ) ----
struct StateRow {
    QString ywdm, ywmc, ztdm, ztmc;
};
std::optional<std::vector<StateRow>> LoadInitialStates(QString *error);
bool SaveInitialStates(const std::vector<StateRow> &rows, QString *error);
struct FlowState {
    QString id;   // BFSID
    QString name; // CName
};
std::optional<std::vector<FlowState>> FlowStatesOf(const QString &busId, QString *error);

// ---- System-parameters page (Sys_SelectMode) ----
inline constexpr int kPartyForms = 15;
inline constexpr int kBaseForms = 3;
// Columns of the party and base-data boxes, in box order.
extern const std::array<const char *, kPartyForms> kPartyColumns;
extern const std::array<const char *, kBaseForms> kBaseColumns;
struct SelectMode {
    bool ownRow = false; // false: the template's values (or 0) are shown
    int xsqj = 30;
    int bgts = 30;
    std::array<int, kPartyForms> party{};
    std::array<int, kBaseForms> base{};
};
std::optional<SelectMode> LoadSelectMode(QString *error);
bool SaveSelectMode(const SelectMode &mode, QString *error);

// ---- Fuzzy-search ticks (MHJS) ----
struct FuzzyItem {
    bool ticked = false;
    QString cName;
    QString fieldName;
};
std::optional<std::vector<FuzzyItem>> LoadFuzzyLocal(const QString &objectName, QString *error);
// userId '' gives the default rows.
std::optional<std::vector<FuzzyItem>> LoadFuzzyServer(const QString &objectName, const QString &userId,
                                                      QString *error);
// Rows are matched by caption; upload changes only rows the user uploaded.
bool SaveFuzzyLocal(const QString &objectName, const std::vector<FuzzyItem> &items, QString *error);
bool UploadFuzzy(const QString &objectName, const std::vector<FuzzyItem> &items, QString *error);

// ---- Search fields (Sys_SearchField) ----
struct SearchFieldItem {
    QString used; // check text: "1", "0" or empty
    QString zdxsm;
    QString zdm;
};
std::optional<std::vector<SearchFieldItem>> LoadSearchFields(const QString &project, QString *error);
bool SaveSearchFields(const QString &project, const std::vector<SearchFieldItem> &items, QString *error);
// The fields a search of that name tests: the user's chosen ones, else the
// template's; only plain column names are returned.
QStringList SearchFieldColumns(const QString &project, QString *error);

} // namespace vt::listsettings
