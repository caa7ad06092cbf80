/*
 * Finds a type's text form from its DefaultStringRepr attribute alone and keeps the answer in a
 * registry of its own, created at the unit's initialisation or by an earlier request.
 */
#include "framework/serialisation/BaseStringRepr.h"

#include "framework/serialisation/SingletonInfos.h"

namespace ql {

namespace {

using TInfosStringRepr = TSingletonInfosGlobales<TClassStringReprDecl>;

TClassStringReprDecl CalculerStringRepr(const TTypeInfo* AInfo, int32_t /*ATaille*/) {
  const auto* attribut = TContexteRtti::PremierAttribut<DefaultStringRepr>(AInfo);
  return attribut != nullptr ? attribut->StringRepr() : nullptr;
}

// Created on first use; the unit's initialisation asks.
TInfosStringRepr& InfosStringRepr() {
  // No entry is put in here, so a type's first answer comes from CalculerStringRepr.
  static TInfosStringRepr infos;
  return infos;
}

struct TInitialisationBaseStringRepr {
  TInitialisationBaseStringRepr() { InfosStringRepr(); }
} const InitialisationBaseStringRepr;

}  // namespace

TClassStringReprDecl TInfosGlobalesStringRepr::GetStringRepr(const TTypeInfo* AInfo, int32_t ATaille) {
  return InfosStringRepr().Chercher(AInfo, ATaille, &CalculerStringRepr);
}

}  // namespace ql
