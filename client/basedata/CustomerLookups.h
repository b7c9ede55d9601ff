#pragma once
#include <optional>
// Lookups between a customer's code and its names over the view vw_actor1.
#include <QString>

namespace vt::basedata {

// True when the view holds the code (one row or more).
// nullopt when the read failed (its message already shown): a failed read
// is no answer about the code.
std::optional<bool> ActorIDExists(const QString &code);
// What a business's entry checks ask of its client, in one statement:
// whether the view holds the code and whether the customer is a problem
// customer (ChkWTKH = 1). nullopt when the read failed (its message already
// shown).
struct ClientStanding {
    bool known = false;
    bool problem = false;
};
std::optional<ClientStanding> ClientStandingOf(const QString &code);
// The code of the customer whose Chinese or English name is the text; the
// first row's when several match; "" for none.
QString GetActorIDByName(const QString &name);
// The same for a search: nullopt when the read failed (shown), so the search
// stops without a second message.
std::optional<QString> SearchActorIDByName(const QString &name);
// The Chinese name; "不存在该客户！" for no row and "找不到改客户编码的客户！"
// for several rows, each giving "".
QString GetActorCNameByID(const QString &code);
// The English name; "不存在该中文名的客户！" for no row and "" then; several
// rows warn "找不到改客户编码的客户！" and give the first row's name.
QString GetActorENameByID(const QString &code);

} // namespace vt::basedata
