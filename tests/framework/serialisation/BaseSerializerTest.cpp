/*
 * Checks which serialisation routine the registry answers for a type description and a size. The
 * answer can come from a type known beforehand, from a rule on kind and size, or from an attribute
 * on the type, and it is null when none applies. Routines are compared by address; the one found
 * for a domain is also run through a binary formatter in both directions.
 */
#include "framework/serialisation/BaseSerializer.h"

#include <gtest/gtest.h>

#include <deque>

#include "framework/champs/Domaine.h"
#include "framework/serialisation/BinaryFormatter.h"

namespace ql::test_BaseSerializer {

namespace {

// A new type of the given kind per call: the registries keep their answers
// by the address of the type information, so each case needs its own, alive
// as long as the process.
const TTypeInfo* Type(TTypeKind AKind) {
  // A deque, because emplace_back leaves the addresses of earlier elements valid, where a vector
  // could move them and break the registry's keys.
  static std::deque<TTypeInfo> types;
  TTypeInfo& info = types.emplace_back();
  info.Kind = AKind;
  info.Name = "TypeDEssai";
  return &info;
}

TEST(InfosGlobalesSerialiseurs, BuiltInTypes) {
  const struct {
    const TTypeInfo* Info;
    int32_t Taille;
    TSerialiseur_ Attendue;
  } cas[] = {
      {TypeInfo<uint32_t>(), 4, &TBaseSerialiseur::SerialiserCardinal},
      {TypeInfoDateTime(), 8, &TBaseSerialiseur::SerialiserTDateTime},
      {TypeInfo<bool>(), 1, &TBaseSerialiseur::SerialiserBool},
      {TypeInfo<int32_t>(), 4, &TBaseSerialiseur::SerialiserInteger},
      {TypeInfo<double>(), 8, &TBaseSerialiseur::SerialiserDouble},
      {TypeInfo<uint16_t>(), 2, &TBaseSerialiseur::SerialiserWord},
      {TypeInfo<char16_t>(), 2, &TBaseSerialiseur::SerialiserChar},
      {TypeInfo<String>(), 8, &TBaseSerialiseur::SerialiserString},
      // By kind.
      {TypeInfo<uint8_t>(), 1, &TBaseSerialiseur::SerialiserByte},
      {TypeInfo<int8_t>(), 1, &TBaseSerialiseur::SerialiserShortInt},
      {TypeInfo<int16_t>(), 2, &TBaseSerialiseur::SerialiserSmallInt},
      {TypeInfo<float>(), 4, &TBaseSerialiseur::SerialiserSingle},
      {TypeInfoAnsiChar(), 1, &TBaseSerialiseur::SerialiserByte},
      // Not pre-registered and no rule for 64-bit integers.
      {TypeInfo<int64_t>(), 8, nullptr},
  };
  for (const auto& c : cas)
    EXPECT_EQ(TInfosGlobalesSerialiseurs::GetSerialiseur(c.Info, c.Taille), c.Attendue) << c.Info->Name;
}

// Size counts as much as kind: an integer of 4 bytes has a routine and one of 8 has none, and
// likewise a float of 8 bytes against one of 10.
TEST(InfosGlobalesSerialiseurs, RulesBySize) {
  const struct {
    TTypeKind Kind;
    int32_t Taille;
    TSerialiseur_ Attendue;
  } cas[] = {
      {TTypeKind::tkInteger, 4, &TBaseSerialiseur::SerialiserInteger},
      {TTypeKind::tkInteger, 8, nullptr},
      {TTypeKind::tkFloat, 8, &TBaseSerialiseur::SerialiserDouble},
      {TTypeKind::tkFloat, 10, nullptr},
      {TTypeKind::tkWChar, 2, nullptr},
      {TTypeKind::tkEnumeration, 1, nullptr},
      {TTypeKind::tkSet, 4, nullptr},
      {TTypeKind::tkRecord, 8, nullptr},
  };
  for (const auto& c : cas) {
    // A new description for each row; an answer kept for an earlier size would otherwise be
    // returned again.
    const TTypeInfo* info = Type(c.Kind);
    EXPECT_EQ(TInfosGlobalesSerialiseurs::GetSerialiseur(info, c.Taille), c.Attendue) << c.Taille;
  }
  EXPECT_EQ(TInfosGlobalesSerialiseurs::GetSerialiseur(nullptr, 4), nullptr);
}

TEST(InfosGlobalesSerialiseurs, DomainByItsAttribute) {
  // A record has no rule by kind, as the table above shows, so this routine can only come from the
  // attribute.
  TSerialiseur_ routine = TInfosGlobalesSerialiseurs::GetSerialiseur(TypeInfo<TypeDomaine>(), sizeof(TypeDomaine));
  ASSERT_EQ(routine, &TSerializerDomaine::SerialiserDomaine);

  IPtr<IBinaryFormatter> ecrivain = Creer<TBinaryFormatter>(TEncoding::UTF8(), nullptr, true);
  TypeDomaine domaine{TypeNumerosCycles{1, 62}};
  routine(mSerialise, &domaine, *ecrivain);
  const std::vector<uint8_t> octets = static_cast<TMemoryStream*>(ecrivain->GetFlux())->Bytes();
  // The cycles are bits of a 64-bit number written low byte first: cycle 1 gives 0x02 in byte 0,
  // and cycle 62 = 7 * 8 + 6 gives 0x40 in byte 7.
  EXPECT_EQ(octets, (std::vector<uint8_t>{0x02, 0, 0, 0, 0, 0, 0, 0x40}));

  IPtr<IBinaryFormatter> lecteur = Creer<TBinaryFormatter>(TEncoding::UTF8(), new TBytesStream(octets), true);
  TypeDomaine relu;
  routine(mDeserialise, &relu, *lecteur);
  EXPECT_EQ(relu, domaine);
}

}  // namespace

}  // namespace ql::test_BaseSerializer
