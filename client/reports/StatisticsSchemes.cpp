/*
 * Holds two fixed tables for each statistics kind, keyed by scheme name: one prepares the entity
 * boxes, the other says what a run demands of them and which parameter slots it fills. A window
 * calls FindSchemeSetup when a scheme is chosen, and FindRunRule followed by ApplyRunRule when it
 * runs. The two tables have to agree, because a rule reads what the set-up left in the boxes. The
 * last three functions turn transport and direction into a department, a date kind and a filter
 * text.
 */
#include "client/reports/StatisticsSchemes.h"

namespace vt::reports {

namespace {

using EI = EntityItems;
using LK = Lookup;
using SV = SlotValue;

QStringList names(std::initializer_list<const char *> list)
{
    QStringList out;
    for (const char *n : list)
        out << QString::fromUtf8(n);
    return out;
}

QString words(const char *w) { return QString::fromUtf8(w); }

// Schemes whose rules the set-up and the run named differently are given
// one consistent rule each: a run checks and writes the boxes its set-up
// shows, so no chosen carrier or lane is lost on the way to the report.
const std::vector<SchemeSetup> &volumeSetups()
{
    // Fields go by position: names, items, label, lookup1, hideFirst, hideButton1, lookup2,
    // label2. In the entry of 销售员客户业务量统计表, "false, true" hides only the first button, as users
    // come from the list, and the Customer after it is the lookup of the second box.
    static const std::vector<SchemeSetup> s = {
        {names({"业务量统计表(按航空公司统计)"}), EI::Mode, words("船公司"), LK::Customer},
        {names({"客户月度业务量统计表"}), EI::Single, words("客户"), LK::Customer},
        {names({"月度业务量统计表"}), EI::Reset, {}, LK::None, true},
        {names({"客户业务量统计表", "业务量统计表(按客户统计)", "LCL客户业务量统计表"}), EI::Mode, words("客户"),
         LK::Customer},
        {names({"报关行业务量统计表"}), EI::Mode, words("报关行"), LK::Customer},
        {names({"仓储公司业务量统计表"}), EI::Mode, words("仓储公司"), LK::Customer},
        {names({"车队业务量统计表"}), EI::Mode, words("陆运公司"), LK::Customer},
        {names({"业务员已收款统计", "单票毛利列表", "销售员业务量统计表"}), EI::ModeUsers, words("人员"), LK::None,
         false, true},
        {names({"客服业务量统计表"}), EI::ModeUsersShowAll, words("人员"), LK::None, false, true},
        {names({"部门业务量统计表"}), EI::Department, {}, LK::None, true},
        {names({"业务量统计表(按航班统计)", "船期业务量统计表"}), EI::Mode, words("航线"), LK::Lane},
        {names({"港口业务量统计表", "LCL港口业务量统计表"}), EI::Mode, words("港口"), LK::Port},
        {names({"港区业务量统计表"}), EI::PortAreas, words("港区"), LK::None},
        {names({"货名业务量统计表"}), EI::ResetChosen, words("货物"), LK::None, false, true},
        {names({"船公司航班业务量统计表", "航班业务量统计表"}), EI::Single, words("船公司"), LK::Customer, false, false,
         LK::Lane, words("航线")},
        {names({"航空公司业务量统计表"}), EI::Mode, words("航空公司"), LK::Customer},
        {names({"船公司业务量统计表"}), EI::Mode, words("船公司"), LK::Customer},
        {names({"销售员客户业务量统计表"}), EI::SingleUsers, words("人员"), LK::None, false, true, LK::Customer,
         words("客户")},
    };
    return s;
}

const std::vector<RunRule> &volumeRules()
{
    // Fields go by position: names, check, refusal, secondRefusal, fills, firstShowsAll. The fill
    // {3, CodeOrAll1} puts the first box's code, or "*", into slot 3. 月度业务量统计表 fills nothing but
    // sets firstShowsAll, because its box is hidden and empty and the window refuses to run on an
    // empty box.
    static const std::vector<RunRule> r = {
        {names({"客户月度业务量统计表"}), EntityCheck::Chosen, words("请选择您所需要统计的客户"), {}, {{2, SV::CodeOrAll1}}},
        {names({"月度业务量统计表"}), EntityCheck::Never, {}, {}, {}, true},
        {names({"业务量统计表(按航空公司统计)"}), EntityCheck::Chosen, words("请选择您所需要统计的船公司"), {},
         {{3, SV::CodeOrAll1}}},
        {names({"业务量统计表(按客户统计)"}), EntityCheck::Chosen, words("请选择您所需要统计的客户"), {},
         {{2, SV::CodeOrAll1}}},
        {names({"报关行业务量统计表"}), EntityCheck::Chosen, words("请选择您所需要统计的报关行"), {},
         {{16, SV::CodeOrAll1}}},
        {names({"仓储公司业务量统计表"}), EntityCheck::Chosen, words("请选择您所需要统计的仓储公司"), {},
         {{15, SV::CodeOrAll1}}},
        {names({"车队业务量统计表"}), EntityCheck::Chosen, words("请选择您所需要统计的陆运公司"), {},
         {{14, SV::CodeOrAll1}}},
        {names({"业务员已收款统计", "单票毛利列表", "销售员业务量统计表"}), EntityCheck::Chosen,
         words("请选择您所需要统计的销售人员"), {}, {{9, SV::TextOrAll1}}},
        {names({"客服业务量统计表"}), EntityCheck::Chosen, words("请选择您所需要统计的客服人员"), {},
         {{12, SV::TextOrAll1}}},
        {names({"部门业务量统计表"}), EntityCheck::Chosen, words("不能选择全部,请选择您所需要统计的具体业务类型"), {},
         {{8, SV::TextOrAll1}}},
        {names({"业务量统计表(按航班统计)", "船期业务量统计表"}), EntityCheck::Chosen,
         words("请选择您所需要统计的航线"), {}, {{4, SV::CodeOrAll1}}},
        {names({"港口业务量统计表", "LCL港口业务量统计表"}), EntityCheck::Chosen, words("请选择您所需要统计的港口"), {},
         {{5, SV::CodeOrAll1}}},
        {names({"港区业务量统计表"}), EntityCheck::Chosen, words("请选择您所需要统计的港区"), {},
         {{13, SV::TextOrAll1}}},
        {names({"货名业务量统计表"}), EntityCheck::Never, {}, {}, {{6, SV::TextOrAll1}}},
        {names({"航班业务量统计表", "船公司航班业务量统计表"}), EntityCheck::Chosen,
         words("请选择您所需要统计的船公司"), words("请选择您所需要统计的航线或选择全部航线进行统计"),
         {{3, SV::CodeOrAll1}, {4, SV::CodeOrAll2}}},
        {names({"航空公司业务量统计表", "船公司业务量统计表"}), EntityCheck::Chosen,
         words("请选择您所需要统计的船公司"), {}, {{3, SV::CodeOrAll1}}},
        {names({"销售员客户业务量统计表"}), EntityCheck::Chosen, words("请选择您所需要统计的人员"),
         words("请选择您所需要统计的客户或选择全部客户进行统计"), {{9, SV::TextOrAll1}, {2, SV::CodeOrAll2}}},
        {names({"客户业务量统计表", "LCL客户业务量统计表"}), EntityCheck::Chosen,
         words("请选择您所需要统计的客户"), {}, {{2, SV::CodeOrAll1}}},
    };
    return r;
}

const std::vector<SchemeSetup> &profitSetups()
{
    // 月度业务量利润对比表 hides a disabled box that still holds the placeholder, so the window's test for
    // an empty box lets it through. 按船公司统计 has a set-up but no entry in profitRules.
    static const std::vector<SchemeSetup> s = {
        {names({"客户月度业务量利润对比表", "客户业务量利润统计表"}), EI::Mode, words("结算单位"), LK::Customer},
        {names({"月度业务量利润对比表"}), EI::ModeDisabled, {}, LK::None, true},
        {names({"按船公司统计"}), EI::Reset},
        {names({"销售员业务量利润统计表"}), EI::ResetUsers, words("人员"), LK::None, false, true},
        {names({"部门业务量利润统计表"}), EI::Department, words("部门"), LK::None, true},
        {names({"销售员客户业务量利润统计表"}), EI::SingleUsers, words("人员"), LK::None, false, true, LK::Customer,
         words("客户")},
    };
    return s;
}

const std::vector<RunRule> &profitRules()
{
    // PartyCode lets an empty box pass, unlike Chosen; the window's own test for an empty box
    // catches it later.
    static const std::vector<RunRule> r = {
        {names({"客户月度业务量利润对比表"}), EntityCheck::PartyCode, words("请选择您所需要统计的结算单位"), {},
         {{2, SV::CodeOrAll1}}},
        {names({"月度业务量利润对比表"}), EntityCheck::Never, {}, {}, {{2, SV::All}}},
        {names({"客户业务量利润统计表"}), EntityCheck::Chosen, words("请选择您所需要统计的客户"), {},
         {{2, SV::CodeOrAll1}}},
        {names({"销售员业务量利润统计表"}), EntityCheck::Chosen, words("请选择您所需要统计的人员"), {},
         {{9, SV::TextOrAll1}}},
        {names({"部门业务量利润统计表"}), EntityCheck::Chosen,
         words("不能选择全部,请选择您所需要统计的具体业务类型"), {}, {{8, SV::TextOrAll1}}},
        {names({"销售员客户业务量利润统计表"}), EntityCheck::Chosen, words("请选择您所需要统计的人员"),
         words("请选择您所需要统计的客户或选择全部客户进行统计"), {{9, SV::TextOrAll1}, {2, SV::CodeOrAll2}}},
    };
    return r;
}

const std::vector<SchemeSetup> &financeSetups()
{
    // The eight party schemes share one set-up, but financeRules spreads them over five rules, so
    // a scheme added here needs its own decision there.
    static const std::vector<SchemeSetup> s = {
        {names({"工作号状态统计表"}), EI::JobStates, words("状态"), LK::None, false, true},
        {names({"客户月度业务量利润对比表", "客户业务量利润统计表", "发票应收款统计", "应收帐款明细表",
                "应付帐款明细表", "客户未收款统计表", "客户帐龄分析", "客户帐单统计表"}),
         EI::Mode, words("结算单位"), LK::Customer},
        {names({"月度业务量利润对比表"}), EI::AllDisabled, {}, LK::None, true},
        {names({"业务员未收款统计表", "销售员业务量利润分析表"}), EI::ModeUsers, words("销售员"), LK::None, false, true},
    };
    return s;
}

const std::vector<RunRule> &financeRules()
{
    // Slot 17 depends on the scheme: the chosen state for 工作号状态统计表, the word 明细 or 汇总 for the two
    // 帐款明细表.
    static const std::vector<RunRule> r = {
        {names({"工作号状态统计表"}), EntityCheck::Never, {}, {}, {{17, SV::TextOrAll1}}},
        {names({"月度业务量利润对比表"}), EntityCheck::Never, {}, {}, {{2, SV::All}}},
        {names({"客户月度业务量利润对比表"}), EntityCheck::PartyCode, words("请选择您所需要统计的结算单位"), {},
         {{2, SV::CodeOrAll1}}},
        {names({"发票应收款统计"}), EntityCheck::PartyCode, words("请选择您所需要统计的开票单位"), {},
         {{2, SV::CodeOrAll1}}},
        {names({"应付帐款明细表", "应收帐款明细表"}), EntityCheck::DetailPartyCode,
         words("请选择您所需要统计的结算单位"), {}, {{17, SV::ModeWord}, {2, SV::CodeOrAll1}}},
        {names({"销售员业务量利润分析表"}), EntityCheck::Chosen, words("请选择您所需要统计的人员"), {},
         {{9, SV::TextOrAll1}}},
        {names({"客户未收款统计表", "客户帐龄分析", "客户帐单统计表"}), EntityCheck::Chosen,
         words("请选择您所需要统计的客户"), {}, {{2, SV::CodeOrAll1}}},
        {names({"业务员未收款统计表"}), EntityCheck::Chosen, words("请选择您所需要统计的人员"), {},
         {{9, SV::TextOrAll1}}},
        {names({"客户业务量利润统计表"}), EntityCheck::PartyCode, words("请选择您所需要统计的结算单位"), {},
         {{2, SV::CodeOrAll1}}},
    };
    return r;
}

// Compares whole names after trimming the scheme, so 业务量统计表 alone does not find 业务量统计表(按客户统计). The
// first entry wins if a name is listed twice, and an unknown or empty name gives nullptr. The
// pointer leads into a static table that is never changed, so it stays valid and must not be
// deleted.
template <class T>
const T *findByName(const std::vector<T> &list, const QString &scheme)
{
    const QString name = scheme.trimmed();
    for (const T &item : list)
        if (item.names.contains(name))
            return &item;
    return nullptr;
}

} // namespace

const SchemeSetup *FindSchemeSetup(StatKind kind, const QString &scheme)
{
    switch (kind) {
    case StatKind::Volume:
        return findByName(volumeSetups(), scheme);
    case StatKind::Profit:
        return findByName(profitSetups(), scheme);
    case StatKind::Finance:
        return findByName(financeSetups(), scheme);
    }
    return nullptr;
}

// The kind picks the table before the name is looked up, because a name can stand in two of them:
// 客户业务量利润统计表 is checked by Chosen under Profit and by PartyCode under Finance.
const RunRule *FindRunRule(StatKind kind, const QString &scheme)
{
    switch (kind) {
    case StatKind::Volume:
        return findByName(volumeRules(), scheme);
    case StatKind::Profit:
        return findByName(profitRules(), scheme);
    case StatKind::Finance:
        return findByName(financeRules(), scheme);
    }
    return nullptr;
}

// A refusal returns before values is touched. Since an empty string means success, a rule whose
// check can fail needs a refusal text, or the failure would pass as approval. Example: 销售员客户业务量统计表
// with user A in the first box and 全部 in the second gives slot 9 = A and slot 2 = "*".
QString ApplyRunRule(const RunRule &rule, const EntityState &s, QStringList &values)
{
    // Chosen looks at the text alone, the two party checks at the code as well: 单一 with a code
    // passes PartyCode but not Chosen.
    const bool noChoice = s.text1 == kSingle || s.text1.isEmpty();
    const bool singleWithoutCode = s.text1 == kSingle && s.code1.isEmpty();
    switch (rule.check) {
    case EntityCheck::Never:
        break;
    case EntityCheck::Chosen:
        if (noChoice)
            return rule.refusal;
        break;
    case EntityCheck::PartyCode:
        if (singleWithoutCode)
            return rule.refusal;
        break;
    case EntityCheck::DetailPartyCode:
        if (s.detail && singleWithoutCode)
            return rule.refusal;
        break;
    }
    if (!rule.secondRefusal.isEmpty() && s.text2 == kSingle)
        return rule.secondRefusal;
    // Makes slots 0 to 19 addressable. The index values[sr.slot] below is not checked, so a rule
    // must stay within that range.
    while (values.size() < 20)
        values << QString();
    for (const SlotRule &sr : rule.fills) {
        QString v;
        switch (sr.value) {
        case SV::CodeOrAll1:
            v = s.text1 == kAll ? QStringLiteral("*") : s.code1;
            break;
        case SV::TextOrAll1:
            v = s.text1 == kAll ? QStringLiteral("*") : s.text1;
            break;
        case SV::CodeOrAll2:
            v = s.text2 == kAll ? QStringLiteral("*") : s.code2;
            break;
        case SV::All:
            v = QStringLiteral("*");
            break;
        case SV::ModeWord:
            v = s.detail ? QStringLiteral("明细") : QStringLiteral("汇总");
            break;
        }
        values[sr.slot] = v;
    }
    return {};
}

// The Department set-up shows this text in the first box. An empty result makes the Chosen check
// refuse, so 海运 with 全部 cannot be run as a department.
QString DepartmentOfBusiness(const QString &transport, const QString &direction)
{
    const QString t = transport.trimmed(), d = direction.trimmed();
    if (t.isEmpty() || d.isEmpty() || t == kAll || d == kAll)
        return {};
    return t + d + QStringLiteral("部");
}

// When neither case fits, own comes back unchanged: 空运 with 出口 and 开航日期 stays 开航日期. The Finance
// window brings 起飞日期, which 海运 turns into 开航日期.
QString DateKindOfBusiness(const QString &transport, const QString &direction, const QString &own)
{
    if (transport.trimmed() + direction.trimmed() == QStringLiteral("空运进口"))
        return QStringLiteral("到港日期");
    // Taking off is an air word: a sea business sails.
    if (transport.trimmed() == QStringLiteral("海运") && own == QStringLiteral("起飞日期"))
        return QStringLiteral("开航日期");
    return own;
}

QString BusinessTypeOfRun(const QString &transport, const QString &direction)
{
    // Blank parts drop out like 全部, so the result is never empty: a blank transport with 进口 gives
    // 进口, two blanks give 全部.
    const QString all = QStringLiteral("全部");
    QString text;
    for (const QString &part : {transport.trimmed(), direction.trimmed()})
        if (!part.isEmpty() && part != all)
            text += part;
    return text.isEmpty() ? all : text;
}

} // namespace vt::reports
