// A table's stored record read straight into its storage
// (LireSansCouplage): the values Lire gives, and the same refusals of cut or
// forged bytes, for a record whose nested records, byte vectors and counted
// blocks of bytes Lire would copy through their sub-containers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "framework/base/Exception.h"
#include "framework/invocation/serialiseurs/DepotOctetsPartages.h"
#include "framework/invocation/serialiseurs/OctetsPartages.h"
#include "framework/invocation/serialiseurs/SerialisateurParametreOctets.h"
#include "framework/invocation/serialiseurs/SerialisateurParametreRaw.h"
#include "framework/invocation/serialiseurs/SerialisateurParametreRecord.h"
#include "framework/invocation/serialiseurs/SerialisateurParametreString.h"
#include "framework/invocation/serialiseurs/SerialisateurParametreTableauDynamique.h"
#include "tests/framework/invocation/serialiseurs/OutilsSerialiseurs.h"

// The test records hold texts: not standard layout, yet laid out by the
// compiler as offsetof reports.
#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace ql::test_LectureSansCouplageRecord {
namespace {

using test::TConteneurTenu;

// An obfuscated address's shape: its bytes and a mode.
struct TAdresse {
  std::vector<uint8_t> Valeur;
  int32_t Mode = 0;
};
// Its stored shape: a counted block of bytes (nil when empty) and a mode.
struct TAdresseNet {
  void* Bloc = nullptr;
  uint16_t Mode = 0;
};
struct TFiche {
  int32_t N = 0;
  String Texte;
  TAdresse De;
  std::vector<uint8_t> Octets;
  TAdresse A;
  TAdresseNet Net;
  int16_t Court = 0;
};

std::vector<uint8_t> OctetsBloc(const void* ABloc) {
  const auto* octets = static_cast<const uint8_t*>(ABloc);
  return std::vector<uint8_t>(octets, octets + NombreElementsTableauDynamique(ABloc));
}

class LectureSansCouplageRecord : public ::testing::Test {
 protected:
  void SetUp() override {
    Ajouter(*FRecord, Creer<TSerialisateurParametreRaw>(4, 4));
    Ajouter(*FRecord, Creer<TSerialisateurParametreString>(true));
    Ajouter(*FRecord, Adresse());
    Ajouter(*FRecord, Creer<TSerialisateurParametreOctets>(true));
    Ajouter(*FRecord, Adresse());
    Ajouter(*FRecord, AdresseNet());
    Ajouter(*FRecord, Creer<TSerialisateurParametreRaw>(2, 2));
    FRecord->CalculerDisposition();
  }
  static void Ajouter(TSerialisateurParametreRecord& ARecord, const IPtr<ISerialisateurParametre>& ASerialisateur) {
    ARecord.GetChamp(ARecord.AjouterChamps(1))->DefinirSerialisateur(ASerialisateur);
  }
  static IPtr<TSerialisateurParametreRecord> Adresse() {
    auto record = Creer<TSerialisateurParametreRecord>(true);
    Ajouter(*record, Creer<TSerialisateurParametreOctets>(true));
    Ajouter(*record, Creer<TSerialisateurParametreRaw>(4, 4));
    record->CalculerDisposition();
    return record;
  }
  static IPtr<TSerialisateurParametreRecord> AdresseNet() {
    auto record = Creer<TSerialisateurParametreRecord>(true);
    auto tableau = Creer<TSerialisateurParametreTableauDynamique>(true);
    tableau->DefinirSerialisateurElements(Creer<TSerialisateurParametreRaw>(1, 1));
    Ajouter(*record, tableau);
    Ajouter(*record, Creer<TSerialisateurParametreRaw>(2, 2));
    record->CalculerDisposition();
    return record;
  }
  // AOctets read into AConteneur by Lire or LireSansCouplage; the error's
  // message, "" when none.
  std::string Lire(TConteneurParametre* AConteneur, std::vector<uint8_t> AOctets, bool ASansCouplage,
                   bool AContenuSeul = false) {
    TBytesStream flux(std::move(AOctets));
    IPtr<IBinaryFormatter> formateur = Creer<TBinaryFormatter>(TEncoding::UTF8(), &flux, false);
    try {
      if (ASansCouplage)
        FRecord->LireSansCouplage(AConteneur, *formateur, TFSTout::Classe(), AContenuSeul);
      else
        FRecord->Lire(AConteneur, *formateur, TFSTout::Classe(), AContenuSeul);
    } catch (const Exception& e) {
      return "refusé: " + StringVersUtf8(e.Message());
    }
    if (flux.GetPosition() != flux.GetSize()) return "reste";
    return "";
  }
  static void VerifierEgales(const TFiche& ALue, const TFiche& AAttendue, const char* ACas) {
    EXPECT_EQ(ALue.N, AAttendue.N) << ACas;
    EXPECT_EQ(ALue.Texte, AAttendue.Texte) << ACas;
    EXPECT_EQ(ALue.De.Valeur, AAttendue.De.Valeur) << ACas;
    EXPECT_EQ(ALue.De.Mode, AAttendue.De.Mode) << ACas;
    EXPECT_EQ(ALue.Octets, AAttendue.Octets) << ACas;
    EXPECT_EQ(ALue.A.Valeur, AAttendue.A.Valeur) << ACas;
    EXPECT_EQ(ALue.A.Mode, AAttendue.A.Mode) << ACas;
    EXPECT_EQ(OctetsBloc(ALue.Net.Bloc), OctetsBloc(AAttendue.Net.Bloc)) << ACas;
    EXPECT_EQ(ALue.Net.Mode, AAttendue.Net.Mode) << ACas;
    EXPECT_EQ(ALue.Court, AAttendue.Court) << ACas;
  }

  const IPtr<TSerialisateurParametreRecord> FRecord = Creer<TSerialisateurParametreRecord>(true);
  const TOctetsPartages FBloc = TOctetsPartages::Composer(std::vector<uint8_t>(30, 0x44));
  const TOctetsPartages FBlocCourt = TOctetsPartages::Composer(std::vector<uint8_t>{0x81});
  const TFiche FLongue{-7,  u"un texte plus long que la place d'une chaîne courte",
                       {{0xA1, 0xA2, 0xA3}, 5}, std::vector<uint8_t>(40, 0x5C),
                       {std::vector<uint8_t>(20, 0x33), 9}, {FBloc.Bloc(), 0x0102},
                       300};
  const TFiche FCourte{12, u"", {{}, 1}, {7}, {{0xEE}, 2}, {FBlocCourt.Bloc(), 3}, -1};
  const TFiche FVide{0, u"", {{}, 0}, {}, {{}, 0}, {nullptr, 0}, 0};
};

// Each fiche read in turn into the same container, as a table reads its
// records into its buffer, gives what Lire gives, whether the container's
// content is read over or not.
TEST_F(LectureSansCouplageRecord, ReadsIntoTheStorageWhatLireReads) {
  ASSERT_EQ(FRecord->GetChamp(2)->Offset, static_cast<int32_t>(offsetof(TFiche, De)));
  ASSERT_EQ(FRecord->GetChamp(4)->Offset, static_cast<int32_t>(offsetof(TFiche, A)));
  ASSERT_EQ(FRecord->GetChamp(5)->Offset, static_cast<int32_t>(offsetof(TFiche, Net)));
  ASSERT_EQ(FRecord->Taille(), static_cast<int32_t>(sizeof(TFiche)));
  for (const bool contenuSeul : {false, true}) {
    TConteneurTenu parLire(FRecord, true);
    TConteneurTenu seul(FRecord, true);
    for (const TFiche* fiche : {&FLongue, &FCourte, &FVide, &FLongue}) {
      const std::vector<uint8_t> octets = test::OctetsEcrits(FRecord, fiche);
      ASSERT_EQ(Lire(parLire.Get(), octets, false, contenuSeul), "");
      ASSERT_EQ(Lire(seul.Get(), octets, true, contenuSeul), "");
      VerifierEgales(parLire.Comme<TFiche>(), *fiche, "Lire");
      VerifierEgales(seul.Comme<TFiche>(), *fiche, contenuSeul ? "contenu seul" : "sans couplage");
      // The block read straight into the field is held by the record alone
      // (through a sub-container, that one holds it too).
      if (void* bloc = seul.Comme<TFiche>().Net.Bloc) {
        EXPECT_EQ(EnTeteTableauDynamique(bloc)->CompteurReferences, 1);
      }
    }
  }
}

// A counted block whose element serializer changed since the layout (one
// that reads Booleans) is read by the serializer now set, as Lire reads it:
// the serializer the layout found is no longer taken for its elements.
TEST_F(LectureSansCouplageRecord, ACountedBlockIsReadByTheElementSerializerSetSinceTheLayout) {
  auto* adresseNet = dynamic_cast<TSerialisateurParametreRecord*>(FRecord->GetChamp(5)->Serialisateur.Get());
  ASSERT_NE(adresseNet, nullptr);
  auto* tableau =
      dynamic_cast<TSerialisateurParametreTableauDynamique*>(adresseNet->GetChamp(0)->Serialisateur.Get());
  ASSERT_NE(tableau, nullptr);
  const IPtr<TSerialisateurParametreRaw> booleens = Creer<TSerialisateurParametreRaw>(1, 1);
  booleens->DefinirBorne(TBorneRaw{TBorneRaw::brBooleen});
  tableau->DefinirSerialisateurElements(booleens);
  const std::vector<uint8_t> ecrits = {0x01, 0x05, 0x00, 0xFF};
  const TOctetsPartages bloc = TOctetsPartages::Composer(ecrits);
  TFiche fiche = FCourte;
  fiche.Net.Bloc = bloc.Bloc();
  const std::vector<uint8_t> octets = test::OctetsEcrits(FRecord, &fiche);
  TConteneurTenu parLire(FRecord, true);
  TConteneurTenu seul(FRecord, true);
  ASSERT_EQ(Lire(parLire.Get(), octets, false), "");
  ASSERT_EQ(Lire(seul.Get(), octets, true), "");
  EXPECT_EQ(OctetsBloc(parLire.Comme<TFiche>().Net.Bloc), (std::vector<uint8_t>{1, 1, 0, 1}));
  EXPECT_EQ(OctetsBloc(seul.Comme<TFiche>().Net.Bloc), (std::vector<uint8_t>{1, 1, 0, 1}));
  EXPECT_EQ(seul.Comme<TFiche>().Net.Mode, FCourte.Net.Mode);
  EXPECT_EQ(seul.Comme<TFiche>().Court, FCourte.Court);
}

// Hostile bytes: every cut of a record, and counts of byte arrays beyond
// the bytes left (nested or not, vectors or counted blocks) or forged as a
// depot's reference where the context has no depot, are refused as Lire
// refuses them.
TEST_F(LectureSansCouplageRecord, RefusesCutOrForgedBytesAsLireDoes) {
  const std::vector<uint8_t> octets = test::OctetsEcrits(FRecord, &FLongue);
  std::vector<std::vector<uint8_t>> hostiles;
  for (size_t taille = 0; taille < octets.size(); ++taille)
    hostiles.emplace_back(octets.begin(), octets.begin() + static_cast<std::ptrdiff_t>(taille));
  // The counts of the nested array (3), of the record's own (40), of the
  // second address's (20) and of the counted block (30), each made huge,
  // negative, a depot's reference, or the whole record's size.
  for (const auto& [compte, premier] : {std::pair<uint8_t, uint8_t>{3, 0xA1}, {40, 0x5C}, {20, 0x33}, {30, 0x44}}) {
    const std::vector<uint8_t> motif = {compte, 0, 0, 0, premier};
    const auto trouve = std::search(octets.begin(), octets.end(), motif.begin(), motif.end());
    ASSERT_NE(trouve, octets.end()) << int(compte);
    const auto position = static_cast<size_t>(trouve - octets.begin());
    for (const std::vector<uint8_t>& faux : {test::Int32LE(0x7FFFFFF0), test::Int32LE(-1),
                                             test::Int32LE(kMarqueOctetsDeposes),
                                             test::Int32LE(static_cast<int32_t>(octets.size()))}) {
      std::vector<uint8_t> force = octets;
      std::copy(faux.begin(), faux.end(), force.begin() + static_cast<std::ptrdiff_t>(position));
      hostiles.push_back(std::move(force));
    }
  }
  for (size_t i = 0; i < hostiles.size(); ++i) {
    TConteneurTenu parLire(FRecord, true);
    TConteneurTenu seul(FRecord, true);
    const std::string attendu = Lire(parLire.Get(), hostiles[i], false);
    EXPECT_NE(attendu, "") << i;
    EXPECT_EQ(Lire(seul.Get(), hostiles[i], true), attendu) << i;
  }
}

}  // namespace
}  // namespace ql::test_LectureSansCouplageRecord
