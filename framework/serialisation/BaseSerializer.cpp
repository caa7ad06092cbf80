/*
 * Answers which routine serializes a type and remembers the answer. GetSerialiseur hands a request
 * to one registry shared by the whole process, with CalculerSerialiseur as the fallback for a type
 * that has no answer kept. The registry is filled with built-in types before it is handed out, so
 * those entries win over attributes and the rules by kind.
 */
#include "framework/serialisation/BaseSerializer.h"

#include "framework/serialisation/SingletonInfos.h"

namespace ql {

namespace {

using TInfosSerialiseurs = TSingletonInfosGlobales<TSerialiseur_>;

bool EstSigne(const TTypeInfo* AInfo) {
  return AInfo->OrdType == TOrdType::otSByte || AInfo->OrdType == TOrdType::otSWord ||
         AInfo->OrdType == TOrdType::otSLong;
}

// Needs real type information, since it reads AInfo->Kind. The attribute is tried first, so it can
// also give a routine to a kind that has none by rule.
TSerialiseur_ CalculerSerialiseur(const TTypeInfo* AInfo, int32_t ATaille) {
  if (const auto* attribut = TContexteRtti::PremierAttribut<DefaultSerializer>(AInfo)) return attribut->Serialiseur();
  switch (AInfo->Kind) {
    case TTypeKind::tkInteger:
      if (ATaille == 4) return &TBaseSerialiseur::SerialiserInteger;
      if (ATaille == 2)
        return EstSigne(AInfo) ? &TBaseSerialiseur::SerialiserSmallInt : &TBaseSerialiseur::SerialiserWord;
      if (ATaille == 1)
        return EstSigne(AInfo) ? &TBaseSerialiseur::SerialiserShortInt : &TBaseSerialiseur::SerialiserByte;
      return nullptr;
    case TTypeKind::tkChar:
      return ATaille == 1 ? &TBaseSerialiseur::SerialiserByte : nullptr;
    case TTypeKind::tkFloat:
      if (ATaille == 8) return &TBaseSerialiseur::SerialiserDouble;
      if (ATaille == 4) return &TBaseSerialiseur::SerialiserSingle;
      return nullptr;
    case TTypeKind::tkUString:
      return &TBaseSerialiseur::SerialiserString;
    default:
      return nullptr;
  }
}

void PreremplirSerialiseurs(TInfosSerialiseurs& AInfos) {
  // By the rules by kind a uint32_t, a 4-byte integer, would get the signed SerialiserInteger;
  // this entry prevents that.
  AInfos.Definir(TypeInfo<uint32_t>(), &TBaseSerialiseur::SerialiserCardinal);
  AInfos.Definir(TypeInfoDateTime(), &TBaseSerialiseur::SerialiserTDateTime);
  AInfos.Definir(TypeInfo<bool>(), &TBaseSerialiseur::SerialiserBool);
  AInfos.Definir(TypeInfo<int32_t>(), &TBaseSerialiseur::SerialiserInteger);
  AInfos.Definir(TypeInfo<double>(), &TBaseSerialiseur::SerialiserDouble);
  AInfos.Definir(TypeInfo<uint16_t>(), &TBaseSerialiseur::SerialiserWord);
  AInfos.Definir(TypeInfo<char16_t>(), &TBaseSerialiseur::SerialiserChar);
  AInfos.Definir(TypeInfo<String>(), &TBaseSerialiseur::SerialiserString);
}

// Created on first use (the unit's initialisation asks), with the routines
// of the built-in types already in.
TInfosSerialiseurs& InfosSerialiseurs() {
  static TInfosSerialiseurs infos;
  // A second static makes the filling run once, after infos exists; a thread arriving meanwhile
  // waits here and does not see a half-filled registry.
  static const bool preremplie = (PreremplirSerialiseurs(infos), true);
  (void)preremplie;
  return infos;
}

struct TInitialisationBaseSerializer {
  TInitialisationBaseSerializer() { InfosSerialiseurs(); }
} const InitialisationBaseSerializer;

}  // namespace

TSerialiseur_ TInfosGlobalesSerialiseurs::GetSerialiseur(const TTypeInfo* AInfo, int32_t ATaille) {
  return InfosSerialiseurs().Chercher(AInfo, ATaille, &CalculerSerialiseur);
}

}  // namespace ql
